/*
 * Plays small hand-made animation sets through NAniController and compares tick, key, frame and
 * state after each call. The fixture encodes a NaniSet to bytes, loads them into an NAnimManager
 * and binds a controller to the set by name. The controller points at the manager's set rather
 * than at a copy, so the manager must be initialised before loading and must outlive the
 * controller. Bind takes a controller from unbound to stopped, Play sets it going forward or
 * backward, and Advance moves it one tick until a group that does not loop stops it.
 */
#include "module/graphics/NAniController.h"
#include "module/graphics/NAnimManager.h"
#include "tools/content/NaniWrite.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Frame i shows image 10 + i, so a frame is known by its image index.
NaniSet TimingSet()
{
    NaniSet s;
    for (int i = 0; i < 3; ++i) {
        NaniFrame f;
        f.image = 10 + i;
        // The right edge differs too: 8, 16 and 24 for frames 0 to 2.
        f.right = 8 * (i + 1), f.bottom = 4;
        s.frames.push_back(f);
    }
    // Only frame 1 has boxes, so a box lookup also tells whether that frame is the current one.
    s.frames[1].lists = {{"ATCK", {{1, 2, 3, 4}}}, {"DAMG", {{0, 0, 8, 8}, {2, 2, 4, 4}}}};
    // Each group is a loop word and its keys, each key a frame index and a duration in ticks. The
    // length is the sum of the durations: {0, 2}, {1, 3} gives 5, with frame 0 on ticks 0 and 1
    // and frame 1 on ticks 2 to 4.
    s.groups = {
        {1, {{0, 2}, {1, 3}}},  // 0: loops, length 5
        {0, {{0, 2}, {1, 3}}},  // 1: plays once, length 5
        {1, {{0, 0}, {2, 3}}},  // 2: a first key of no ticks
        {0, {{0, 8}}},          // 3: length 8
        {1, {{1, 2}}},          // 4: length 2
        {1, {{0, 0}, {1, 0}}},  // 5: keys of no ticks
        {1, {}},                // 6: no keys
    };
    return s;
}

// Owns the manager that the controllers of a test point into. Init runs before any Load because
// Find answers nothing without it and because Init destroys the sets already loaded. As a member,
// the manager outlives the controllers local to a test body.
class AniControllerTest : public testing::Test {
protected:
    void SetUp() override { anims.Init(); }

    // A name can be loaded once per test, since the manager refuses a second set under the same
    // name. The ASSERT leaves only this helper, not the test that called it.
    void Load(const char* name, const NaniSet& set)
    {
        const std::vector<uint8_t> file = WriteNani(set);
        ASSERT_TRUE(anims.Load(0, name, file.data(), static_cast<int>(file.size())));
    }

    // Loads the set as "SET" and returns a controller bound to it, so a test can call it once. It
    // uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value.
    NAniController Bound(const NaniSet& set = TimingSet())
    {
        Load("SET", set);
        NAniController c;
        EXPECT_TRUE(c.Bind(&anims, "SET"));
        return c;
    }

    NAnimManager anims;
};

// Image index of the current frame, -1 without one.
int Image(const NAniController& c)
{
    return c.GetFrame() ? c.GetFrame()->imageIndex : -1;
}

// What a controller shows after one step. An image of -1 means no frame; the states are written as
// numbers: 1 forward, 2 backward, 3 stopped.
struct Step {
    int tick, key, image, state;
};

// After each expected step but the first (the state Play left), one Advance.
void ExpectSteps(NAniController& c, const std::vector<Step>& steps)
{
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i > 0) {
            // The value Advance returns must agree with the state GetState reports afterwards.
            EXPECT_EQ(c.Advance(), steps[i].state) << "step " << i;
        }
        EXPECT_EQ(c.GetTick(), steps[i].tick) << "step " << i;
        EXPECT_EQ(c.GetKeyIndex(), steps[i].key) << "step " << i;
        EXPECT_EQ(Image(c), steps[i].image) << "step " << i;
        EXPECT_EQ(c.GetState(), steps[i].state) << "step " << i;
    }
}

}  // namespace

