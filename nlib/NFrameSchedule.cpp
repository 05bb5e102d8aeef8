#include "nlib/NFrameSchedule.h"

#include <cmath>

float FramePeriod(int64_t ticksPerSecond, unsigned fps)
{
    if (fps == 0)
        fps = 1;
    return static_cast<float>(static_cast<double>(ticksPerSecond) / fps);
}

int64_t WholeTicks(float period)
{
    return static_cast<int64_t>(period);
}

int64_t CarryStep(float& carry, float period)
{
    // Each intermediate is a float on purpose: the step sequence depends on its rounding.
    const float whole = std::trunc(carry);
    const float fraction = carry - whole;
    carry = fraction + period;
    return static_cast<int64_t>(carry);
}

int ClampRenderDivisor(int divisor)
{
    return divisor < 1 ? 1 : divisor;
}

int64_t LockStepNextDue(int64_t nextDue, int64_t now)
{
    return TickReached(now, nextDue) ? now : nextDue;
}

UpdateFirstAction UpdateFirstStep(bool late, int& skipCounter, int renderDivisor)
{
    if (!late)
        return UpdateFirstAction::Render;
    const int divisor = ClampRenderDivisor(renderDivisor);
    // A counter left over from a larger divisor is brought into range first.
    skipCounter = (skipCounter % divisor + 1) % divisor;
    return skipCounter != 0 ? UpdateFirstAction::Skip : UpdateFirstAction::RenderAndResync;
}

int64_t NextSecond(int64_t nextSecond, int64_t now, int64_t ticksPerSecond)
{
    const int64_t next = nextSecond + ticksPerSecond;
    return next < now ? now + ticksPerSecond : next;
}
