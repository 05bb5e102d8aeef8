/*
 * Checks how NAnimManager stores, finds and destroys animation sets by name. Sample sets are
 * encoded by WriteNani and handed over either bare through Load or inside a compressed or plain
 * container through LoadEntry, in one test by way of an archive built in memory. The manager keeps
 * its own data, so the source bytes are freed or closed before the sets are looked at. Find and
 * Unload work only after Init, which also empties the manager, so Init comes before the first Load
 * in normal use.
 */
#include "module/graphics/NAnimManager.h"
#include "module/core/NArchive.h"
#include "tools/content/ArchiveWrite.h"
#include "tools/content/NaniWrite.h"
#include "tools/ncmpenc/NcmpEncode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the value lowest byte first, as the file holds its numbers; the tests use it to spoil the
// version word at offset 4.
void Set32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Loads from a heap copy that is freed at once, so that the sanitizers catch a set
// that kept pointers into the caller's bytes, or read past them.
bool LoadCopy(NAnimManager& anims, const char* name, const Bytes& file, int flags = 0)
{
    // One byte is allocated for an empty file because malloc(0) may return null, and that case
    // should test the size of 0 rather than a null pointer.
    unsigned char* copy = static_cast<unsigned char*>(std::malloc(file.empty() ? 1 : file.size()));
    if (!file.empty())
        std::memcpy(copy, file.data(), file.size());
    const bool ok = anims.Load(flags, name, copy, static_cast<int>(file.size()));
    std::free(copy);
    return ok;
}

// Three frames and two groups. Version 1 keeps images 4 and 6 and the rectangles; version 2
// replaces them by the frame index and the 64 by 96 cell, which lets a test tell from the content
// which version it got. Group 0 has length 4 + 0 + 6 = 10.
NaniSet SampleSet(int version)
{
    NaniSet s;
    s.version = version;
    s.cellWidth = 64;
    s.cellHeight = 96;
    NaniFrame a;
    a.image = 4;
    a.left = 1, a.top = 2, a.right = 33, a.bottom = 44;
    a.lists = {{"ATCK", {{1, 2, 3, 4}}}, {"", {}}, {"DAMG", {{0, 0, 30, 40}}}};
    NaniFrame b;
    b.image = 6;
    s.frames = {a, b, NaniFrame{}};
    s.groups = {{1, {{0, 4}, {1, 0}, {2, 6}}}, {0, {{2, 1}}}};
    return s;
}

}  // namespace

TEST(AnimManager, StartsEmptyAndUninitialised)
{
    NAnimManager anims;
    EXPECT_FALSE(anims.IsInitialised());
    EXPECT_EQ(anims.GetCount(), 0u);
    EXPECT_TRUE(anims.Init());
    EXPECT_TRUE(anims.IsInitialised());
}

TEST(AnimManager, LoadedSetsAreFoundByNameWithTheirContent)
{
    NAnimManager anims;
    anims.Init();
    // The flags given to Load are kept on the set; 5 here and 0 for the second set show that each
    // has its own.
    ASSERT_TRUE(LoadCopy(anims, "ENE_NAIFU", WriteNani(SampleSet(1)), 5));
    ASSERT_TRUE(LoadCopy(anims, "ENE_DRAVOK_ATK", WriteNani(SampleSet(2))));
    EXPECT_EQ(anims.GetCount(), 2u);

    const NAniGroupCtrlType* one = anims.Find("ENE_NAIFU");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->version, 1);
    EXPECT_EQ(one->flags, 5);
    ASSERT_EQ(one->frames.size(), 3u);
    EXPECT_EQ(one->frames[0].imageIndex, 4);
    EXPECT_EQ(one->frames[0].rect.bottom, 44);
    ASSERT_NE(one->frames[0].FindBoxList("DAMG"), nullptr);
    EXPECT_EQ(one->frames[0].FindBoxList("DAMG")->boxes[0].right, 30);
    ASSERT_EQ(one->groups.size(), 2u);
    EXPECT_EQ(one->groups[0].length, 10);
    EXPECT_TRUE(one->groups[0].loop);

    const NAniGroupCtrlType* two = anims.Find("ENE_DRAVOK_ATK");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->version, 2);
    EXPECT_EQ(two->flags, 0);
    for (int i = 0; i < 3; ++i) {
        // Images 0, 1 and 2 come from the frames' positions, not from the 4 and 6 of the sample.
        EXPECT_EQ(two->frames[i].imageIndex, i);
        EXPECT_EQ(two->frames[i].rect.right, 64);
        EXPECT_EQ(two->frames[i].rect.bottom, 96);
    }
}

