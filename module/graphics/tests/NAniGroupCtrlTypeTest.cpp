/*
 * Checks ReadNaniSet and the lookups of the set it fills. A NaniSet is encoded by WriteNani,
 * sometimes damaged or cut, and read from a heap copy of exact size that is freed before the set
 * is looked at. A good file must give back its frames, box lists and groups; a bad one must fail
 * and leave the set as if never filled. Indices that name no frame are accepted by the reader and
 * answered with null by the lookups.
 */
#include "module/graphics/NAniGroupCtrlType.h"
#include "tools/content/NaniWrite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Overwrites four bytes at a given offset, lowest byte first, the order in which the reader takes
// its numbers. The caller must keep at + 3 inside the file.
void Set32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Reads from a heap copy of exactly size bytes, so that the sanitizers see any read past it.
bool Read(NAniGroupCtrlType& set, const Bytes& file, size_t size, int flags = 7)
{
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    // An empty vector may have a null data pointer, which memcpy must not get even for 0 bytes.
    if (size)
        std::memcpy(copy, file.data(), size);
    const bool ok = ReadNaniSet(set, flags, copy, size);
    // Freed before the caller inspects the set, so a set that still pointed into the file would
    // show up under the sanitizers.
    std::free(copy);
    return ok;
}

bool Read(NAniGroupCtrlType& set, const Bytes& file)
{
    return Read(set, file, file.size());
}

// Covers the special cases of the format: an empty list under an empty tag between two others, a
// tag of two characters, one tag used twice in a frame, a frame without lists, a key of no ticks,
// a loop word of 2 and a group without keys. Group 0 has length 4 + 0 + 6 = 10.
NaniSet SampleSet(int version)
{
    NaniSet s;
    s.version = version;
    s.cellWidth = 64;
    s.cellHeight = 96;
    NaniFrame a;
    a.image = 2;
    a.left = 1, a.top = 2, a.right = 33, a.bottom = 44;
    a.lists = {{"ATCK", {{1, 2, 3, 4}, {-5, -6, 7, 8}}}, {"", {}}, {"DAMG", {{0, 0, 30, 40}}}};
    NaniFrame b;
    b.image = 5;
    b.right = 10, b.bottom = 20;
    b.lists = {{"HD", {{9, 9, 9, 9}}}, {"ATCK", {{1, 1, 1, 1}}}, {"ATCK", {{2, 2, 2, 2}}}};
    NaniFrame c;
    s.frames = {a, b, c};
    s.groups = {{1, {{0, 4}, {1, 0}, {2, 6}}}, {0, {{2, 1}}}, {2, {}}};
    return s;
}

}  // namespace

TEST(NaniSet, VersionOneReadsBackFramesBoxesAndGroups)
{
    NAniGroupCtrlType set;
    ASSERT_TRUE(Read(set, WriteNani(SampleSet(1))));
    EXPECT_EQ(set.version, 1);
    EXPECT_EQ(set.flags, 7);
    ASSERT_EQ(set.frameCount, 3);
    ASSERT_EQ(set.frames.size(), 3u);
    const NAniFrameType& a = set.frames[0];
    EXPECT_EQ(a.imageIndex, 2);
    EXPECT_EQ(a.rect.left, 1);
    EXPECT_EQ(a.rect.top, 2);
    EXPECT_EQ(a.rect.right, 33);
    EXPECT_EQ(a.rect.bottom, 44);
    const NAniBoxListType* atck = a.FindBoxList("ATCK");
    ASSERT_NE(atck, nullptr);
    ASSERT_EQ(atck->boxCount, 2);
    EXPECT_EQ(atck->boxes[1].left, -5);
    EXPECT_EQ(atck->boxes[1].bottom, 8);
    ASSERT_NE(a.FindBoxList("DAMG"), nullptr);  // found past the empty list
    EXPECT_EQ(a.FindBoxList("DAMG")->boxes[0].right, 30);
    ASSERT_NE(a.FindBoxList(""), nullptr);  // the empty list sits under the empty tag
    EXPECT_EQ(a.FindBoxList("")->boxCount, 0);
    EXPECT_EQ(set.frames[1].imageIndex, 5);
    ASSERT_NE(set.frames[1].FindBoxList("HD"), nullptr);  // two characters and two NULs
    EXPECT_EQ(set.frames[1].FindBoxList("ATCK")->boxes[0].left, 1);  // the first of two wins
    EXPECT_TRUE(set.frames[2].boxLists.empty());

    ASSERT_EQ(set.groupCount, 3);
    EXPECT_TRUE(set.groups[0].loop);
    EXPECT_EQ(set.groups[0].keyCount, 3);
    EXPECT_EQ(set.groups[0].length, 10);
    EXPECT_EQ(set.groups[0].keys[2].frameIndex, 2);
    EXPECT_EQ(set.groups[0].keys[2].duration, 6);
    EXPECT_FALSE(set.groups[1].loop);
    EXPECT_TRUE(set.groups[2].loop);  // a loop word of 2 loops like 1
    EXPECT_EQ(set.groups[2].keyCount, 0);
    EXPECT_EQ(set.groups[2].length, 0);
}

