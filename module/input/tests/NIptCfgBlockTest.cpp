/*
 * Builds the configuration block from the default key groups, changes bytes in it as an outside
 * editor would, and reads it back. The block is a format byte, the title and a group count; each
 * group then has a name, an item count and its items, each a label and two 32-bit codes.
 * BuildIptCfgBlock writes that form and ReadIptCfgCodes accepts it only when all but the codes
 * equals what was published. Strings vary in length, so the helpers walk the block from its start
 * to find an offset.
 */
#include "module/input/KeyConfigDefaults.h"
#include "module/input/NIptCfgBlock.h"
#include "module/input/NKeyConfig.h"

#include "nlib/NByteOrder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const char kTitle[] = "LumivaneTrial キーコンフィグ";

// A configuration published with the defaults; block holds what the view shows.
struct Published {
    NKeyConfig config;
    Bytes block;

    Published()
    {
        config.NamedGroups() = DefaultKeyGroups();
        uint8_t buffer[kIptCfgBlockCapacity];
        size_t size = 0;
        EXPECT_TRUE(BuildIptCfgBlock(kTitle, config.NamedGroups(), buffer, sizeof buffer, size));
        block.assign(buffer, buffer + size);
    }
};

// Steps over one string and its terminator, so the string at that offset must end inside the
// block.
size_t Skip(const Bytes& b, size_t at)
{
    return at + std::strlen(reinterpret_cast<const char*>(b.data() + at)) + 1;
}

// Offset of item i of group g's keyboard code.
size_t ItemCodes(const Bytes& b, int group, int item)
{
    // The title starts at offset 1, after the format byte; the last + 1 passes the group count.
    size_t at = Skip(b, 1) + 1;
    // The walk has no end condition of its own, so the group and item asked for must exist.
    for (int g = 0;; ++g) {
        at = Skip(b, at);
        const int n = b[at++];
        for (int i = 0; i < n; ++i) {
            at = Skip(b, at);
            if (g == group && i == item)
                return at;
            // Two codes of 4 bytes each: the keyboard code, then the pad code at + 4.
            at += 8;
        }
    }
}

void Poke32(Bytes& b, size_t at, uint32_t v)
{
    // Low byte first, as ReadLe32 expects: 0x1A0000 is stored as 00 00 1A 00.
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

TEST(NIptCfgBlock, DefaultLayout)
{
    Published p;
    const Bytes& b = p.block;
    ASSERT_EQ(b.size(), 258 + std::strlen(kTitle));
    EXPECT_EQ(b[0], 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[1]), kTitle);
    size_t at = Skip(b, 1);
    EXPECT_EQ(b[at], 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[at + 1]), "システム");
    at = Skip(b, at + 1);
    EXPECT_EQ(b[at], 6);
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[at + 1]), "決定");
    at = Skip(b, at + 1);
    EXPECT_EQ(ReadLe32(&b[at]), 13u);
    EXPECT_EQ(ReadLe32(&b[at + 4]), 0x10000u);
    // Group 2 has a single item, so its 8 code bytes must end the block exactly.
    const size_t last = ItemCodes(b, 2, 0);
    EXPECT_EQ(ReadLe32(&b[last]), 83u);
    EXPECT_EQ(ReadLe32(&b[last + 4]), 0x70000u);
    EXPECT_EQ(last + 8, b.size());
}

TEST(NIptCfgBlock, CodesWrittenInPlaceComeBack)
{
    Published p;
    Bytes view = p.block;
    Poke32(view, ItemCodes(view, 1, 7), 'P');
    Poke32(view, ItemCodes(view, 1, 7) + 4, 0x1A0000);
    std::vector<NKeyCodeGroup> codes;
    ASSERT_TRUE(ReadIptCfgCodes(view.data(), view.size(), kTitle, p.config.NamedGroups(), codes));
    ASSERT_EQ(codes.size(), 3u);
    EXPECT_EQ(codes[1].count, 8);
    EXPECT_EQ(codes[1].pairs[7].keyCode, static_cast<uint32_t>('P'));
    EXPECT_EQ(codes[1].pairs[7].padCode, 0x1A0000u);
    EXPECT_EQ(codes[0].pairs[0].keyCode, 13u);
    // A view larger than the block (mappings round up to pages) reads the same.
    view.resize(4096);
    EXPECT_TRUE(ReadIptCfgCodes(view.data(), view.size(), kTitle, p.config.NamedGroups(), codes));
}