TEST(AnimManager, NamesAreExactAndCaseSensitive)
{
    NAnimManager anims;
    anims.Init();
    ASSERT_TRUE(LoadCopy(anims, "Fighter", WriteNani(SampleSet(1))));
    EXPECT_NE(anims.Find("Fighter"), nullptr);
    // Case, a missing last letter and a trailing space each make another name; an empty or null
    // name finds nothing.
    EXPECT_EQ(anims.Find("fighter"), nullptr);
    EXPECT_EQ(anims.Find("Fighte"), nullptr);
    EXPECT_EQ(anims.Find("Fighter "), nullptr);
    EXPECT_EQ(anims.Find(""), nullptr);
    EXPECT_EQ(anims.Find(nullptr), nullptr);
    // Names that differ only in case live side by side, and the two versions show that neither
    // replaced the other.
    ASSERT_TRUE(LoadCopy(anims, "fighter", WriteNani(SampleSet(2))));
    EXPECT_EQ(anims.Find("fighter")->version, 2);
    EXPECT_EQ(anims.Find("Fighter")->version, 1);
}

TEST(AnimManager, SecondLoadUnderANameKeepsTheFirstSet)
{
    NAnimManager anims;
    anims.Init();
    ASSERT_TRUE(LoadCopy(anims, "A", WriteNani(SampleSet(1))));
    const NAniGroupCtrlType* first = anims.Find("A");
    // The second load fails instead of replacing the set. Controllers hold pointers to loaded
    // sets, so the first one must keep its address and content.
    EXPECT_FALSE(LoadCopy(anims, "A", WriteNani(SampleSet(2))));
    EXPECT_EQ(anims.Find("A"), first);
    EXPECT_EQ(first->version, 1);
    EXPECT_EQ(anims.GetCount(), 1u);
}

TEST(AnimManager, FailedLoadsStoreNothing)
{
    const Bytes good = WriteNani(SampleSet(1));
    struct Case {
        const char* name;
        Bytes file;
    };
    std::vector<Case> cases;
    for (size_t i = 0; i < 4; ++i) {
        Bytes b = good;
        // Flips one bit in each of the four magic bytes in turn, so that a comparison of only some
        // of them would be caught.
        b[i] ^= 0x20;
        cases.push_back({"magic byte", b});
    }
    for (uint32_t version : {0u, 3u, 0xFFFFFFFFu}) {
        Bytes b = good;
        Set32(b, 4, version);
        cases.push_back({"version", b});
    }
    cases.push_back({"cut short", Bytes(good.begin(), good.end() - 1)});
    // Eight bytes hold the magic and the version, but neither count.
    cases.push_back({"header only", Bytes(good.begin(), good.begin() + 8)});
    cases.push_back({"empty", Bytes{}});

    NAnimManager anims;
    anims.Init();
    // A good set is loaded first, so that the count of 1 shows both that nothing was added and
    // that nothing was lost.
    ASSERT_TRUE(LoadCopy(anims, "kept", good));
    for (const Case& c : cases) {
        // The same name serves every case: a failed load must not reserve it.
        EXPECT_FALSE(LoadCopy(anims, "new", c.file)) << c.name;
        EXPECT_EQ(anims.Find("new"), nullptr) << c.name;
        EXPECT_EQ(anims.GetCount(), 1u) << c.name;
    }
    // A null name, null data and a negative size are each refused before anything is stored.
    EXPECT_FALSE(anims.Load(0, nullptr, good.data(), static_cast<int>(good.size())));
    EXPECT_FALSE(anims.Load(0, "new", nullptr, 16));
    EXPECT_FALSE(anims.Load(0, "new", good.data(), -1));
    EXPECT_EQ(anims.GetCount(), 1u);
    EXPECT_NE(anims.Find("kept"), nullptr);
}

