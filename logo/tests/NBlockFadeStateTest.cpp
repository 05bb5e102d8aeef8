/*
 * Checks the fade's schedule without a window by playing the host's part. Fresh gives a seeded,
 * shuffled state, Drive runs it to its first false result or a call limit, and the returned Trace
 * holds call counts and queued blocks for the tests to compare. The expected counts follow from
 * 5440 blocks dealt 80 at a time in the reveal and 160 in the white-out.
 */
#include "logo/NBlockFadeState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// What one run of the schedule did, driven as the host drives it: FrameMove, then a
// render on every renderEvery-th frame. Calls are counted by the part they began in.
struct Trace {
    int idle = 0, reveal = 0, hold = 0, whiteOut = 0, tail = 0;
    int firstFalse = 0;                  // 1-based call number
    std::vector<int> revealQueued;       // blocks in the order refills queued them
    std::vector<int> whiteOutQueued;
};

int BlockAt(const NBlockFadeState::SlotType& s)
{
    return s.y / 2 * NBlockFadeState::kBlockColumns + s.x / 2;
}

// The phase and idle count are read before FrameMove, so the call that ends a part still counts
// towards it. If maxCalls runs out first, firstFalse stays 0.
Trace Drive(NBlockFadeState& state, int renderEvery, int maxCalls = 2000)
{
    Trace t;
    for (int call = 1; call <= maxCalls && !t.firstFalse; ++call) {
        const int phase = state.Phase();
        const bool idle = state.IdleCount() < NBlockFadeState::kIdleCalls;
        const bool wasRendered = state.Rendered();
        const bool result = state.FrameMove();
        if (!result)
            t.firstFalse = call;
        else if (idle)
            ++t.idle;
        else if (phase == 0)
            ++t.reveal;
        else if (phase < NBlockFadeState::kWhiteOutPhase)
            ++t.hold;
        else if (phase == NBlockFadeState::kWhiteOutPhase)
            ++t.whiteOut;
        else
            ++t.tail;

        // Only Refill clears the flag, so a change from true to false marks a refill. The slots
        // can still be read after the reveal's last call, because the Shuffle in it changes the
        // order and cursor but not the slots.
        if (wasRendered && !state.Rendered()) {  // a refill happened in this call
            const bool white = phase >= NBlockFadeState::kWhiteOutPhase;
            const int count = white ? NBlockFadeState::kSlotCount : NBlockFadeState::kRevealSlots;
            for (int i = 0; i < count; ++i) {
                // Refills after the white-out's last block leave empty slots, which are skipped
                // here.
                if (state.Slot(i).x >= 0)
                    (white ? t.whiteOutQueued : t.revealQueued).push_back(BlockAt(state.Slot(i)));
            }
        }
        if (call % renderEvery == 0)
            state.MarkRendered();
    }
    return t;
}

// Sorts its own copy, so the caller's list keeps the queued order. Once sorted, a complete list
// holds i at index i; a duplicate or a gap breaks that.
bool EveryBlockOnce(std::vector<int> blocks)
{
    std::sort(blocks.begin(), blocks.end());
    if (blocks.size() != NBlockFadeState::kBlockCount)
        return false;
    for (int i = 0; i < NBlockFadeState::kBlockCount; ++i) {
        if (blocks[i] != i)
            return false;
    }
    return true;
}

NBlockFadeState* Fresh()
{
    // The fixed seed makes both shuffles repeatable. The caller owns the returned state.
    std::srand(7);
    NBlockFadeState* state = new NBlockFadeState;
    state->Shuffle();
    return state;
}

}  // namespace

TEST(BlockFadeState, OneRenderPerFrameRunsTheWholeSequenceIn241Calls)
{
    std::unique_ptr<NBlockFadeState> state(Fresh());
    const Trace t = Drive(*state, 1);
    EXPECT_EQ(t.idle, 10);
    // 5440 / 80 = 68 refills, and 5440 / 160 = 34 for the white-out. The total of true results is
    // 10 + 68 + 119 + 34 + 9 = 240, so call 241 is the first false one.
    EXPECT_EQ(t.reveal, 68);
    EXPECT_EQ(t.hold, 119);
    EXPECT_EQ(t.whiteOut, 34);
    EXPECT_EQ(t.tail, 9);
    EXPECT_EQ(t.firstFalse, 241);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(state->FrameMove());
}

TEST(BlockFadeState, EveryBlockIsQueuedOnceInEachFadeInADifferentOrder)
{
    std::unique_ptr<NBlockFadeState> state(Fresh());
    const Trace t = Drive(*state, 1);
    EXPECT_TRUE(EveryBlockOnce(t.revealQueued));
    EXPECT_TRUE(EveryBlockOnce(t.whiteOutQueued));
    // Holds because FrameMove shuffles again when the reveal ends.
    EXPECT_NE(t.revealQueued, t.whiteOutQueued);
}

TEST(BlockFadeState, RenderingEveryOtherFrameHalvesTheFadesButNotTheHold)
{
    std::unique_ptr<NBlockFadeState> state(Fresh());
    const Trace t = Drive(*state, 2);
    EXPECT_EQ(t.idle, 10);
    // Refills fall on calls 11, 13, ... 145, which makes 135 calls from first to last.
    EXPECT_EQ(t.reveal, 135);  // 68 refills, one on every second call
    EXPECT_EQ(t.hold, 119);
    EXPECT_EQ(t.whiteOut, 67);  // 34 refills
    EXPECT_EQ(t.tail, 9);
    EXPECT_EQ(t.firstFalse, 341);
    EXPECT_TRUE(EveryBlockOnce(t.revealQueued));
    EXPECT_TRUE(EveryBlockOnce(t.whiteOutQueued));
}

TEST(BlockFadeState, WithoutRendersTheRevealWaits)
{
    std::unique_ptr<NBlockFadeState> state(Fresh());
    const Trace t = Drive(*state, 100000, 1000);
    // No render falls within the 1000 calls, so after 10 idle calls the other 990 stay in phase 0.
    EXPECT_EQ(t.firstFalse, 0);
    EXPECT_EQ(t.reveal, 990);
    EXPECT_EQ(state->Cursor(), 0);
    EXPECT_EQ(state->Slot(0).x, -1);
}

TEST(BlockFadeState, TheWhiteOutDrawsAllSlotsInWhite)
{
    std::unique_ptr<NBlockFadeState> state(Fresh());
    EXPECT_EQ(state->DrawSlotCount(), 80);
    EXPECT_FALSE(state->DrawsWhite());
    // 10 idle + 68 reveal + 119 hold calls = 197, the call that raises the phase to 120.
    for (int call = 0; call < 197; ++call) {
        ASSERT_TRUE(state->FrameMove());
        state->MarkRendered();
    }
    EXPECT_EQ(state->Phase(), NBlockFadeState::kWhiteOutPhase);
    EXPECT_EQ(state->DrawSlotCount(), 160);
    EXPECT_TRUE(state->DrawsWhite());
}
