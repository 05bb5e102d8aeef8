/*
 * Tests archive reading against images built by WriteArchive: intact ones must give back their
 * entries, damaged or shortened ones must be refused, and a failed open must leave nothing behind.
 * Most tests go through OpenCopy and an image in memory, while the last ones write small files to
 * the working directory and remove them afterwards. The damage cases patch single header or index
 * fields with Set32.
 */
#include "module/core/NArchive.h"
#include "tools/content/ArchiveWrite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low byte first, the order in which the archive's numbers are read: 40 becomes 28 00
// 00 00 in hex. The four bytes from at must already exist.
void Set32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The sizes 3, 0, 300 and 1 include an empty entry. Packed in order after a 48-byte header and
// index, they start at 48, 51, 51 and 351 and end at 352.
std::vector<Bytes> SampleEntries()
{
    return {Bytes{1, 2, 3}, Bytes{}, Bytes(300, 0xA5), Bytes{9}};
}

// Opens from a heap copy of exactly size bytes, so that the sanitizers see any read past it.
bool OpenCopy(NArchive& archive, const Bytes& image, size_t size, bool loadAll)
{
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size)
        std::memcpy(copy, image.data(), size);
    const bool ok = archive.OpenImage(copy, size, loadAll);
    // Freed before the caller looks at any entry, so an archive that kept a pointer into the image
    // instead of a copy would show up as a use after free.
    std::free(copy);
    return ok;
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // A failed ASSERT returns from this helper only, and the calling test goes on; the macro also
    // requires the helper to return void.
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
}

}  // namespace

TEST(Archive, WrittenEntriesReadBackWholeAndByLocation)
{
    const std::vector<Bytes> entries = SampleEntries();
    const Bytes image = WriteArchive(entries);
    for (bool loadAll : {true, false}) {
        NArchive archive;
        ASSERT_TRUE(OpenCopy(archive, image, image.size(), loadAll));
        EXPECT_EQ(archive.GetCount(), 4);
        EXPECT_EQ(archive.IsLoaded(), loadAll);
        for (int i = 0; i < 4; ++i) {
            NArchiveIndexType where;
            ASSERT_TRUE(archive.GetEntryLocation(where, i));
            ASSERT_EQ(where.size, entries[i].size());
            // Locations count from the start of the file, so they index the image directly,
            // whichever way the archive was opened.
            EXPECT_EQ(Bytes(image.begin() + where.offset, image.begin() + where.offset + where.size), entries[i]);
            // The 77 is a marker: it must survive a GetEntry on an archive opened without its
            // data.
            NArchiveEntryType entry = {77, nullptr};
            ASSERT_EQ(archive.GetEntry(entry, i), loadAll);
            if (loadAll) {
                ASSERT_EQ(entry.size, entries[i].size());
                EXPECT_EQ(Bytes(entry.data, entry.data + entry.size), entries[i]);
            } else {
                EXPECT_EQ(entry.size, 77u);  // untouched when not loaded whole
            }
        }
    }
}

TEST(Archive, FirstEntryStartsTheDataBuffer)
{
    const Bytes image = WriteArchive(SampleEntries());
    NArchive archive;
    ASSERT_TRUE(OpenCopy(archive, image, image.size(), true));
    NArchiveEntryType first, second;
    ASSERT_TRUE(archive.GetEntry(first, 0));
    ASSERT_TRUE(archive.GetEntry(second, 2));
    // Entry 1 is empty, so entry 2 follows directly on the 3 bytes of entry 0.
    EXPECT_EQ(second.data - first.data, 3);
}

TEST(Archive, IndicesOutsideTheIndexGiveZeroedRecords)
{
    const Bytes image = WriteArchive(SampleEntries());
    NArchive archive;
    ASSERT_TRUE(OpenCopy(archive, image, image.size(), true));
    // One below the range, the first index past the end, and a very large one. The records are
    // filled with nonzero values beforehand so that the zeroing is visible.
    for (int index : {-1, 4, 1 << 30}) {
        NArchiveEntryType entry = {5, image.data()};
        EXPECT_FALSE(archive.GetEntry(entry, index));
        EXPECT_EQ(entry.size, 0u);
        EXPECT_EQ(entry.data, nullptr);
        NArchiveIndexType where = {5, 5};
        EXPECT_FALSE(archive.GetEntryLocation(where, index));
        EXPECT_EQ(where.offset, 0u);
        EXPECT_EQ(where.size, 0u);
    }
}

// A header with a count of 0 is a valid archive, so zero-length index and data areas must not be
// mistaken for failures.
TEST(Archive, EmptyArchiveOpensWithoutEntries)
{
    const Bytes image = WriteArchive({});
    ASSERT_EQ(image.size(), 16u);
    NArchive archive;
    ASSERT_TRUE(OpenCopy(archive, image, image.size(), true));
    EXPECT_EQ(archive.GetCount(), 0);
    NArchiveEntryType entry;
    EXPECT_FALSE(archive.GetEntry(entry, 0));
}

