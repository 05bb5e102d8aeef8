/*
 * Drives the input manager with scripted snapshots, one Update per frame, and checks the held,
 * pressed and repeat flags of its actions. The tests cover repeat timing, pad thresholds and
 * indices, latched mouse messages, activation, shared codes and release, then the pointer table of
 * NInputState. Several tests keep a pointer from GetAction across updates, so they also rely on
 * the triple staying in place.
 */
#include "module/input/NInputManager.h"
#include "module/input/NInputState.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Updates (1-based) in which the action's flag was set while the key is held for n.
std::vector<int> FlagFrames(NInputManager& input, int flag, int frames)
{
    // The other keys start at zero, so Z alone is down.
    NInputSnapshot keys;
    keys.keys['Z'] = 1;
    std::vector<int> set;
    for (int frame = 1; frame <= frames; ++frame) {
        input.Update(keys);
        if (input.GetAction(InputActionPunch)[flag])
            set.push_back(frame);
    }
    return set;
}

}  // namespace

TEST(NInputManagerRepeat, GameAndToolTimings)
{
    NInputManager game(16, 2);
    ASSERT_TRUE(game.Bind(InputActionPunch, 'Z'));
    // The press counts as the first repeat. The next follows 16 updates later, at 1 + 16 = 17, and
    // then one comes every 3 updates.
    EXPECT_EQ(FlagFrames(game, InputFlagRepeat, 26), (std::vector<int>{1, 17, 20, 23, 26}));

    // A fresh manager is needed, because the first one has already seen Z held and would report no
    // new press.
    NInputManager held(16, 2);
    ASSERT_TRUE(held.Bind(InputActionPunch, 'Z'));
    EXPECT_EQ(FlagFrames(held, InputFlagPressed, 20), std::vector<int>{1});

    NInputManager tool;
    ASSERT_TRUE(tool.Bind(InputActionPunch, 'Z'));
    // The default timings are slower: 24 updates to the first repeat, then one every 5.
    EXPECT_EQ(FlagFrames(tool, InputFlagRepeat, 35), (std::vector<int>{1, 25, 30, 35}));
}

TEST(NInputManagerRepeat, ReleaseRestartsAndASecondUpdateSeesNoNewPress)
{
    NInputManager input(16, 2);
    ASSERT_TRUE(input.Bind(InputActionPunch, 'Z'));
    const uint8_t* punch = input.GetAction(InputActionPunch);
    NInputSnapshot down, up;
    down.keys['Z'] = 1;
    for (int i = 0; i < 10; ++i)
        input.Update(down);
    // Update 10 lies between the repeats at 1 and 17.
    EXPECT_EQ(punch[InputFlagRepeat], 0);
    input.Update(up);
    EXPECT_EQ(punch[InputFlagHeld], 0);
    input.Update(down);
    // One update with the key up restarts the count, so this one behaves like update 1: pressed
    // and repeat are both set.
    EXPECT_EQ(punch[InputFlagPressed], 1);
    EXPECT_EQ(punch[InputFlagRepeat], 1);
    input.Update(down);  // same frame, as when the pause opens
    EXPECT_EQ(punch[InputFlagHeld], 1);
    EXPECT_EQ(punch[InputFlagPressed], 0);
}