TEST(AnimManager, SmallestFileLoadsWithoutFramesOrGroups)
{
    NAnimManager anims;
    anims.Init();
    const Bytes file = WriteNani(NaniSet{});
    ASSERT_EQ(file.size(), 16u);
    ASSERT_TRUE(LoadCopy(anims, "empty", file));
    EXPECT_TRUE(anims.Find("empty")->frames.empty());
    EXPECT_TRUE(anims.Find("empty")->groups.empty());
}

TEST(AnimManager, UnloadRemovesOneSetAndToleratesUnknownNames)
{
    NAnimManager anims;
    anims.Init();
    ASSERT_TRUE(LoadCopy(anims, "A", WriteNani(SampleSet(1))));
    ASSERT_TRUE(LoadCopy(anims, "B", WriteNani(SampleSet(1))));
    // Unloading a name that is not there counts as success, since the set is absent afterwards;
    // null is refused.
    EXPECT_TRUE(anims.Unload("never loaded"));
    EXPECT_EQ(anims.GetCount(), 2u);
    EXPECT_FALSE(anims.Unload(nullptr));
    EXPECT_TRUE(anims.Unload("A"));
    EXPECT_EQ(anims.Find("A"), nullptr);
    EXPECT_NE(anims.Find("B"), nullptr);
    EXPECT_TRUE(anims.Unload("A"));  // the second time is a name not loaded
    // Unload is the way to replace a set: once the old one is gone, the name accepts a new one,
    // here of version 2.
    ASSERT_TRUE(LoadCopy(anims, "A", WriteNani(SampleSet(2))));  // the name is free again
    EXPECT_EQ(anims.Find("A")->version, 2);
}

// Load stores a set without looking at the initialised flag, while Find and Unload refuse to work
// until it is set. Init then destroys what was loaded early, so such a set can never be reached by
// name.
TEST(AnimManager, SetsLoadedBeforeInitAreInvisibleAndInitDestroysThem)
{
    NAnimManager anims;
    ASSERT_TRUE(LoadCopy(anims, "early", WriteNani(SampleSet(1))));  // Load ignores the flag
    EXPECT_EQ(anims.GetCount(), 1u);
    EXPECT_EQ(anims.Find("early"), nullptr);
    // False here means not initialised, and the set is still counted below.
    EXPECT_FALSE(anims.Unload("early"));
    EXPECT_EQ(anims.GetCount(), 1u);
    anims.Init();
    EXPECT_EQ(anims.GetCount(), 0u);
    EXPECT_EQ(anims.Find("early"), nullptr);
}

TEST(AnimManager, UnloadAllAndClearKeepTheManagerInitialised)
{
    NAnimManager anims;
    anims.Init();
    ASSERT_TRUE(LoadCopy(anims, "A", WriteNani(SampleSet(1))));
    ASSERT_TRUE(LoadCopy(anims, "B", WriteNani(SampleSet(2))));
    // Both UnloadAll and Clear destroy the sets but leave the initialised flag, so loading and
    // finding go on without another Init.
    anims.UnloadAll();
    EXPECT_EQ(anims.GetCount(), 0u);
    EXPECT_TRUE(anims.IsInitialised());
    ASSERT_TRUE(LoadCopy(anims, "A", WriteNani(SampleSet(1))));
    anims.Clear();
    EXPECT_EQ(anims.GetCount(), 0u);
    EXPECT_TRUE(anims.IsInitialised());
    ASSERT_TRUE(LoadCopy(anims, "C", WriteNani(SampleSet(1))));
    EXPECT_NE(anims.Find("C"), nullptr);
    // The destructor frees "C"; the leak checker of the native run would see it otherwise.
}