TEST(AniController, ConstructedUnbound)
{
    NAniController c;
    EXPECT_TRUE(c.GetName().empty());
    EXPECT_EQ(c.GetSet(), nullptr);
    EXPECT_EQ(c.GetFrame(), nullptr);
    EXPECT_EQ(c.GetGroupIndex(), 0);
    EXPECT_EQ(c.GetKeyIndex(), 0);
    EXPECT_EQ(c.GetTick(), 0);
    EXPECT_EQ(c.GetState(), kAniUnbound);
    EXPECT_EQ(c.Advance(), kAniUnbound);
    EXPECT_EQ(c.GetBoxList("ATCK"), nullptr);
}

TEST_F(AniControllerTest, BindRewindsToGroupZeroStopped)
{
    NAniController c = Bound();
    EXPECT_EQ(c.GetName(), "SET");
    EXPECT_EQ(c.GetSet(), anims.Find("SET"));
    EXPECT_EQ(c.GetGroupIndex(), 0);
    EXPECT_EQ(c.GetTick(), 0);
    EXPECT_EQ(c.GetKeyIndex(), 0);
    EXPECT_EQ(Image(c), 10);
    EXPECT_TRUE(c.IsStopped());
    // Advance does not move a stopped controller: only Play sets it going.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(c.Advance(), kAniStopped);
    EXPECT_EQ(c.GetTick(), 0);
}

TEST_F(AniControllerTest, LoopingForwardWrapsInOneStep)
{
    NAniController c = Bound();
    ASSERT_TRUE(c.Play(0, true, false));
    // The length is 5, so the ticks are 0 to 4. The fifth Advance goes from 4 straight to 0, with
    // no extra step on a tick 5.
    ExpectSteps(c, {{0, 0, 10, 1}, {1, 0, 10, 1}, {2, 1, 11, 1}, {3, 1, 11, 1}, {4, 1, 11, 1},
                    {0, 0, 10, 1}, {1, 0, 10, 1}, {2, 1, 11, 1}});
}

TEST_F(AniControllerTest, PlayingOnceStopsOnTheLastTick)
{
    NAniController c = Bound();
    ASSERT_TRUE(c.Play(1, true, false));
    // Four calls of Advance reach tick 4. The fifth finds no further tick, so it keeps tick 4 and
    // key 1 and changes only the state. The last frame therefore stays visible after the end.
    ExpectSteps(c, {{0, 0, 10, 1}, {1, 0, 10, 1}, {2, 1, 11, 1}, {3, 1, 11, 1}, {4, 1, 11, 1},
                    {4, 1, 11, 3}, {4, 1, 11, 3}, {4, 1, 11, 3}});
    EXPECT_TRUE(c.IsStopped());
}

TEST_F(AniControllerTest, BackwardStartsOnTheLastTick)
{
    NAniController c = Bound();
    ASSERT_TRUE(c.Play(0, true, true));
    // Backward play starts on length - 1, here 5 - 1 = 4, and a looping group goes from tick 0
    // back to 4.
    ExpectSteps(c, {{4, 1, 11, 2}, {3, 1, 11, 2}, {2, 1, 11, 2}, {1, 0, 10, 2}, {0, 0, 10, 2},
                    {4, 1, 11, 2}, {3, 1, 11, 2}});
    ASSERT_TRUE(c.Play(1, true, true));
    // Group 1 does not loop, so backward play ends on tick 0, the mirror of forward play ending on
    // tick 4.
    ExpectSteps(c, {{4, 1, 11, 2}, {3, 1, 11, 2}, {2, 1, 11, 2}, {1, 0, 10, 2}, {0, 0, 10, 2},
                    {0, 0, 10, 3}, {0, 0, 10, 3}});
}

