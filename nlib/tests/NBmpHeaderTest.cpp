/*
 * Checks ParseBmpImage on files made by the picture writers, then on the same files with header
 * fields overwritten, bytes inserted or the end cut off. Many cases start from Bmp8, a 13 x 5
 * picture whose size explains the numbers used: 54 bytes of headers, 1024 of colour table and 5
 * rows of 16 bytes, 1158 in all. Set16 and Set32 patch fields by their byte offset in the file,
 * and Parse hands the result to the parser.
 */
#include "nlib/NBmpHeader.h"
#include "tools/resgen/ImageWrite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes low byte first, as the file format stores numbers. The offset is not checked, so at + 1
// must lie inside the vector.
void Set16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Set32(Bytes& b, size_t at, uint32_t v)
{
    // Low half first: 1084, or 0x043C, becomes 3C 04 00 00.
    Set16(b, at, v & 0xFFFF);
    Set16(b, at + 2, v >> 16);
}

// Parses from a heap copy of exactly size bytes, so that the sanitizers see any read past it.
bool Parse(const Bytes& image, NBmpLayoutType* layout, size_t size)
{
    // malloc(0) may return null, which would test a null image instead of an empty one. The size
    // may be smaller than the image, to cut it off, but never larger.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size)
        std::memcpy(copy, image.data(), size);
    const bool ok = ParseBmpImage(layout, copy, size);
    std::free(copy);
    return ok;
}

bool Parse(const Bytes& image, NBmpLayoutType* layout)
{
    return Parse(image, layout, image.size());
}

// Indices are bytes and are taken modulo colours, so colours must be from 1 to 256. A 13 x 5
// picture has 65 pixels, so with 256 colours only the indices 0 to 64 occur, though the palette is
// complete.
IndexedImage Indexed(int width, int height, int colours)
{
    IndexedImage image(width, height, 0);
    for (int i = 0; i < colours; ++i)
        image.palette.push_back(0x010203u * static_cast<uint32_t>(i));
    for (size_t i = 0; i < image.indices.size(); ++i)
        image.indices[i] = static_cast<uint8_t>(i % colours);
    return image;
}

Bytes Bmp8() { return WriteBmpIndexed(Indexed(13, 5, 256), 8); }

}  // namespace

TEST(BmpHeader, GivesTheLayoutOfWrittenFiles)
{
    // Rows are padded to a multiple of 4 bytes: 13 pixels take 2 bytes at 1 bit, 7 at 4 bits, 13
    // at 8 bits and 39 at 24 bits, which gives 4, 8, 16 and 40.
    const struct {
        const char* name;
        Bytes file;
        int bits, tableEntries, storedColours;
        size_t pixelOffset, rowBytes;
    } cases[] = {
        {"1 bit", WriteBmpIndexed(Indexed(13, 5, 2), 1), 1, 2, 2, 54 + 8, 4},
        {"4 bits", WriteBmpIndexed(Indexed(13, 5, 16), 4), 4, 16, 16, 54 + 64, 8},
        {"8 bits", Bmp8(), 8, 256, 256, 54 + 1024, 16},
        {"8 bits, 16 colours stored", WriteBmpIndexed(Indexed(13, 5, 16), 8), 8, 256, 16, 54 + 64, 16},
        {"24 bits", WriteBmp24(RgbaImage(13, 5, 0x123456)), 24, 0, 0, 54, 40},
    };
    for (const auto& c : cases) {
        NBmpLayoutType layout;
        ASSERT_TRUE(Parse(c.file, &layout)) << c.name;
        EXPECT_EQ(layout.width, 13) << c.name;
        EXPECT_EQ(layout.height, 5) << c.name;
        EXPECT_EQ(layout.bitsPerPixel, c.bits) << c.name;
        // The table size follows from the bit depth, the stored colours from the file, so an 8-bit
        // file with 16 colours gives 256 and 16.
        EXPECT_EQ(layout.tableEntries, c.tableEntries) << c.name;
        EXPECT_EQ(layout.storedColours, c.storedColours) << c.name;
        EXPECT_EQ(layout.tableOffset, 54u) << c.name;
        EXPECT_EQ(layout.pixelOffset, c.pixelOffset) << c.name;
        EXPECT_EQ(layout.rowBytes, c.rowBytes) << c.name;
        EXPECT_EQ(layout.pixelBytes, c.rowBytes * 5) << c.name;
        EXPECT_EQ(layout.pixelOffset + layout.pixelBytes, c.file.size()) << c.name;
    }
}

TEST(BmpHeader, PixelOffsetZeroMeansRightAfterTheTableAndAGapIsSteppedOver)
{
    Bytes file = Bmp8();
    // Offset 10 holds the start of the pixels. With 0 there, the parser has to work out 54 + 1024
    // = 1078 itself.
    Set32(file, 10, 0);
    NBmpLayoutType layout;
    ASSERT_TRUE(Parse(file, &layout));
    EXPECT_EQ(layout.pixelOffset, 1078u);

    file = Bmp8();
    // Six filler bytes between table and rows move the pixels to 1084, so the field has to be
    // changed with them.
    file.insert(file.begin() + 1078, 6, 0xEE);
    Set32(file, 10, 1084);
    ASSERT_TRUE(Parse(file, &layout));
    EXPECT_EQ(layout.pixelOffset, 1084u);
}