TEST(Archive, RejectsDamagedArchives)
{
    const Bytes good = WriteArchive(SampleEntries());
    const uint32_t dataStart = 16 + 8 * 4;
    // Record i starts at 16 + 8 * i, with its offset first and its size 4 bytes later, so 16 + 8 *
    // 3 + 4 is the size field of the last entry.
    const struct {
        const char* name;
        std::function<void(Bytes&)> spoil;
    } cases[] = {
        {"first magic byte", [](Bytes& b) { b[0] = 'z'; }},
        {"last magic byte", [](Bytes& b) { b[7] = '-'; }},
        {"shorter than the header", [](Bytes& b) { b.resize(15); }},
        {"total size beyond the file", [](Bytes& b) { Set32(b, 8, static_cast<uint32_t>(b.size() + 1)); }},
        {"file cut inside the data", [](Bytes& b) { b.pop_back(); }},
        {"file cut inside the index", [](Bytes& b) { b.resize(30); }},
        {"total size inside the index", [](Bytes& b) { Set32(b, 8, 40); }},
        {"count beyond the file", [](Bytes& b) { Set32(b, 12, 1000); }},
        {"count of 2^32 - 1", [](Bytes& b) { Set32(b, 12, 0xFFFFFFFFu); }},
        {"entry inside the index", [=](Bytes& b) { Set32(b, 16, dataStart - 1); }},
        {"entry at offset 0", [](Bytes& b) { Set32(b, 16, 0); }},
        {"entry past the total size", [](Bytes& b) { Set32(b, 16 + 8 * 3 + 4, 2); }},
        {"entry size wrapping 32 bits", [](Bytes& b) { Set32(b, 16 + 8 * 2 + 4, 0xFFFFFFF0u); }},
        {"entry offset wrapping 32 bits", [](Bytes& b) { Set32(b, 16 + 8 * 3, 0xFFFFFFFFu); }},
    };
    for (const auto& c : cases) {
        Bytes image = good;
        c.spoil(image);
        // Both modes must refuse every case, so the checks may not depend on the data area being
        // read.
        for (bool loadAll : {true, false}) {
            NArchive archive;
            EXPECT_FALSE(OpenCopy(archive, image, image.size(), loadAll)) << c.name;
            EXPECT_EQ(archive.GetCount(), 0) << c.name;
            EXPECT_FALSE(archive.IsLoaded()) << c.name;
        }
    }
}

// Sizes below 16 fail on the short header read; from 16 up the total size in the header exceeds
// the bytes present.
TEST(Archive, EveryTruncationFails)
{
    const Bytes image = WriteArchive(SampleEntries());
    for (size_t size = 0; size < image.size(); ++size) {
        NArchive archive;
        ASSERT_FALSE(OpenCopy(archive, image, size, true)) << size;
    }
}

TEST(Archive, OpensFilesByDirectoryAndName)
{
    const Bytes image = WriteArchive(SampleEntries());
    WriteFile("archive_test.nbn", image);
    NArchive archive;
    ASSERT_TRUE(archive.Open(nullptr, "archive_test.nbn", true));
    NArchiveEntryType entry;
    ASSERT_TRUE(archive.GetEntry(entry, 2));
    EXPECT_EQ(Bytes(entry.data, entry.data + entry.size), SampleEntries()[2]);

    // Reopens without a Close in between; from here on entry.data from the first open is no longer
    // valid.
    ASSERT_TRUE(archive.Open("./", "archive_test.nbn", false));
    EXPECT_FALSE(archive.IsLoaded());
    NArchiveIndexType where;
    EXPECT_TRUE(archive.GetEntryLocation(where, 3));

    // The path becomes "..archive_test.nbn" with a single dot in front, a file that is not there.
    EXPECT_FALSE(archive.Open(".", "archive_test.nbn", true));  // no separator is added
    EXPECT_FALSE(archive.Open(nullptr, nullptr, true));
    std::remove("archive_test.nbn");
}

TEST(Archive, FailedReopenLeavesTheArchiveClosed)
{
    const Bytes image = WriteArchive(SampleEntries());
    NArchive archive;
    ASSERT_TRUE(OpenCopy(archive, image, image.size(), true));
    EXPECT_FALSE(archive.Open(nullptr, "no_such_archive.nbn", true));
    EXPECT_EQ(archive.GetCount(), 0);
    NArchiveIndexType where;
    // Success here would mean that the index of the earlier archive had been kept.
    EXPECT_FALSE(archive.GetEntryLocation(where, 0));
}

TEST(Archive, FileShorterThanItsTotalSizeFails)
{
    Bytes image = WriteArchive(SampleEntries());
    image.resize(image.size() - 10);
    WriteFile("archive_short.nbn", image);
    NArchive archive;
    // Opening without the data never reads the cut part, so only the comparison of the total size
    // with the file length can catch this.
    EXPECT_FALSE(archive.Open(nullptr, "archive_short.nbn", false));
    std::remove("archive_short.nbn");
}
