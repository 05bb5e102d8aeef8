#pragma once

// The block fade's schedule, apart from any drawing: which 2 x 2 blocks of the
// 272 x 80 logo the next renders draw, and the phase. One FrameMove per host frame;
// MarkRendered after every render. Refills wait for a render, so a slow renderer
// slows the reveal and the white-out but not the hold, which counts frames.
class NBlockFadeState {
public:
    static constexpr int kBlockColumns = 136;
    static constexpr int kBlockRows = 40;
    static constexpr int kBlockCount = kBlockColumns * kBlockRows;
    static constexpr int kSlotCount = 160;
    static constexpr int kRevealSlots = 80;
    static constexpr int kIdleCalls = 10;
    static constexpr int kWhiteOutPhase = 120;  // phases 1 to 119 hold the logo
    static constexpr int kEndPhase = 130;

    struct SlotType {
        int x;  // logo pixels; (-1, -1) for an empty slot
        int y;
    };

    NBlockFadeState();

    // One host frame; false once the sequence has ended, and on every later call.
    bool FrameMove();

    // A new random order of all blocks from rand(); the cursor goes back to 0.
    void Shuffle();

    // The first count slots take the next blocks of the order (empty past its end).
    void Refill(int count);

    // Empties every slot and zeroes the order; the counters stay.
    void Clear();

    void MarkRendered() { rendered = true; }

    // Slots a render draws now: the reveal's 80, or all 160 from the white-out on;
    // from the white-out on the blocks are painted white instead of from the logo.
    int DrawSlotCount() const { return phase < kWhiteOutPhase ? kRevealSlots : kSlotCount; }
    bool DrawsWhite() const { return phase >= kWhiteOutPhase; }

    const SlotType& Slot(int i) const { return slots[i]; }
    int Order(int i) const { return order[i]; }
    int Cursor() const { return cursor; }
    int Phase() const { return phase; }
    int IdleCount() const { return idleCount; }
    bool Rendered() const { return rendered; }

private:
    SlotType slots[kSlotCount];
    int order[kBlockCount];
    int cursor;
    bool rendered;
    int idleCount;
    int phase;
};