TEST(BmpHeader, AcceptsSixteenAndThirtyTwoBitRows)
{
    for (int bits : {16, 32}) {
        Bytes file = WriteBmp24(RgbaImage(3, 2, 0));  // rows of 12 bytes, wide enough for both
        Set16(file, 28, static_cast<uint32_t>(bits));
        NBmpLayoutType layout;
        ASSERT_TRUE(Parse(file, &layout)) << bits;
        // Three pixels take 6 bytes at 16 bits, padded to 8, and 12 at 32 bits. The 16-bit case
        // thus leaves 8 of the 24 pixel bytes unused and is still accepted.
        EXPECT_EQ(layout.rowBytes, bits == 16 ? 8u : 12u);
        EXPECT_EQ(layout.tableEntries, 0);
    }
}

TEST(BmpHeader, RejectsInconsistentHeaders)
{
    // Each entry breaks one rule of an otherwise valid Bmp8. The size cases miss narrowly: pixels
    // at 1074 start 4 bytes inside the table, pixels at 1079 end at 1159 of 1158 bytes, a sixth
    // row needs 96 bytes where 80 exist, and a width of 17 makes rows of 20 bytes, 100 in all. The
    // large unsigned values are -13 and -5 when read as signed.
    const struct {
        const char* name;
        std::function<void(Bytes&)> spoil;
    } cases[] = {
        {"not BM", [](Bytes& b) { b[1] = 'A'; }},
        {"core header", [](Bytes& b) { Set32(b, 14, 12); }},
        {"V5 header", [](Bytes& b) { Set32(b, 14, 124); }},
        {"width 0", [](Bytes& b) { Set32(b, 18, 0); }},
        {"negative width", [](Bytes& b) { Set32(b, 18, 0xFFFFFFF3u); }},
        {"width too large", [](Bytes& b) { Set32(b, 18, kBmpMaxSide + 1); }},
        {"height 0", [](Bytes& b) { Set32(b, 22, 0); }},
        {"top-down", [](Bytes& b) { Set32(b, 22, 0xFFFFFFFBu); }},
        {"height too large", [](Bytes& b) { Set32(b, 22, kBmpMaxSide + 1); }},
        {"too many pixels", [](Bytes& b) { Set32(b, 18, 8192); Set32(b, 22, 4096); }},
        {"planes 0", [](Bytes& b) { Set16(b, 26, 0); }},
        {"planes 2", [](Bytes& b) { Set16(b, 26, 2); }},
        {"0 bits", [](Bytes& b) { Set16(b, 28, 0); }},
        {"2 bits", [](Bytes& b) { Set16(b, 28, 2); }},
        {"12 bits", [](Bytes& b) { Set16(b, 28, 12); }},
        {"64 bits", [](Bytes& b) { Set16(b, 28, 64); }},
        {"run-length coded", [](Bytes& b) { Set32(b, 30, 1); }},
        {"bit fields", [](Bytes& b) { Set32(b, 30, 3); }},
        {"more colours than the table", [](Bytes& b) { Set32(b, 46, 257); }},
        {"pixels inside the table", [](Bytes& b) { Set32(b, 10, 54 + 1020); }},
        {"pixels inside the headers", [](Bytes& b) { Set32(b, 10, 20); }},
        {"pixel offset past the end", [](Bytes& b) { Set32(b, 10, static_cast<uint32_t>(b.size() + 1)); }},
        {"rows past the end", [](Bytes& b) { Set32(b, 10, 1079); }},
        {"taller than the rows", [](Bytes& b) { Set32(b, 22, 6); }},
        {"wider than the rows", [](Bytes& b) { Set32(b, 18, 17); }},
    };
    for (const auto& c : cases) {
        Bytes file = Bmp8();
        c.spoil(file);
        NBmpLayoutType layout;
        // A marker that must survive, since a failed parse may not touch the caller's layout.
        layout.width = -42;
        EXPECT_FALSE(Parse(file, &layout)) << c.name;
        EXPECT_EQ(layout.width, -42) << c.name;
    }
    NBmpLayoutType layout;
    // Called directly, because Parse never passes a null pointer.
    EXPECT_FALSE(ParseBmpImage(&layout, nullptr, 100));
    EXPECT_FALSE(ParseBmpImage(nullptr, Bmp8().data(), Bmp8().size()));
}

TEST(BmpHeader, EveryTruncationFails)
{
    for (const Bytes& file : {Bmp8(), WriteBmp24(RgbaImage(13, 5, 0)), WriteBmpIndexed(Indexed(9, 3, 2), 1)}) {
        NBmpLayoutType layout;
        // The whole file must parse first, so that only the missing bytes can explain the failures
        // below. The rows run to the very end of these files, so even one byte less has to fail.
        ASSERT_TRUE(Parse(file, &layout));
        for (size_t size = 0; size < file.size(); ++size)
            ASSERT_FALSE(Parse(file, &layout, size)) << size << " of " << file.size();
    }
}