TEST(NaniSet, VersionTwoFramesAreWholeCells)
{
    NAniGroupCtrlType set;
    ASSERT_TRUE(Read(set, WriteNani(SampleSet(2))));
    EXPECT_EQ(set.version, 2);
    ASSERT_EQ(set.frames.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The images 2 and 5 and the rectangles of the sample do not survive in version 2: the
        // image is the frame's position and the rectangle runs from 0, 0 to the cell size.
        EXPECT_EQ(set.frames[i].imageIndex, i);
        EXPECT_EQ(set.frames[i].rect.left, 0);
        EXPECT_EQ(set.frames[i].rect.top, 0);
        EXPECT_EQ(set.frames[i].rect.right, 64);
        EXPECT_EQ(set.frames[i].rect.bottom, 96);
    }
    // Box lists and groups are read the same way in both versions.
    EXPECT_EQ(set.frames[0].FindBoxList("ATCK")->boxCount, 2);
    EXPECT_EQ(set.groups[0].length, 10);
}

TEST(NaniSet, SmallestFileHasNoFramesAndNoGroups)
{
    const Bytes file = WriteNani(NaniSet{});
    // Four words: magic, version, a frame count of 0 and a group count of 0.
    ASSERT_EQ(file.size(), 16u);
    NAniGroupCtrlType set;
    ASSERT_TRUE(Read(set, file));
    EXPECT_EQ(set.frameCount, 0);
    EXPECT_EQ(set.groupCount, 0);
    EXPECT_EQ(set.FirstFrameOf(0), nullptr);
}

TEST(NaniSet, KeysNamingNoFrameGiveNoFrame)
{
    NaniSet s = SampleSet(1);
    // The first key of group 1 names frame 3 of 3. FirstFrameOf looks at that key alone and does
    // not search on to key 2, which names a real frame.
    s.groups = {{0, {}}, {1, {{3, 2}, {-1, 2}, {1, 2}}}};
    NAniGroupCtrlType set;
    ASSERT_TRUE(Read(set, WriteNani(s)));
    EXPECT_EQ(set.FirstFrameOf(0), nullptr);  // group 0 without keys
    EXPECT_EQ(set.FirstFrameOf(1), nullptr);  // frame index = frame count
    // There is no group 2; asking for it gives null as well.
    EXPECT_EQ(set.FirstFrameOf(2), nullptr);
    EXPECT_EQ(set.FrameAt(set.groups[1].keys[1].frameIndex), nullptr);
    EXPECT_EQ(set.FrameAt(set.groups[1].keys[2].frameIndex), &set.frames[1]);
}

TEST(NaniSet, RejectsDamagedFiles)
{
    // Offsets into the version-1 sample: frame count at 8, first frame at 12, its list count at 32.
    const Bytes good = WriteNani(SampleSet(1));
    const size_t groupCountAt = good.size() - 4 - (8 + 3 * 8) - (8 + 8) - 8;
    // The groups end the file, so the group count is found from the back: each group takes 8 bytes
    // and each key 8 more, which gives 60 bytes with the count itself. Some counts are chosen to
    // wrap in 32 bits: a box takes 16 bytes, so 0x10000001 boxes would come to 0x100000010 bytes,
    // cut to 16, which would seem to fit.
    const struct {
        const char* name;
        std::function<void(Bytes&)> spoil;
    } cases[] = {
        {"first magic byte", [](Bytes& b) { b[0] = 'M'; }},
        {"last magic byte", [](Bytes& b) { b[3] = 'i'; }},
        {"version 0", [](Bytes& b) { Set32(b, 4, 0); }},
        {"version 3", [](Bytes& b) { Set32(b, 4, 3); }},
        {"frame count beyond the file", [](Bytes& b) { Set32(b, 8, 0x7FFFFFFF); }},
        {"frame count of a few more", [](Bytes& b) { Set32(b, 8, 9); }},
        {"list count beyond the file", [](Bytes& b) { Set32(b, 32, 0x40000000); }},
        {"box count beyond the file", [](Bytes& b) { Set32(b, 36, 0x10000000); }},
        {"box count wrapping to bytes", [](Bytes& b) { Set32(b, 36, 0x10000001); }},
        {"group count beyond the file", [=](Bytes& b) { Set32(b, groupCountAt, 0x7FFFFFFF); }},
        {"key count beyond the file", [=](Bytes& b) { Set32(b, groupCountAt + 4, 0x20000000); }},
        {"cut before the groups", [=](Bytes& b) { b.resize(groupCountAt); }},
    };
    for (const auto& c : cases) {
        Bytes file = good;
        c.spoil(file);
        NAniGroupCtrlType set;
        EXPECT_FALSE(Read(set, file)) << c.name;
        // A failed read must leave no half-filled set: arrays empty, version 0 and flags -1, even
        // when the damage comes after frames that were read well.
        EXPECT_TRUE(set.frames.empty() && set.groups.empty()) << c.name;
        EXPECT_EQ(set.version, 0) << c.name;
        EXPECT_EQ(set.flags, -1) << c.name;
    }
}

TEST(NaniSet, EveryTruncationFails)
{
    for (int version : {1, 2}) {
        const Bytes file = WriteNani(SampleSet(version));
        // One set serves all the failing reads and the final good one, so earlier failures must
        // not disturb a later read.
        NAniGroupCtrlType set;
        for (size_t size = 0; size < file.size(); ++size)
            ASSERT_FALSE(Read(set, file, size)) << version << ": " << size;
        Bytes longer = file;
        longer.resize(file.size() + 5, 0xEE);  // trailing bytes are ignored
        EXPECT_TRUE(Read(set, longer));
    }
}
