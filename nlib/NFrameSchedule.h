#pragma once

#include <cstdint>

// The arithmetic of the fixed-rate frame loop (NWindowFM), free of window calls.
//
// Ticks are 64-bit counts that never wrap in practice: the performance counter's
// full value, or the multimedia timer's 32-bit milliseconds extended across their
// wraps by ExtendTicks32. Every due-time comparison is made on such values.

// Timer ticks per frame, stored in single precision. An fps of 0 counts as 1.
float FramePeriod(int64_t ticksPerSecond, unsigned fps);

// The whole part of a period (a change of it restarts the schedule).
int64_t WholeTicks(float period);

// One step of the fractional carry: carry = (carry - its whole part) + period, each
// intermediate result in single precision. Returns the whole ticks the due time
// moves by: at 60 fps in milliseconds 16, 17, 16, 17, 17, 16, ... (999 per 60 frames).
int64_t CarryStep(float& carry, float period);

// A render divisor below 1 (hand-edited config.ini) counts as 1.
int ClampRenderDivisor(int divisor);

// True once the tick count has reached the due time.
inline bool TickReached(int64_t now, int64_t due) { return now >= due; }

// Lock-step mode, after the render: a frame that overran its period drops the
// backlog, so the next one starts at once and the schedule moves to that moment.
int64_t LockStepNextDue(int64_t nextDue, int64_t now);

// Update-first mode, after an update.
enum class UpdateFirstAction {
    Render,           // on time: render, the schedule stays
    Skip,             // late: no render, the next update follows at once
    RenderAndResync,  // late, every divisor-th time: render, then the schedule moves to now
};
UpdateFirstAction UpdateFirstStep(bool late, int& skipCounter, int renderDivisor);

// The per-second event: due once the tick count has passed nextSecond.
inline bool SecondElapsed(int64_t now, int64_t nextSecond) { return now > nextSecond; }

// The next per-second time after the event fired: one second on, or one second
// after now when the loop fell more than a second behind (no burst of events).
int64_t NextSecond(int64_t nextSecond, int64_t now, int64_t ticksPerSecond);

// Extends a wrapping 32-bit counter (timeGetTime) to 64 bits: previous is the last
// extended value (its low 32 bits are the last raw reading). The counter may wrap
// between the two readings, as long as less than 2^32 ticks passed.
inline int64_t ExtendTicks32(int64_t previous, uint32_t raw)
{
    return previous + static_cast<uint32_t>(raw - static_cast<uint32_t>(previous));
}