TEST(NIptCfgBlock, ViewThatDiffersFromThePublishedBlockIsRefused)
{
    Published p;
    // The inner Skip gives the group count's offset, + 1 the first group's name, and the outer
    // Skip its item count.
    const size_t countAt = Skip(p.block, Skip(p.block, 1) + 1);
    const size_t labelAt = countAt + 1;
    // Item count 200 is out of range, while 5 is in range but not the published 6. Overwriting the
    // terminator makes the first label run on into its key code.
    const struct {
        const char* what;
        size_t at;
        uint8_t value;
    } edits[] = {
        {"format", 0, 2},
        {"title", 1, 'X'},
        {"group count", Skip(p.block, 1), 4},
        {"item count above 16", countAt, 200},
        {"item count", countAt, 5},
        {"label", labelAt, 'X'},
        {"terminator", Skip(p.block, labelAt) - 1, 'X'},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        Bytes view = p.block;
        view[e.at] = e.value;
        // One element beforehand shows that a refused read leaves the caller's vector as it was.
        std::vector<NKeyCodeGroup> codes(1);
        EXPECT_FALSE(ReadIptCfgCodes(view.data(), view.size(), kTitle, p.config.NamedGroups(), codes));
        EXPECT_EQ(codes.size(), 1u);
    }
    // Every shorter prefix, from no bytes up to one byte missing, has to be refused.
    for (size_t size = 0; size < p.block.size(); ++size) {
        std::vector<NKeyCodeGroup> codes;
        const Bytes view(p.block.begin(), p.block.begin() + size);  // exact-size copy for the sanitizers
        EXPECT_FALSE(ReadIptCfgCodes(view.data(), view.size(), kTitle, p.config.NamedGroups(), codes))
            << size;
    }
}

TEST(NIptCfgBlock, BuildStaysInsideItsBuffer)
{
    std::vector<NKeyGroup> groups = DefaultKeyGroups();
    // An entry now takes 70 + 1 + 8 = 79 bytes, so 16 of them need 1264 for this group alone.
    for (NKeyEntry& e : groups[1].entries)
        e.label = std::string(70, 'L');
    groups[1].count = 16;
    Bytes buffer(kIptCfgBlockCapacity);
    // Starts nonzero so that the 0 below must come from the failed build.
    size_t size = 1;
    EXPECT_FALSE(BuildIptCfgBlock(kTitle, groups, buffer.data(), buffer.size(), size));
    EXPECT_EQ(size, 0u);
    // With one-letter labels 17 entries take only 170 bytes, so here the count is the reason for
    // the refusal.
    groups[1].count = 17;
    for (NKeyEntry& e : groups[1].entries)
        e.label = "L";
    EXPECT_FALSE(BuildIptCfgBlock(kTitle, groups, buffer.data(), buffer.size(), size));

    const Bytes fits = Published().block;
    Bytes exact(fits.size());
    EXPECT_TRUE(BuildIptCfgBlock(kTitle, DefaultKeyGroups(), exact.data(), exact.size(), size));
    EXPECT_EQ(exact, fits);
    Bytes oneShort(fits.size() - 1);
    EXPECT_FALSE(BuildIptCfgBlock(kTitle, DefaultKeyGroups(), oneShort.data(), oneShort.size(), size));
}

TEST(NIptCfgBlock, FailedCollectKeepsThePublishedCodes)
{
    NKeyConfig config;
    config.NamedGroups() = DefaultKeyGroups();
    uint8_t block[kIptCfgBlockCapacity];
    size_t size = 0;
    ASSERT_TRUE(config.PrepareBlock(block, sizeof block, size));
    // A wrong format byte makes the view unreadable; the codes kept by PrepareBlock must survive
    // that and a null view.
    block[0] = 0;
    EXPECT_FALSE(config.CollectBlock(block, size));
    EXPECT_FALSE(config.CollectBlock(nullptr, size));
    ASSERT_NE(config.GetGroup(2), nullptr);
    EXPECT_EQ(config.GetGroup(2)->pairs[0].keyCode, 83u);
}
