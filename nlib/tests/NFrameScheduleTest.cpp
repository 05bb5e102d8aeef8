#include "nlib/NFrameSchedule.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

#ifdef _WIN32
// A crash (a division by zero) ends the program at once instead of waiting in
// Wine's crash dialog until the test times out.
LONG WINAPI Crashed(EXCEPTION_POINTERS*)
{
    std::fputs("crash: unhandled exception\n", stderr);
    return EXCEPTION_EXECUTE_HANDLER;
}
const auto crashFilter = SetUnhandledExceptionFilter(Crashed);
#endif

struct StepCase {
    int64_t ticksPerSecond;
    unsigned fps;
    std::vector<int64_t> firstSteps;
    int64_t ticksPerSecondOfFrames;  // the sum of the first fps steps
};

const StepCase stepCases[] = {
    {1000, 60, {16, 17, 16, 17, 17, 16, 17, 17, 16, 17, 17, 16}, 999},
    {1000, 50, {20, 20, 20, 20, 20, 20, 20, 20, 20, 20}, 1000},
    {1000, 30, {33, 33, 33, 34, 33, 33, 34, 33, 33, 34}, 999},
    {10000000, 60, {166666, 166667, 166667, 166666, 166667, 166667, 166666}, 10000000},
};

// A machine whose every update and render takes fixed ticks, run through the
// loop's decisions as NWindowFM::Run makes them.
struct Machine {
    int64_t clock;
    float period;
    float carry = 0;
    int64_t due;
    int skip = 0;
    int divisor = 3;
    std::vector<int64_t> starts;    // tick at which each update started
    std::vector<bool> rendered;     // whether each update was rendered

    Machine(int64_t start, float p) : clock(start), period(p), due(start) {}

    // One pass: wait for the due time, update, then the mode's render decision.
    void Pass(bool lockStep, int64_t updateTicks, int64_t renderTicks)
    {
        int waited = 0;
        while (!TickReached(clock, due)) {
            ++clock;
            ASSERT_LT(++waited, 10000000) << "the schedule stalled at " << clock;
        }
        starts.push_back(clock);
        due += CarryStep(carry, period);
        clock += updateTicks;
        const bool late = TickReached(clock, due);
        bool render = lockStep;
        if (lockStep) {
            clock += renderTicks;
            due = LockStepNextDue(due, clock);
        } else {
            const UpdateFirstAction a = UpdateFirstStep(late, skip, divisor);
            render = a != UpdateFirstAction::Skip;
            if (render)
                clock += renderTicks;
            if (a == UpdateFirstAction::RenderAndResync)
                due = clock;
        }
        rendered.push_back(render);
    }
};

}  // namespace

TEST(FrameSchedule, CarryStepSequences)
{
    for (const StepCase& c : stepCases) {
        SCOPED_TRACE(testing::Message() << c.ticksPerSecond << " ticks/s at " << c.fps << " fps");
        const float period = FramePeriod(c.ticksPerSecond, c.fps);
        float carry = 0;
        int64_t sum = 0;
        for (unsigned i = 0; i < c.fps; ++i) {
            const int64_t step = CarryStep(carry, period);
            if (i < c.firstSteps.size()) {
                EXPECT_EQ(step, c.firstSteps[i]) << "step " << i;
            }
            sum += step;
        }
        EXPECT_EQ(sum, c.ticksPerSecondOfFrames);
    }
}

TEST(FrameSchedule, PeriodIsSinglePrecisionAndFpsZeroCountsAsOne)
{
    EXPECT_EQ(FramePeriod(1000, 60), 16.666666f);
    EXPECT_EQ(WholeTicks(FramePeriod(1000, 60)), 16);
    EXPECT_EQ(FramePeriod(10000000, 60), static_cast<float>(10000000.0 / 60));
    EXPECT_EQ(FramePeriod(1000, 0), 1000.0f);
}

TEST(FrameSchedule, LockStepDropsTheBacklog)
{
    // 50 fps in milliseconds; the fourth frame overruns by 50 ticks.
    Machine m(5000, FramePeriod(1000, 50));
    const int64_t work[] = {5, 5, 5, 70, 5, 5, 5};
    for (int64_t w : work)
        m.Pass(true, w, 0);
    // The frame after the overrun starts at once, then the period resumes from there.
    const std::vector<int64_t> expected = {5000, 5020, 5040, 5060, 5130, 5150, 5170};
    EXPECT_EQ(m.starts, expected);
}