TEST_F(AniControllerTest, KeysOfNoTicksAreNeverShownByPlay)
{
    NAniController c = Bound();
    ASSERT_TRUE(c.Play(2, true, false));
    // Key 0 lasts 0 ticks and covers none, so key 1 covers ticks 0 to 2 of the 3 ticks, in both
    // directions.
    ExpectSteps(c, {{0, 1, 12, 1}, {1, 1, 12, 1}, {2, 1, 12, 1}, {0, 1, 12, 1}});
    ASSERT_TRUE(c.Play(2, true, true));
    ExpectSteps(c, {{2, 1, 12, 2}, {1, 1, 12, 2}, {0, 1, 12, 2}, {2, 1, 12, 2}});

    // Only a rewind points at a first key whatever its duration.
    NaniSet s = TimingSet();
    // Bind rewinds onto key 0 directly and shows frame 2, image 12. Play looks up the key covering
    // tick 0, skips the key of no ticks and shows frame 1, image 11.
    s.groups[0] = {1, {{2, 0}, {1, 3}}};
    Load("ZERO", s);
    NAniController z;
    ASSERT_TRUE(z.Bind(&anims, "ZERO"));
    EXPECT_EQ(Image(z), 12);
    EXPECT_EQ(z.GetKeyIndex(), 0);
    ASSERT_TRUE(z.Play(0, true, false));
    EXPECT_EQ(Image(z), 11);
    EXPECT_EQ(z.GetKeyIndex(), 1);
}

TEST_F(AniControllerTest, PlayWithoutRestartKeepsThePhaseWhenItFits)
{
    NAniController c = Bound();
    ASSERT_TRUE(c.Play(0, true, false));
    // Three steps leave the controller on tick 3 of 5, a phase that fits a group of length 8 but
    // not one of length 2.
    for (int i = 0; i < 3; ++i)
        c.Advance();
    ASSERT_EQ(c.GetTick(), 3);
    ASSERT_TRUE(c.Play(3, false, false));  // length 8: tick 3 stays
    EXPECT_EQ(c.GetGroupIndex(), 3);
    EXPECT_EQ(c.GetTick(), 3);
    EXPECT_EQ(Image(c), 10);
    EXPECT_EQ(c.GetState(), kAniForward);
    // A phase that no longer fits falls back to tick 0 even when playing backward; only a restart
    // begins on the last tick.
    ASSERT_TRUE(c.Play(4, false, true));  // length 2: back to tick 0
    EXPECT_EQ(c.GetTick(), 0);
    EXPECT_EQ(Image(c), 11);
    EXPECT_EQ(c.GetState(), kAniBackward);
}

TEST_F(AniControllerTest, PlayAfterStopStartsAgain)
{
    NAniController c = Bound();
    ASSERT_TRUE(c.Play(1, true, false));
    // Four steps reach tick 4, the fifth stops the controller and the sixth changes nothing.
    for (int i = 0; i < 6; ++i)
        c.Advance();
    ASSERT_TRUE(c.IsStopped());
    ASSERT_TRUE(c.Play(1, true, false));
    EXPECT_EQ(c.GetTick(), 0);
    EXPECT_EQ(c.GetState(), kAniForward);
    EXPECT_EQ(c.Advance(), kAniForward);
}

TEST_F(AniControllerTest, FailedPlayRewinds)
{
    NAniController c = Bound();
    for (int group : {7, -1, 5, 6}) {  // the group count, below 0, keys of 0 ticks, no keys
        // Group 4 is played one tick in first, so group, tick, image and state all differ from the
        // rewound ones. Without this, a failed Play that did nothing could pass.
        ASSERT_TRUE(c.Play(4, true, false));
        c.Advance();
        EXPECT_FALSE(c.Play(group, true, false)) << group;
        EXPECT_EQ(c.GetGroupIndex(), 0) << group;
        EXPECT_EQ(c.GetTick(), 0) << group;
        EXPECT_EQ(c.GetKeyIndex(), 0) << group;
        EXPECT_EQ(Image(c), 10) << group;
        EXPECT_EQ(c.GetState(), kAniStopped) << group;
        EXPECT_EQ(c.Advance(), kAniStopped) << group;
    }
}

