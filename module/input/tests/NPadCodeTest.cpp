/*
 * Fixes how a 32-bit input code is read, built and bound. The lowest nonzero part decides: the low
 * byte is a key, the next byte a mouse button, and above them lie the pad button (bits 16 to 23),
 * the direction (24 to 27) and the pad index (28 to 31). A table drives ParseInputCode through
 * each form, and the binding tests then check which codes NInputManager treats as the same
 * control.
 */
#include "module/input/NInputManager.h"
#include "module/input/NPadCode.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    uint32_t code;
    bool accepted;
    uint32_t kind;
    int32_t padIndex;
    int32_t stateIndex;
    int32_t threshold;
    uint8_t virtualKey;
    uint8_t mouseButton;
};

// Pad buttons get state index 48 + button - 1, so button 3 gives 50. Directions get axis 1 for up
// and down or 0 for left and right, with the threshold's sign giving the side. Refused rows carry
// zeros that are not compared.
const ParseCase kParseCases[] = {
    {13, true, InputKindKeyboard, 0, 0, 0, 13, 0},
    {0xFFFFFF41, true, InputKindKeyboard, 0, 0, 0, 0x41, 0},  // higher bits ignored
    {0x0100, true, InputKindMouse, 0, 0, 0, 0, 1},
    {0x0900, true, InputKindMouse, 0, 0, 0, 0, 9},             // accepted, never active
    {0x10000, true, InputKindPad, 0, 48, 0, 0, 0},
    {0x80000, true, InputKindPad, 0, 55, 0, 0, 0},
    {0x200000, true, InputKindPad, 0, 79, 0, 0, 0},            // button 32, the last byte
    {0x70030000, true, InputKindPad, 7, 50, 0, 0, 0},
    {0x1000000, true, InputKindPad, 0, 1, -100, 0, 0},
    {0x2000000, true, InputKindPad, 0, 1, 100, 0, 0},
    {0x3000000, true, InputKindPad, 0, 0, -100, 0, 0},
    {0x14000000, true, InputKindPad, 1, 0, 100, 0, 0},
    {0x90010000, true, InputKindPad, 9, 48, 0, 0, 0},          // no such pad: never fires
    {0, false, 0, 0, 0, 0, 0, 0},
    {0x10000000, false, 0, 0, 0, 0, 0, 0},   // pad 1 with neither button nor direction
    {0x5000000, false, 0, 0, 0, 0, 0, 0},    // direction 5
    {0xF000000, false, 0, 0, 0, 0, 0, 0},
    {0x210000, false, 0, 0, 0, 0, 0, 0},     // button 33
    {0xFF0000, false, 0, 0, 0, 0, 0, 0},
};

}  // namespace

TEST(NPadCode, ParsesEveryFormAndRefusesCodesThatNameNoControl)
{
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << c.code);
        // Zeroed for each row, so fields that a kind does not use compare as 0.
        NInputBindingType b = {};
        ASSERT_EQ(ParseInputCode(c.code, b), c.accepted);
        if (!c.accepted)
            continue;
        EXPECT_EQ(b.kind, c.kind);
        EXPECT_EQ(b.padIndex, c.padIndex);
        EXPECT_EQ(b.stateIndex, c.stateIndex);
        EXPECT_EQ(b.threshold, c.threshold);
        EXPECT_EQ(b.virtualKey, c.virtualKey);
        EXPECT_EQ(b.mouseButton, c.mouseButton);
    }
}

TEST(NPadCode, BuildersMatchTheStoredForm)
{
    EXPECT_EQ(MakePadButton(0, 1), 0x10000u);
    EXPECT_EQ(MakePadButton(0, 8), 0x80000u);
    EXPECT_EQ(MakePadDirection(0, PadDirUp), 0x1000000u);
    EXPECT_EQ(MakePadDirection(0, PadDirRight), 0x4000000u);
    // Pad 7 goes to the top four bits and button 32 (0x20) to bits 16 to 23.
    EXPECT_EQ(MakePadButton(7, 32), 0x70200000u);
}

TEST(NInputManagerBind, RefusesADuplicateOnTheSameActionOnly)
{
    // One key, one mouse button, one pad button and all four directions, since each kind has to
    // detect its own duplicates.
    const uint32_t codes[] = {90, 0x0300, 0x20000, 0x1000000, 0x2000000, 0x3000000, 0x4000000};
    for (uint32_t code : codes) {
        SCOPED_TRACE(code);
        // A new manager for each code, so a refusal can only come from that same code.
        NInputManager input(16, 2);
        EXPECT_TRUE(input.Bind(InputActionOk, code));
        EXPECT_FALSE(input.Bind(InputActionOk, code));
        EXPECT_TRUE(input.Bind(InputActionPause, code));
    }
    // Higher bits do not make a different key.
    NInputManager input(16, 2);
    EXPECT_TRUE(input.Bind(InputActionOk, 90));
    // The low byte 0x5A is 90 again; the bit above it would mean a direction only if the lower
    // bytes were zero.
    EXPECT_FALSE(input.Bind(InputActionOk, 0x100005A));
    EXPECT_TRUE(input.Bind(InputActionOk, 0x10000));
    EXPECT_TRUE(input.Bind(InputActionOk, 0x10010000));  // same button, other pad
}

TEST(NInputManagerBind, RefusedCodeCreatesNoAction)
{
    NInputManager input(16, 2);
    EXPECT_FALSE(input.Bind(InputActionJump, 0));
    EXPECT_FALSE(input.Bind(InputActionJump, 0x210000));
    // GetAction must still return null, so the code has to be checked before the action is
    // created.
    EXPECT_EQ(input.GetAction(InputActionJump), nullptr);
}
