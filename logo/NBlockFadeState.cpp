/*
 * Steps the fade from the idle calls through reveal, hold and white-out to a lasting end. Shuffle
 * fixes the block order, Refill deals it out to the slots, and FrameMove changes phase when the
 * cursor reaches the end. The constructor leaves the order zeroed, so Shuffle has to run before
 * the first refill.
 */
#include "logo/NBlockFadeState.h"

#include <climits>
#include <cstdlib>

NBlockFadeState::NBlockFadeState() : cursor(0), rendered(false), idleCount(0), phase(0)
{
    Clear();
}

bool NBlockFadeState::FrameMove()
{
    if (idleCount < kIdleCalls) {
        ++idleCount;
        return true;
    }
    if (phase == 0) {
        if (rendered)
            Refill(kRevealSlots);
        if (cursor >= kBlockCount) {
            Shuffle();  // the white-out's order
            phase = 1;
        }
    } else if (phase < kWhiteOutPhase) {
        ++phase;
    } else if (phase < kEndPhase) {
        if (rendered)
            Refill(kSlotCount);
        if (cursor >= kBlockCount)
            ++phase;
    } else {
        // Stopping at INT_MAX avoids an overflow and keeps every later call in this branch.
        if (phase < INT_MAX)
            ++phase;
        return false;
    }
    return true;
}

void NBlockFadeState::Shuffle()
{
    int list[kBlockCount];
    for (int i = 0; i < kBlockCount; ++i)
        list[i] = i;
    int n = kBlockCount;
    for (int i = 0; i < kBlockCount; ++i) {
        // Draws without replacement: from 0 1 2 3, r = 1 takes 1 and leaves 0 3 2.
        const int r = std::rand() % n;
        order[i] = list[r];
        list[r] = list[n - 1];
        --n;
    }
    cursor = 0;
}

void NBlockFadeState::Refill(int count)
{
    if (count > kSlotCount)
        count = kSlotCount;
    for (int i = 0; i < count; ++i) {
        if (cursor < kBlockCount) {
            const int block = order[cursor++];
            // Block 137 is column 1, row 1, so its corner is pixel (2, 2).
            slots[i].x = 2 * (block % kBlockColumns);
            slots[i].y = 2 * (block / kBlockColumns);
        } else {
            slots[i].x = -1;
            slots[i].y = -1;
        }
    }
    rendered = false;
}

void NBlockFadeState::Clear()
{
    for (SlotType& s : slots) {
        s.x = -1;
        s.y = -1;
    }
    for (int& o : order)
        o = 0;
}