TEST_F(AniControllerTest, SeekMovesWithinTheGroupAndKeepsTheState)
{
    NAniController c = Bound();
    ASSERT_TRUE(c.Play(0, true, false));
    // An offset from the end counts from the length, so -1 is the last tick, 5 - 1 = 4, and 0
    // already lies outside.
    EXPECT_TRUE(c.Seek(kAniSeekEnd, -1));
    EXPECT_EQ(c.GetTick(), 4);
    EXPECT_EQ(Image(c), 11);
    EXPECT_EQ(c.GetState(), kAniForward);
    EXPECT_TRUE(c.Seek(kAniSeekStart, 0));
    EXPECT_EQ(c.GetTick(), 0);
    EXPECT_EQ(c.GetKeyIndex(), 0);
    EXPECT_TRUE(c.Seek(kAniSeekCurrent, 1));
    EXPECT_EQ(c.GetTick(), 1);
    EXPECT_TRUE(c.Seek(kAniSeekCurrent, 1));
    EXPECT_EQ(c.GetTick(), 2);
    EXPECT_EQ(c.GetKeyIndex(), 1);
    EXPECT_TRUE(c.Seek(5, 3));  // an unknown origin means tick 0
    EXPECT_EQ(c.GetTick(), 0);
    EXPECT_EQ(c.GetState(), kAniForward);

    ASSERT_TRUE(c.Seek(kAniSeekStart, 3));
    // Origins 0, 1 and 2 are start, end and current. From tick 3 of a group of length 5 each pair
    // lands just outside, on 5 or on -1: {2, 2} gives 3 + 2 = 5 and {1, -6} gives 5 - 6 = -1. A
    // refused Seek must leave tick, key and state alone.
    const std::vector<std::pair<int, int>> outside = {{0, 5}, {0, -1}, {1, 0}, {1, -6}, {2, 2}, {2, -4}};
    for (const auto& [origin, offset] : outside) {
        EXPECT_FALSE(c.Seek(origin, offset)) << origin << " " << offset;
        EXPECT_EQ(c.GetTick(), 3);
        EXPECT_EQ(c.GetKeyIndex(), 1);
        EXPECT_EQ(c.GetState(), kAniForward);
    }
    // 3 + 0x7FFFFFFF does not fit in 32 signed bits, so a wrapped sum must not pass for a valid
    // tick.
    EXPECT_FALSE(c.Seek(kAniSeekCurrent, 0x7FFFFFFF));  // no overflow
    // The smallest int is written as a difference because the literal 0x80000000 would be
    // unsigned.
    EXPECT_FALSE(c.Seek(kAniSeekEnd, -0x7FFFFFFF - 1));

    // A stopped controller stays stopped, showing the tick it moved to.
    ASSERT_TRUE(c.Play(1, true, false));
    // Four steps to tick 4 and a fifth that stops.
    for (int i = 0; i < 5; ++i)
        c.Advance();
    ASSERT_TRUE(c.IsStopped());
    EXPECT_TRUE(c.Seek(kAniSeekStart, 0));
    EXPECT_EQ(c.GetTick(), 0);
    EXPECT_EQ(Image(c), 10);
    EXPECT_EQ(c.GetState(), kAniStopped);
    EXPECT_EQ(c.Advance(), kAniStopped);
    EXPECT_EQ(c.GetTick(), 0);
}