TEST(NInputManagerPad, AxesButtonsAndPadCount)
{
    struct Case {
        uint32_t code;
        int32_t x, y;
        int button;  // 1-based button held, 0 none
        bool active;
    };
    // The axis limits are exclusive: -100 is inactive and -101 active. Other rows check that an
    // axis does not trigger the other axis or a button, and that a button must match exactly.
    const Case cases[] = {
        {0x1000000, 0, -100, 0, false}, {0x1000000, 0, -101, 0, true},
        {0x2000000, 0, 100, 0, false},  {0x2000000, 0, 101, 0, true},
        {0x3000000, -100, 0, 0, false}, {0x3000000, -101, 0, 0, true},
        {0x4000000, 100, 0, 0, false},  {0x4000000, 1000, 0, 0, true},
        {0x4000000, 0, 1000, 0, false}, {0x10000, 1000, 1000, 0, false},
        {0x10000, 0, 0, 1, true},       {0x200000, 0, 0, 32, true},
        {0x200000, 0, 0, 31, false},    {0x11010000, 0, 0, 1, true},  // second pad
        {0x21010000, 0, 0, 1, false},   {0x91010000, 0, 0, 1, false},  // pads 3 and 9 absent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code << std::dec << " x " << c.x << " y " << c.y
                                        << " button " << c.button);
        // A new manager for each case keeps held state from leaking into the next one.
        NInputManager input(16, 2);
        ASSERT_TRUE(input.Bind(InputActionOk, c.code));
        NInputSnapshot pads;
        pads.padCount = 2;
        // Pad indices 2 and 9 lie beyond the count of 2. Their button is pressed on pad 1 instead,
        // so the case fails if a missing pad falls back to the last one held.
        const int pad = (c.code >> 28) < 2 ? static_cast<int>(c.code >> 28) : 1;
        pads.pads[pad].lX = c.x;
        pads.pads[pad].lY = c.y;
        // Button 32 is rgbButtons[31], byte 47 + 32 = 79, the last byte of the pad state.
        if (c.button)
            pads.pads[pad].rgbButtons[c.button - 1] = 0x80;
        input.Update(pads);
        EXPECT_EQ(input.GetAction(InputActionOk)[InputFlagHeld], c.active ? 1 : 0);
    }
}

TEST(NInputManagerPad, NoPadLeavesKeysWorking)
{
    NInputManager input(16, 2);
    // Key and pad button feed the same action, so either one can hold it.
    ASSERT_TRUE(input.Bind(InputActionOk, 13));
    ASSERT_TRUE(input.Bind(InputActionOk, 0x10000));
    NInputSnapshot none;
    none.pads[0].rgbButtons[0] = 0x80;  // stale data behind a count of 0
    input.Update(none);
    EXPECT_EQ(input.GetAction(InputActionOk)[InputFlagHeld], 0);
    none.keys[13] = 1;
    input.Update(none);
    EXPECT_EQ(input.GetAction(InputActionOk)[InputFlagHeld], 1);
}

TEST(NInputManagerMessages, MouseLatchesLastOneUpdate)
{
    NInputManager input(16, 2);
    // The mouse button number sits in bits 8-15, so 0x0700 is number 7 and 0x0100 is number 1.
    const uint32_t wheelUp = 0x0700, wheelDown = 0x0800, leftDouble = 0x0200, left = 0x0100;
    ASSERT_TRUE(input.Bind(InputActionOk, wheelUp));
    ASSERT_TRUE(input.Bind(InputActionCancel, wheelDown));
    ASSERT_TRUE(input.Bind(InputActionPause, leftDouble));
    ASSERT_TRUE(input.Bind(InputActionPunch, left));
    // The wheel distance is the signed high word of wParam, 120 for one notch forward. Two notches
    // before an update still give one latched event.
    EXPECT_EQ(input.OnMessage(kMsgMouseWheel, 120u << 16), 1);
    EXPECT_EQ(input.OnMessage(kMsgMouseWheel, 120u << 16), 1);
    EXPECT_EQ(input.OnMessage(kMsgLButtonDblClk, 0), 1);
    EXPECT_EQ(input.OnMessage(0x0200 /* mouse move */, 0), 0);
    NInputSnapshot mouse;
    // The plain left button comes from the snapshot and not from a message, so it stays held in
    // the second update, when the latched events are gone.
    mouse.keys[kVkLButton] = 1;
    input.Update(mouse);
    EXPECT_EQ(input.GetAction(InputActionOk)[InputFlagHeld], 1);
    EXPECT_EQ(input.GetAction(InputActionCancel)[InputFlagHeld], 0);
    EXPECT_EQ(input.GetAction(InputActionPause)[InputFlagHeld], 1);
    EXPECT_EQ(input.GetAction(InputActionPunch)[InputFlagHeld], 1);
    input.Update(mouse);
    EXPECT_EQ(input.GetAction(InputActionOk)[InputFlagHeld], 0);
    EXPECT_EQ(input.GetAction(InputActionPause)[InputFlagHeld], 0);
    EXPECT_EQ(input.GetAction(InputActionPunch)[InputFlagHeld], 1);
    // Converting to unsigned before the shift gives 0xFF880000, whose high word reads back as
    // -120.
    EXPECT_EQ(input.OnMessage(kMsgMouseWheel, static_cast<uint32_t>(-120) << 16), 1);
    input.Update(mouse);
    EXPECT_EQ(input.GetAction(InputActionCancel)[InputFlagHeld], 1);
}