TEST(FrameSchedule, UpdateFirstOnALateMachineRendersEveryThirdUpdate)
{
    // Every update takes longer than a period.
    Machine m(0, FramePeriod(1000, 50));
    for (int i = 0; i < 9; ++i)
        m.Pass(false, 30, 10);
    const std::vector<bool> expected = {false, false, true, false, false, true, false, false, true};
    EXPECT_EQ(m.rendered, expected);
    // Skipped updates follow at once; each render moves the schedule to its end.
    const std::vector<int64_t> starts = {0, 30, 60, 100, 130, 160, 200, 230, 260};
    EXPECT_EQ(m.starts, starts);
    EXPECT_EQ(m.due, m.clock);
}

TEST(FrameSchedule, UpdateFirstOnTimeRendersEveryUpdate)
{
    Machine m(0, FramePeriod(1000, 50));
    for (int i = 0; i < 5; ++i)
        m.Pass(false, 5, 5);
    EXPECT_EQ(m.rendered, std::vector<bool>(5, true));
    EXPECT_EQ(m.starts, (std::vector<int64_t>{0, 20, 40, 60, 80}));
}

TEST(FrameSchedule, RenderDivisorBelowOneIsClampedToOne)
{
    EXPECT_EQ(ClampRenderDivisor(0), 1);
    EXPECT_EQ(ClampRenderDivisor(-4), 1);
    EXPECT_EQ(ClampRenderDivisor(1), 1);
    EXPECT_EQ(ClampRenderDivisor(5), 5);
    for (int divisor : {0, -1, 1}) {
        int skip = 0;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(UpdateFirstStep(true, skip, divisor), UpdateFirstAction::RenderAndResync) << divisor;
    }
    // A counter left from a larger divisor.
    int skip = 4;
    EXPECT_EQ(UpdateFirstStep(true, skip, 2), UpdateFirstAction::Skip);
    EXPECT_EQ(UpdateFirstStep(true, skip, 2), UpdateFirstAction::RenderAndResync);
    EXPECT_EQ(UpdateFirstStep(false, skip, 0), UpdateFirstAction::Render);
}

TEST(FrameSchedule, ExtendTicks32CarriesAcrossTheWrap)
{
    struct Case {
        int64_t previous;
        uint32_t raw;
        int64_t extended;
    };
    const Case cases[] = {
        {100, 150, 150},
        {0xFFFFFFF0LL, 0x10u, 0x100000010LL},
        {0x1FFFFFFFFLL, 0u, 0x200000000LL},
        {0x2FFFFFF00LL, 0xFFFFFF00u, 0x2FFFFFF00LL},
        {0x300000005LL, 0x7u, 0x300000007LL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtendTicks32(c.previous, c.raw), c.extended) << std::hex << c.previous << " " << c.raw;
}

TEST(FrameSchedule, MillisecondWrapNeverStallsTheSchedule)
{
    // timeGetTime 0.25 s before its wrap; the loop reads it through ExtendTicks32.
    uint32_t raw = 0xFFFFFFFFu - 250;
    int64_t ticks = raw;
    float carry = 0;
    const float period = FramePeriod(1000, 60);
    int64_t due = ticks;
    std::vector<int64_t> starts;
    for (int frame = 0; frame < 60; ++frame) {
        int waited = 0;
        while (!TickReached(ticks, due)) {
            ++raw;  // one millisecond passes
            ticks = ExtendTicks32(ticks, raw);
            ASSERT_LT(++waited, 100) << "stalled at frame " << frame;
        }
        starts.push_back(ticks);
        due += CarryStep(carry, period);
    }
    EXPECT_LT(raw, 1000u);  // the counter wrapped during the run
    EXPECT_EQ(starts.back() - starts.front(), 999 - 16);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_GE(starts[i] - starts[i - 1], 16) << i;
}

TEST(FrameSchedule, PerformanceCounterPast2To32NeverStallsTheSchedule)
{
    // 10 MHz: the low 32 bits wrap about every seven minutes.
    Machine m((int64_t{1} << 32) - 500000, FramePeriod(10000000, 60));
    for (int i = 0; i < 12; ++i)
        m.Pass(true, 1000, 1000);
    ASSERT_EQ(m.starts.size(), 12u);
    EXPECT_GT(m.starts.back(), int64_t{1} << 32);
    for (size_t i = 1; i < m.starts.size(); ++i) {
        const int64_t step = m.starts[i] - m.starts[i - 1];
        EXPECT_TRUE(step == 166666 || step == 166667) << i << ": " << step;
    }
}

TEST(FrameSchedule, SecondEventsNeverBurst)
{
    EXPECT_FALSE(SecondElapsed(1000, 1000));
    EXPECT_TRUE(SecondElapsed(1001, 1000));
    EXPECT_EQ(NextSecond(1000, 1001, 1000), 2000);
    // Ten seconds behind (a stalled loop): one event, then a second from now.
    EXPECT_EQ(NextSecond(1000, 11000, 1000), 12000);
}