TEST_F(AniControllerTest, BindFailuresLeaveItUnbound)
{
    NAniController c;
    // Without a manager the name stays empty, while a name that is merely not found is kept, as
    // the check on "not loaded" below shows.
    EXPECT_FALSE(c.Bind(nullptr, "SET"));
    EXPECT_TRUE(c.GetName().empty());
    EXPECT_FALSE(c.Bind(&anims, nullptr));
    EXPECT_FALSE(c.Bind(&anims, "not loaded"));
    EXPECT_EQ(c.GetName(), "not loaded");
    EXPECT_EQ(c.GetSet(), nullptr);
    EXPECT_EQ(c.GetState(), kAniUnbound);
    EXPECT_EQ(c.Advance(), kAniUnbound);

    // A set without groups loads, but Bind refuses it because there is no group 0 to rewind to.
    Load("NO_GROUPS", NaniSet{});
    EXPECT_FALSE(c.Bind(&anims, "NO_GROUPS"));
    EXPECT_EQ(c.GetSet(), nullptr);
    EXPECT_EQ(c.Advance(), kAniUnbound);

    Load("SET", TimingSet());
    // Load works without Init, so the set is really stored here; Bind fails because it cannot be
    // found.
    NAnimManager early;  // not initialised: Find answers nothing
    const std::vector<uint8_t> file = WriteNani(TimingSet());
    ASSERT_TRUE(early.Load(0, "SET", file.data(), static_cast<int>(file.size())));
    EXPECT_FALSE(c.Bind(&early, "SET"));
    EXPECT_EQ(c.GetState(), kAniUnbound);

    // A failed Bind also undoes an earlier binding.
    ASSERT_TRUE(c.Bind(&anims, "SET"));
    ASSERT_TRUE(c.Play(0, true, false));
    // The controller was playing, so set, frame and tick all have to be cleared. Keeping the old
    // set would let Advance go on with the earlier animation.
    EXPECT_FALSE(c.Bind(&anims, "other"));
    EXPECT_EQ(c.GetSet(), nullptr);
    EXPECT_EQ(c.GetFrame(), nullptr);
    EXPECT_EQ(c.GetTick(), 0);
    EXPECT_EQ(c.Advance(), kAniUnbound);
}

TEST_F(AniControllerTest, UnboundControllerIgnoresPlaySeekAndRewind)
{
    NAniController c;
    EXPECT_FALSE(c.Play(0, true, false));
    EXPECT_FALSE(c.Seek(kAniSeekStart, 0));
    // Rewind on an unbound controller must not turn it into a stopped one.
    c.Rewind();
    EXPECT_EQ(c.GetState(), kAniUnbound);
    EXPECT_EQ(c.GetFrame(), nullptr);
    EXPECT_EQ(c.Advance(), kAniUnbound);
}

TEST_F(AniControllerTest, GroupsOfNoTicksBindButDoNotPlay)
{
    NaniSet s = TimingSet();
    // Bind asks only that a group exists, not that it can be played. Group 0 has a key of no
    // ticks, whose frame the rewind still shows; group 1 has no keys.
    s.groups = {{1, {{0, 0}}}, {0, {}}};
    NAniController c = Bound(s);
    EXPECT_EQ(Image(c), 10);
    EXPECT_FALSE(c.Play(0, true, false));
    EXPECT_FALSE(c.Play(1, true, false));
    // With a length of 0 even tick 0 lies outside the group.
    EXPECT_FALSE(c.Seek(kAniSeekStart, 0));
    EXPECT_EQ(c.Advance(), kAniStopped);
}