// Takes sets through the whole path: encoded, put into a container, written to an archive, opened,
// and loaded from the entry's bytes. LoadEntry needs a container around a valid set, so it fails
// for a container with other bytes and for a bare set file that Load would accept.
TEST(AnimManager, ArchiveEntriesLoadThroughEveryContainer)
{
    const Bytes one = WriteNani(SampleSet(1));
    const Bytes two = WriteNani(SampleSet(2));
    const Bytes picture(32, 0x11);  // a container whose bytes are no animation set
    const std::vector<Bytes> entries = {
        EncodeNclz(one.data(), one.size(), 4), EncodeNcrl(two.data(), two.size(), 1),
        EncodeNcnc(one.data(), one.size()), EncodeNcnc(picture.data(), picture.size()),
        one,  // a bare file, not in a container
    };
    const Bytes image = WriteArchive(entries);
    NArchive archive;
    ASSERT_TRUE(archive.OpenImage(image.data(), image.size(), true));

    NAnimManager anims;
    anims.Init();
    // In the order of the entries above; the loop expects the first three to load and the last two
    // to fail.
    const char* names[] = {"NCLZ", "NCRL", "NCNC", "PICTURE", "BARE"};
    for (int i = 0; i < 5; ++i) {
        NArchiveEntryType entry;
        ASSERT_TRUE(archive.GetEntry(entry, i));
        EXPECT_EQ(anims.LoadEntry(0, names[i], entry.data, entry.size), i < 3) << names[i];
    }
    EXPECT_EQ(anims.GetCount(), 3u);
    // Closed before the sets are read, so that a set still pointing into the archive would be
    // noticed.
    archive.Close();  // the sets keep nothing of the archive's buffer

    for (const char* name : {"NCLZ", "NCNC"}) {
        // Both entries hold the version 1 sample, so they must give the same set whatever
        // container they came in.
        const NAniGroupCtrlType* set = anims.Find(name);
        ASSERT_NE(set, nullptr) << name;
        EXPECT_EQ(set->version, 1);
        EXPECT_EQ(set->frames[0].imageIndex, 4);
        EXPECT_EQ(set->frames[0].FindBoxList("ATCK")->boxes[0].bottom, 4);
        EXPECT_EQ(set->groups[0].keys[2].duration, 6);
    }
    EXPECT_EQ(anims.Find("NCRL")->version, 2);
    EXPECT_EQ(anims.Find("NCRL")->frames[2].imageIndex, 2);

    // A second entry under a loaded name fails like Load; a missing container fails.
    const Bytes again = EncodeNcnc(two.data(), two.size());
    // The refused entry holds version 2, so version 1 below proves that the first set stayed.
    EXPECT_FALSE(anims.LoadEntry(0, "NCLZ", again.data(), again.size()));
    EXPECT_EQ(anims.Find("NCLZ")->version, 1);
    // Null data with size 0 stands for an entry without a container, and a null name is refused as
    // in Load.
    EXPECT_FALSE(anims.LoadEntry(0, "none", nullptr, 0));
    EXPECT_FALSE(anims.LoadEntry(0, nullptr, again.data(), again.size()));
    EXPECT_EQ(anims.GetCount(), 3u);
}

TEST(AnimManager, DamagedContainerLoadsNothing)
{
    const Bytes one = WriteNani(SampleSet(1));
    Bytes container = EncodeNclz(one.data(), one.size(), 4);
    NAnimManager anims;
    anims.Init();
    // Tries each length from 0 up to one byte short of the whole container. A cut must make the
    // load fail, not store a partly unpacked set, and since failures store nothing the name "cut"
    // can be used again each time.
    for (size_t size = 0; size < container.size(); ++size) {
        Bytes cut(container.begin(), container.begin() + static_cast<long>(size));
        EXPECT_FALSE(anims.LoadEntry(0, "cut", cut.data(), cut.size())) << size;
    }
    EXPECT_EQ(anims.GetCount(), 0u);
}
