/*
 * Runs the key configuration through its whole start: load the file, add the default groups, pass
 * the codes through the block, bind them to actions and save. The file is an 8-byte magic, a
 * version byte and a group count, then for each group an entry count and 8 bytes per entry. The
 * fixture gives each of its tests an empty folder, and the helpers build files byte by byte, so
 * results are compared with bytes that Save did not produce. The last tests call the parser and
 * the binding directly.
 */
#include "module/input/KeyConfigDefaults.h"
#include "module/input/NInputManager.h"
#include "module/input/NIptCfgBlock.h"
#include "module/input/NKeyCfgFile.h"
#include "module/input/NKeyConfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A fresh folder per test under the working directory.
class KeyCfgFileTest : public testing::Test {
protected:
    // Clears what an interrupted run may have left, and creates the folder but not keycfg.dat, so
    // a test starts with the file missing unless it calls Write.
    void SetUp() override
    {
        dir = fs::path("keycfg_work") / testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "keycfg.dat").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    void Write(const Bytes& bytes) const
    {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before a following Load.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    Bytes Read() const
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // One start: load, append the defaults, publish and collect, bind, save.
    bool Start(NKeyConfig& config, NInputManager* input = nullptr) const
    {
        if (!config.Load(path.c_str(), "title"))
            return false;
        // Added after Load, so the stored codes are already known when PrepareBlock sees the named
        // groups.
        for (const NKeyGroup& g : DefaultKeyGroups())
            config.NamedGroups().push_back(g);
        uint8_t block[kIptCfgBlockCapacity];
        size_t size = 0;
        // The order matters: CollectBlock reads the block and the size that PrepareBlock has just
        // set.
        if (!config.PrepareBlock(block, sizeof block, size) || !config.CollectBlock(block, size))
            return false;
        // Binding comes before Save, so a configuration that cannot be bound is not written out.
        if (input && !BindKeyConfig(*input, config))
            return false;
        return config.Save();
    }

    fs::path dir;
    std::string path;
};

void Put32(Bytes& b, uint32_t v)
{
    // Low byte first, so 0x10000 becomes 00 00 01 00.
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Ten bytes: the magic, version 1 at index 8 and the group count at index 9. Tests damage or slice
// files by these positions.
Bytes Header(uint8_t groups)
{
    Bytes b = {'N', 'Q', 'Z', 'C', 'F', 'G', 'D', 'T', 1, groups};
    return b;
}

// A file whose group g has counts[g] entries, all codes (g << 8 | i) + 1 and 0x10000.
Bytes FileWithCounts(const std::vector<int>& counts)
{
    Bytes b = Header(static_cast<uint8_t>(counts.size()));
    for (size_t g = 0; g < counts.size(); ++g) {
        b.push_back(static_cast<uint8_t>(counts[g]));
        for (int i = 0; i < counts[g]; ++i) {
            // The codes differ between groups: group 0 entry 5 gives 6, and group 2 entry 0 gives
            // 0x200 + 1 = 0x201.
            Put32(b, static_cast<uint32_t>(g << 8 | i) + 1);
            Put32(b, 0x10000);
        }
    }
    return b;
}

// The file a start with untouched defaults must save: 10 header bytes, 3 counts and 15 entries of
// 8 bytes, 133 in all. It is written out by hand and not derived from DefaultKeyGroups, so a
// changed default shows up as a failure.
const Bytes kDefaultFile = [] {
    Bytes b = Header(3);
    const uint32_t codes[][2] = {
        {13, 0x10000}, {27, 0x20000}, {38, 0x1000000}, {40, 0x2000000}, {37, 0x3000000}, {39, 0x4000000},
        {90, 0x10000}, {88, 0x20000}, {67, 0x30000}, {38, 0x1000000}, {40, 0x2000000}, {163, 0x70000},
        {96, 0x80000}, {27, 0x40000}, {83, 0x70000}};
    const int counts[] = {6, 8, 1};
    // Runs on across the groups, so the counts cut the flat code list into 6, 8 and 1 entries.
    int next = 0;
    for (int n : counts) {
        b.push_back(static_cast<uint8_t>(n));
        for (int i = 0; i < n; ++i, ++next) {
            Put32(b, codes[next][0]);
            Put32(b, codes[next][1]);
        }
    }
    return b;
}();

}  // namespace

TEST_F(KeyCfgFileTest, MissingFileIsCreatedAndSavedAsTheDefaults)
{
    NKeyConfig config;
    // Load itself creates the missing file and succeeds, yet it brings in no groups.
    ASSERT_TRUE(config.Load(path.c_str(), "title"));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(config.GroupCount(), 0u);
    // A second configuration starts from the file that the first Load created.
    NKeyConfig started;
    ASSERT_TRUE(Start(started));
    ASSERT_EQ(kDefaultFile.size(), 133u);
    EXPECT_EQ(Read(), kDefaultFile);
    // Save writes through this temporary name and must not leave it behind.
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(KeyCfgFileTest, DamagedFilesFallBackToTheDefaultsAndAreRewritten)
{
    Bytes truncated = kDefaultFile;
    truncated.resize(truncated.size() - 1);
    Bytes wrongMagic = kDefaultFile;
    wrongMagic[0] = 'X';
    Bytes version2 = kDefaultFile;
    version2[8] = 2;
    // The magic and version case stops just before the group count. The two and four group files
    // are complete in themselves, but do not match the three default groups.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"magic and version only", Bytes(kDefaultFile.begin(), kDefaultFile.begin() + 9)},
        {"wrong magic", wrongMagic},
        {"version 2", version2},
        {"no groups", Header(0)},
        {"a group without entries", FileWithCounts({6, 0, 1})},
        {"truncated", truncated},
        {"four groups", FileWithCounts({6, 8, 1, 1})},
        {"two groups", FileWithCounts({6, 8})},
        {"17 entries", FileWithCounts({6, 17, 1})},
        {"17 groups", FileWithCounts(std::vector<int>(17, 1))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.bytes);
        NKeyConfig config;
        ASSERT_TRUE(Start(config));
        // The codes from FileWithCounts are not the defaults, so a stored group that was wrongly
        // kept would show here.
        EXPECT_EQ(Read(), kDefaultFile);
    }
}

TEST_F(KeyCfgFileTest, StoredGroupsTakeEffectOnlyWhereTheirCountsMatch)
{
    // Groups 0 and 2 have the default counts of 6 and 1, so their stored codes apply. Group 1 has
    // 7 entries where the default has 8, so it keeps the default codes.
    Bytes stored = FileWithCounts({6, 7, 1});
    stored.push_back(0xEE);  // trailing bytes are dropped on rewrite
    Write(stored);
    NKeyConfig config;
    NInputManager input(16, 2);
    ASSERT_TRUE(Start(config, &input));
    const NKeyCodeGroup* system = config.GetGroup(0);
    const NKeyCodeGroup* action = config.GetGroup(1);
    const NKeyCodeGroup* novel = config.GetGroup(2);
    ASSERT_TRUE(system && action && novel);
    EXPECT_EQ(config.GetGroup(3), nullptr);
    EXPECT_EQ(system->pairs[5].keyCode, 6u);
    EXPECT_EQ(action->count, 8);
    // The default code; the stored file had 0x101 at this place.
    EXPECT_EQ(action->pairs[0].keyCode, 90u);
    EXPECT_EQ(action->pairs[7].padCode, 0x40000u);
    EXPECT_EQ(novel->pairs[0].keyCode, 0x201u);

    // The result is spliced from both files: the header, stored group 0 (1 + 6 * 8 = 49 bytes),
    // default group 1 (1 + 8 * 8 = 65) and stored group 2 (1 + 8 = 9), again 133 bytes.
    Bytes expected(kDefaultFile.begin(), kDefaultFile.begin() + 10);
    const Bytes mine = FileWithCounts({6, 7, 1});
    expected.insert(expected.end(), mine.begin() + 10, mine.begin() + 10 + 49);
    expected.insert(expected.end(), kDefaultFile.begin() + 10 + 49, kDefaultFile.begin() + 10 + 49 + 65);
    expected.insert(expected.end(), mine.end() - 9, mine.end());
    EXPECT_EQ(Read(), expected);

    NInputSnapshot keys;
    // A nonzero low byte makes a code a keyboard key, so 0x201 means key 1 and not a mouse button.
    keys.keys[0x201 & 0xFF] = 1;
    input.Update(keys);
    EXPECT_EQ(input.GetAction(InputActionSkipText)[InputFlagPressed], 1);
}

TEST_F(KeyCfgFileTest, FailedSaveReturnsFalseAndKeepsTheOldFile)
{
    Write(kDefaultFile);
    NKeyConfig config;
    ASSERT_TRUE(Start(config));
    // The temporary file cannot be created.
    fs::create_directories(path + ".tmp");
    EXPECT_FALSE(config.Save());
    EXPECT_EQ(Read(), kDefaultFile);
    fs::remove_all(path + ".tmp");

    NKeyConfig elsewhere;
    // The folder "gone" does not exist, so Load cannot create the file there and has to fail.
    const std::string missingDir = (dir / "gone" / "keycfg.dat").string();
    EXPECT_FALSE(elsewhere.Load(missingDir.c_str(), "title"));
    EXPECT_FALSE(elsewhere.Save());
}

TEST_F(KeyCfgFileTest, UnreadableExistingFileIsNeverReplaced)
{
    fs::remove(path);
    // A directory stands at the file's path, so the path exists but cannot be read as a file.
    fs::create_directories(fs::path(path) / "inside");  // exists, but no file to read
    NKeyConfig again;
    // Load still succeeds, so the game can run on defaults; the refusal comes from Save, which
    // must leave the existing path alone and create no temporary file.
    ASSERT_TRUE(again.Load(path.c_str(), "title"));
    EXPECT_EQ(again.GroupCount(), 0u);
    EXPECT_FALSE(again.Save());
    EXPECT_TRUE(fs::is_directory(fs::path(path) / "inside"));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(KeyCfgFile, ParserRefusesCountsPastTheRecords)
{
    std::vector<NKeyCodeGroup> groups;
    // Sixteen is the highest entry count accepted. The 17-entry file holds all its records, so it
    // is the count that is refused and not missing data.
    const Bytes sixteen = FileWithCounts({16});
    EXPECT_TRUE(ParseKeyCfgFile(sixteen.data(), sixteen.size(), groups));
    EXPECT_EQ(groups.size(), 1u);
    const Bytes seventeen = FileWithCounts({17});
    EXPECT_FALSE(ParseKeyCfgFile(seventeen.data(), seventeen.size(), groups));
    // The vector held one group from the successful parse, so a failed parse must empty it.
    EXPECT_TRUE(groups.empty());
    const Bytes manyGroups = FileWithCounts(std::vector<int>(17, 1));
    EXPECT_FALSE(ParseKeyCfgFile(manyGroups.data(), manyGroups.size(), groups));
    EXPECT_TRUE(groups.empty());
}

TEST(KeyConfigBinding, NeedsEveryGroupWithEnoughEntries)
{
    NKeyConfig none;
    NInputManager input(16, 2);
    EXPECT_FALSE(BindKeyConfig(input, none));

    NKeyConfig shortGroup;
    shortGroup.NamedGroups() = DefaultKeyGroups();
    // One entry fewer than the 8 of the default group. The block can still be prepared, but
    // binding needs all of them.
    shortGroup.NamedGroups()[1].count = 7;
    uint8_t block[kIptCfgBlockCapacity];
    size_t size = 0;
    ASSERT_TRUE(shortGroup.PrepareBlock(block, sizeof block, size));
    EXPECT_FALSE(BindKeyConfig(input, shortGroup));
    // Group 0 is complete, yet no binding from it may remain after the refusal.
    EXPECT_EQ(input.GetAction(InputActionOk), nullptr);
}

TEST_F(KeyCfgFileTest, DefaultBindingsReachTheirActions)
{
    NKeyConfig config;
    NInputManager input(16, 2);
    ASSERT_TRUE(Start(config, &input));
    NInputSnapshot s;
    s.padCount = 1;
    // The array counts from 0 and the codes from 1, so index 6 answers to code 0x70000.
    s.pads[0].rgbButtons[6] = 0x80;  // button 7
    s.pads[0].lY = -1000;
    input.Update(s);
    // Each control drives two actions: 0x70000 stands in groups 1 and 2, and 0x1000000 (up,
    // negative Y) in groups 0 and 1.
    for (int a : {InputActionStepLeft, InputActionSkipText, InputActionUp, InputActionJump})
        EXPECT_EQ(input.GetAction(a)[InputFlagHeld], 1) << a;
    for (int a : {InputActionOk, InputActionDown, InputActionPause})
        EXPECT_EQ(input.GetAction(a)[InputFlagHeld], 0) << a;
    // Every action number needs at least one default binding, or GetAction would return null for
    // it.
    for (int a = 0; a < kInputActionCount; ++a)
        EXPECT_NE(input.GetAction(a), nullptr) << a;
}