TEST_F(AniControllerTest, CopiesPlayOnIndependently)
{
    NAniController a = Bound();
    ASSERT_TRUE(a.Play(0, true, false));
    a.Advance();
    a.Advance();
    // A copy shares the set and its frames by pointer but has its own tick, key and state, so each
    // controller advances without moving the other.
    NAniController b(a);
    EXPECT_EQ(b.GetName(), "SET");
    EXPECT_EQ(b.GetSet(), a.GetSet());
    EXPECT_EQ(b.GetFrame(), a.GetFrame());
    EXPECT_EQ(b.GetTick(), 2);
    EXPECT_EQ(b.GetKeyIndex(), 1);
    EXPECT_EQ(b.GetState(), kAniForward);
    b.Advance();
    b.Advance();
    EXPECT_EQ(b.GetTick(), 4);
    EXPECT_EQ(a.GetTick(), 2);
    a.Advance();
    EXPECT_EQ(a.GetTick(), 3);
    EXPECT_EQ(b.GetTick(), 4);

    NAniController assigned;
    assigned = b;
    // The assigned copy starts from b's tick 4, the last of group 0, so one step wraps it to 0
    // while b stays on 4.
    EXPECT_EQ(assigned.Advance(), kAniForward);
    EXPECT_EQ(assigned.GetTick(), 0);
    EXPECT_EQ(b.GetTick(), 4);
}

TEST_F(AniControllerTest, ClearUnbinds)
{
    NAniController c = Bound();
    ASSERT_TRUE(c.Play(4, true, false));
    // Clear goes further than Rewind: it drops name and set as well, so the controller must be
    // bound again before it can play.
    c.Clear();
    EXPECT_TRUE(c.GetName().empty());
    EXPECT_EQ(c.GetSet(), nullptr);
    EXPECT_EQ(c.GetFrame(), nullptr);
    EXPECT_EQ(c.GetGroupIndex(), 0);
    EXPECT_EQ(c.GetKeyIndex(), 0);
    EXPECT_EQ(c.GetTick(), 0);
    EXPECT_EQ(c.GetState(), kAniUnbound);
    EXPECT_EQ(c.Advance(), kAniUnbound);
}

TEST_F(AniControllerTest, BoxListsFollowTheCurrentFrame)
{
    NAniController c = Bound();
    ASSERT_TRUE(c.Play(0, true, false));
    EXPECT_EQ(c.GetBoxList("ATCK"), nullptr);  // frame 0 has no boxes
    // Two steps reach tick 2, the first tick of key 1 and so of frame 1, which holds the box
    // lists.
    c.Advance();
    c.Advance();
    const NAniBoxListType* atck = c.GetBoxList("ATCK");
    ASSERT_NE(atck, nullptr);
    EXPECT_EQ(atck->boxCount, 1);
    EXPECT_EQ(atck->boxes[0].right, 3);
    ASSERT_NE(c.GetBoxList("DAMG"), nullptr);
    EXPECT_EQ(c.GetBoxList("DAMG")->boxCount, 2);
    // A tag the frame lacks and a null tag both give null.
    EXPECT_EQ(c.GetBoxList("HEAD"), nullptr);
    EXPECT_EQ(c.GetBoxList(nullptr), nullptr);
    EXPECT_EQ(c.GetFrame()->rect.right, 16);
}

// ApplyTick looks up the controller's present tick in the group it is given, which need not be the
// group being played. It selects the key covering that tick, or returns false and leaves key and
// frame as they were.
TEST_F(AniControllerTest, ApplyTickPicksTheCoveringKey)
{
    NAniController c = Bound();
    const NAniGroupCtrlType& set = *c.GetSet();
    ASSERT_TRUE(c.Play(3, true, false));
    c.Advance();
    c.Advance();  // tick 2
    // In group 0 key 0 covers ticks 0 and 1, key 1 ticks 2 to 4.
    EXPECT_TRUE(c.ApplyTick(set.groups[0], set));  // 2 lies in key 1 of group 0
    EXPECT_EQ(c.GetKeyIndex(), 1);
    EXPECT_EQ(Image(c), 11);
    EXPECT_FALSE(c.ApplyTick(set.groups[6], set));  // no keys
    // Group 4 has length 2 and covers only ticks 0 and 1.
    EXPECT_FALSE(c.ApplyTick(set.groups[4], set));  // tick 2 is past its length
    EXPECT_EQ(c.GetKeyIndex(), 1);
    EXPECT_EQ(Image(c), 11);
}