TEST(NInputManagerMessages, ActivationClearsEveryAction)
{
    // Losing activation (0) and gaining it (1) must both clear the flags.
    for (uintptr_t active : {0u, 1u}) {
        NInputManager input(16, 2);
        ASSERT_TRUE(input.Bind(InputActionPunch, 'Z'));
        NInputSnapshot down;
        down.keys['Z'] = 1;
        for (int i = 0; i < 5; ++i)
            input.Update(down);
        EXPECT_EQ(input.OnMessage(kMsgActivate, active), 1);
        const uint8_t* punch = input.GetAction(InputActionPunch);
        EXPECT_EQ(punch[0] | punch[1] | punch[2], 0);
        // The key was down all along, yet this counts as a new press, because clearing the triple
        // also dropped its held state.
        input.Update(down);
        EXPECT_EQ(punch[InputFlagPressed], 1);
        EXPECT_EQ(punch[InputFlagRepeat], 1);
    }
}

TEST(NInputManager, SharedCodeFiresEveryActionAndReleaseDropsBindings)
{
    NInputManager input(16, 2);
    ASSERT_TRUE(input.Bind(InputActionCancel, 27));
    ASSERT_TRUE(input.Bind(InputActionPause, 27));
    // Nothing is bound to this action, so the manager has no triple for it.
    EXPECT_EQ(input.GetAction(InputActionOk), nullptr);
    NInputSnapshot esc;
    esc.keys[27] = 1;
    input.Update(esc);
    EXPECT_EQ(input.GetAction(InputActionCancel)[InputFlagPressed], 1);
    EXPECT_EQ(input.GetAction(InputActionPause)[InputFlagPressed], 1);
    input.Release();
    EXPECT_EQ(input.GetAction(InputActionCancel), nullptr);
}

TEST(NInputState, BorrowsOrOwnsTriples)
{
    NInputManager input(16, 2);
    ASSERT_TRUE(input.Bind(InputActionKick, 'X'));
    NInputState live;
    ASSERT_TRUE(live.Attach(&input));
    EXPECT_TRUE(live.Borrowed());
    // The same pointer, not a copy: what the manager writes at an update is visible through live
    // at once.
    EXPECT_EQ(live[InputActionKick], input.GetAction(InputActionKick));
    // An action without a binding stays null in a borrowed table, so readers must check before
    // using it.
    EXPECT_EQ(live[InputActionPunch], nullptr);

    NInputState own;
    ASSERT_TRUE(own.Attach(nullptr));
    EXPECT_FALSE(own.Borrowed());
    for (int a = 0; a < kInputActionCount; ++a) {
        ASSERT_NE(own[a], nullptr);
        EXPECT_EQ(own[a][0] | own[a][1] | own[a][2], 0);
    }
    // Written so that the next Attach can be seen to hand out zeroed triples again.
    own[InputActionJump][InputFlagHeld] = 1;
    ASSERT_TRUE(own.Attach(nullptr));  // frees the first set (the sanitizers check)
    EXPECT_EQ(own[InputActionJump][InputFlagHeld], 0);
    ASSERT_TRUE(live.Attach(nullptr));  // a borrowed table frees nothing of the manager's
    EXPECT_NE(input.GetAction(InputActionKick), nullptr);
    // One past the last action gives null instead of reading beyond the table.
    EXPECT_EQ(own[kInputActionCount], nullptr);
}