// Issue 5: a key whose frame index lies outside the frame array, or a group 0 without
// keys, leaves the controller with no frame instead of a pointer past the set's frames.
TEST_F(AniControllerTest, KeyPastTheFrameArrayGivesNoFrame)
{
    NaniSet s = TimingSet();
    // The durations 2, 2, 1 and 1 give length 6. Only key 1 names an existing frame; the others
    // lie just past the array, below it and far beyond it.
    s.groups = {{1, {{3, 2}, {1, 2}, {-1, 1}, {0x7FFFFFFF, 1}}}};  // 3 is the frame count
    NAniController c = Bound(s);
    EXPECT_EQ(c.GetFrame(), nullptr);  // rewound onto key 0
    EXPECT_EQ(c.GetBoxList("ATCK"), nullptr);
    ASSERT_TRUE(c.Play(0, true, false));
    // Keys without a frame still take their ticks: image -1 on ticks 0, 1, 4 and 5, and play
    // neither stops nor skips them.
    ExpectSteps(c, {{0, 0, -1, 1}, {1, 0, -1, 1}, {2, 1, 11, 1}, {3, 1, 11, 1}, {4, 2, -1, 1},
                    {5, 3, -1, 1}, {0, 0, -1, 1}});
    EXPECT_EQ(c.GetBoxList("DAMG"), nullptr);
    // Tick 2 belongs to key 1, so the frame and its boxes come back: a missing frame is no lasting
    // state.
    EXPECT_TRUE(c.Seek(kAniSeekStart, 2));
    EXPECT_NE(c.GetBoxList("DAMG"), nullptr);
}

TEST_F(AniControllerTest, GroupZeroWithoutKeysGivesNoFrame)
{
    NaniSet s = TimingSet();
    s.groups = {{1, {}}, {0, {{2, 2}}}};
    NAniController c = Bound(s);
    EXPECT_EQ(c.GetFrame(), nullptr);
    EXPECT_EQ(c.GetKeyIndex(), 0);
    EXPECT_EQ(c.Advance(), kAniStopped);
    // Group 0 without keys does not keep the other groups from playing.
    ASSERT_TRUE(c.Play(1, true, false));
    EXPECT_EQ(Image(c), 12);
    EXPECT_FALSE(c.Play(0, true, false));  // no ticks: rewound, and again no frame
    EXPECT_EQ(c.GetFrame(), nullptr);
    EXPECT_EQ(c.GetState(), kAniStopped);
}

TEST_F(AniControllerTest, SetWithoutFramesPlaysWithoutAFrame)
{
    NaniSet s;
    s.groups = {{0, {{0, 1}, {1, 1}}}};
    NAniController c = Bound(s);
    EXPECT_EQ(c.GetFrame(), nullptr);
    ASSERT_TRUE(c.Play(0, true, false));
    // Timing comes from the keys alone: two ticks, then the stop on the last one, without a frame
    // throughout.
    ExpectSteps(c, {{0, 0, -1, 1}, {1, 1, -1, 1}, {1, 1, -1, 3}});
}

TEST_F(AniControllerTest, VersionTwoFramesCarryTheirCell)
{
    NaniSet s = TimingSet();
    s.version = 2;
    s.cellWidth = 64;
    s.cellHeight = 96;
    NAniController c = Bound(s);
    ASSERT_TRUE(c.Play(2, true, false));
    // Group 2 shows frame 2. In version 2 a frame's image is its own index, so this is 2 and not
    // the 12 given to the writer, and the rectangle is the whole cell.
    EXPECT_EQ(Image(c), 2);
    EXPECT_EQ(c.GetFrame()->rect.right, 64);
    EXPECT_EQ(c.GetFrame()->rect.bottom, 96);
}
