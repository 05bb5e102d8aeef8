/*
 * Checks DecodeImage and its helpers on files that the content writers build in memory, so the
 * expected pixels come from the same picture that was written. Small helpers patch raw header
 * fields, make test pictures and wrap decoding in Decode, which returns the descriptions together
 * with the pixels as ARGB. The tests go from whole files of each container, through recognition,
 * texture sizing and row conversion, to files with a spoiled field or a missing tail, which must
 * be refused. Header offsets are plain numbers here, so a layout change in a writer has to be
 * followed in this code.
 */
#include "module/graphics/NTextureImage.h"
#include "tools/content/BmpWrite.h"
#include "tools/content/NddsWrite.h"
#include "tools/content/TgaWrite.h"
#include "tools/content/ZdwWrite.h"
#include "tools/resgen/ImageWrite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Pixels = std::vector<uint32_t>;

void Set16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Set32(Bytes& b, size_t at, uint32_t v)
{
    Set16(b, at, v & 0xFFFF);
    Set16(b, at + 2, v >> 16);
}

void SetBe16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}

void SetBe32(Bytes& b, size_t at, uint32_t v)
{
    SetBe16(b, at, v >> 16);
    SetBe16(b, at + 2, v & 0xFFFF);
}

// A decoded file: the descriptions and each picture as ARGB, read from a heap copy of
// exactly size bytes so that the sanitizers see any read past it.
struct Decoded {
    bool ok = false;
    std::vector<NTextureImage> images;
    std::vector<Pixels> argb;
};

// The pixels are converted before the copy is freed, because ImageToArgb reads them from the file
// bytes.
Decoded Decode(const Bytes& file, size_t size, bool squareOnly = false)
{
    // malloc(0) may return null, so an empty file still gets a one-byte block.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size)
        std::memcpy(copy, file.data(), size);
    Decoded d;
    d.ok = DecodeImage(d.images, copy, size, squareOnly);
    for (const NTextureImage& image : d.images)
        d.argb.push_back(ImageToArgb(image, copy));
    std::free(copy);
    return d;
}

Decoded Decode(const Bytes& file, bool squareOnly = false)
{
    return Decode(file, file.size(), squareOnly);
}

// Colours whose channels are 0 or 255 pass every stored format unchanged.
RgbaImage Flat(int width, int height, bool withAlpha)
{
    RgbaImage image(width, height, 0);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        // Bits 0 to 2 switch on red, green and blue, and bit 3 clears alpha if withAlpha is set.
        // Pixel 0 gives 0, opaque black; pixel 1 gives 7, opaque white; pixel 2 gives 14, which is
        // 0x0000FFFF with alpha.
        const uint32_t bits = static_cast<uint32_t>(i * 7 + i / 3);
        image.pixels[i] = (withAlpha && (bits & 8) ? 0 : 0xFF000000u) | (bits & 1 ? 0xFF0000 : 0) |
                          (bits & 2 ? 0xFF00 : 0) | (bits & 4 ? 0xFF : 0);
    }
    return image;
}

// The odd multiplier, cut to 32 bits, gives each pixel its own value, so swapped rows or channels
// show up. Formats with fewer than 8 bits per channel cannot hold these colours.
RgbaImage Varied(int width, int height)
{
    RgbaImage image(width, height, 0);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = static_cast<uint32_t>(i * 0x9E3779B1u);
    return image;
}

// colours must be 1 to 256, as it is a divisor and the indices are bytes. With 16 colours the
// indices start 0, 5, 10, 15, 4.
IndexedImage Indexed(int width, int height, int colours)
{
    IndexedImage image(width, height, 0);
    for (int i = 0; i < colours; ++i)
        image.palette.push_back(0x80000000u | (0x010305u * static_cast<uint32_t>(i) + 7));
    for (size_t i = 0; i < image.indices.size(); ++i)
        image.indices[i] = static_cast<uint8_t>((i * 5) % colours);
    return image;
}

// Mask 0xFFFFFF with alpha 0xFF000000 models a palette whose fourth byte is ignored: 0x80000007
// becomes 0xFF000007. A full mask with alpha 0 keeps the entry as stored.
Pixels ExpectedOf(const IndexedImage& image, uint32_t alphaMask, uint32_t alpha)
{
    Pixels out;
    for (uint8_t index : image.indices)
        out.push_back((image.palette[index] & alphaMask) | alpha);
    return out;
}

Pixels Opaque(Pixels p)
{
    for (uint32_t& c : p)
        c |= 0xFF000000u;
    return p;
}

NddsPicture Ndds(uint32_t format, const RgbaImage& image, int rowBytes = 0)
{
    NddsPicture p;
    p.format = format;
    p.image = image;
    p.rowBytes = rowBytes;
    return p;
}

NddsPicture NddsIndexed(const IndexedImage& image)
{
    NddsPicture p;
    p.format = kFmtP8;
    p.indexed = image;
    return p;
}

// Each row holds 5 indices in 8 bytes. The 2 by 3 map names palettes 3 and 0 alone, with 3 first,
// so a test can tell palette order from order of first use.
ZdwPicture Zdw()
{
    ZdwPicture z;
    z.width = 5;
    z.height = 3;
    z.rowBytes = 8;
    for (int i = 0; i < 15; ++i)
        z.indices.push_back(static_cast<uint8_t>(i % 4));
    for (uint32_t p = 0; p < 4; ++p)
        z.palettes.push_back({0xFF000000u | p, 0x80112233u + p, 0x00FFFFFFu, 0x7F000100u * (p + 1)});
    z.mapA = 2;
    z.mapB = 3;
    z.map = {3, 0, 0, 3, 3, 0};
    return z;
}

}  // namespace

TEST(ImageFormats, NddsHoldsPicturesOfEveryStoredFormat)
{
    const RgbaImage varied = Varied(9, 4);
    const RgbaImage flat = Flat(5, 3, true);
    const IndexedImage indexed = Indexed(6, 2, 200);
    // Nine 32-bit pixels take 36 bytes, so a row length of 40 adds padding, as does 12 for five
    // 16-bit pixels. The 16-bit formats get flat colours because varied ones would lose bits.
    const Bytes file = WriteNdds({Ndds(kFmtA8R8G8B8, varied), Ndds(kFmtX8R8G8B8, varied, 40),
                                  Ndds(kFmtR5G6B5, flat), Ndds(kFmtX1R5G5B5, flat), Ndds(kFmtA1R5G5B5, flat),
                                  Ndds(kFmtA4R4G4B4, flat, 12), NddsIndexed(indexed)});
    const Decoded d = Decode(file);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.images.size(), 7u);
    EXPECT_EQ(d.argb[0], varied.pixels);
    EXPECT_EQ(d.argb[1], varied.pixels);  // the fourth byte stays the alpha
    EXPECT_EQ(d.images[1].rowBytes, 40);
    EXPECT_EQ(d.argb[2], Opaque(flat.pixels));
    EXPECT_EQ(d.argb[3], Opaque(flat.pixels));
    EXPECT_EQ(d.argb[4], flat.pixels);
    EXPECT_EQ(d.argb[5], flat.pixels);
    EXPECT_EQ(d.argb[6], ExpectedOf(indexed, 0xFFFFFFFFu, 0));
    const int bits[] = {32, 32, 16, 16, 16, 16, 8};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(d.images[i].bitsPerPixel, bits[i]) << i;
        EXPECT_FALSE(d.images[i].bottomUp) << i;
        EXPECT_EQ(d.images[i].palette.empty(), i != 6) << i;
    }
    // 9 is rounded up to 16, and 4 is raised to the minimum of 8.
    EXPECT_EQ(d.images[0].textureWidth, 16);
    EXPECT_EQ(d.images[0].textureHeight, 8);
}

// A count of zero is valid: ok is what separates this from a refused file, whose images are empty
// too.
TEST(ImageFormats, NddsWithoutPicturesIsAnEmptySet)
{
    const Decoded d = Decode(WriteNdds({}));
    EXPECT_TRUE(d.ok);
    EXPECT_TRUE(d.images.empty());
}

// Rows are stored bottom first, yet the ARGB result must match the source from its top row.
// Palette alpha is ignored, whereas the fourth byte of a 32-bit pixel is kept.
TEST(ImageFormats, BitmapsOfEveryDepthReadBottomUp)
{
    const RgbaImage varied = Varied(5, 3);
    const RgbaImage flat = Flat(5, 3, false);
    const IndexedImage full = Indexed(5, 3, 256);
    const IndexedImage sixteen = Indexed(5, 3, 16);
    const struct {
        const char* name;
        Bytes file;
        uint32_t format;
        Pixels expected;
        // Pixels follow 54 header bytes and a table of 4 bytes per colour: 54 + 256 * 4 = 1078 and
        // 54 + 16 * 4 = 118.
        size_t pixelOffset;
    } cases[] = {
        {"8 bits, 256 colours", WriteBmpIndexed(full, 8), kFmtP8, ExpectedOf(full, 0xFFFFFF, 0xFF000000u), 1078},
        {"8 bits, 16 colours", WriteBmpIndexed(sixteen, 8), kFmtP8, ExpectedOf(sixteen, 0xFFFFFF, 0xFF000000u), 118},
        {"16 bits", WriteBmpDeep(flat, 16), kFmtR5G6B5, flat.pixels, 54},
        {"24 bits", WriteBmp24(varied), kFmtR8G8B8, Opaque(varied.pixels), 54},
        {"32 bits", WriteBmpDeep(varied, 32), kFmtX8R8G8B8, varied.pixels, 54},
    };
    for (const auto& c : cases) {
        const Decoded d = Decode(c.file);
        ASSERT_TRUE(d.ok) << c.name;
        ASSERT_EQ(d.images.size(), 1u) << c.name;
        EXPECT_EQ(d.images[0].format, c.format) << c.name;
        EXPECT_TRUE(d.images[0].bottomUp) << c.name;
        EXPECT_EQ(d.images[0].pixelOffset, c.pixelOffset) << c.name;
        EXPECT_EQ(d.argb[0], c.expected) << c.name;
    }
}

TEST(ImageFormats, BitmapRowsArePaddedAndThePixelOffsetHonoured)
{
    const RgbaImage varied = Varied(5, 3);
    Bytes file = WriteBmp24(varied);
    // Ten filler bytes go between header and pixels, and the offset field at 10 moves from 54 to
    // 64 to match. The row length stays 16, which is 15 bytes of pixels padded to a multiple of 4.
    file.insert(file.begin() + 54, 10, 0xEE);
    Set32(file, 10, 64);
    const Decoded d = Decode(file);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.images[0].rowBytes, 16);
    EXPECT_EQ(d.argb[0], Opaque(varied.pixels));
}

TEST(ImageFormats, BitmapWithZeroAlphaIsTransparent)
{
    const Decoded d = Decode(WriteBmpDeep(RgbaImage(4, 2, 0x00FF8040u), 32));
    ASSERT_TRUE(d.ok);
    for (uint32_t c : d.argb[0])
        EXPECT_EQ(c >> 24, 0u);
}

TEST(ImageFormats, ZdwGivesOnePicturePerUsedPaletteInOrder)
{
    const ZdwPicture z = Zdw();
    const Decoded d = Decode(WriteZdw(z));
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.images.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        // The map lists palette 3 first, but pictures come in ascending palette number. They share
        // one block of indices and differ by palette.
        const auto& palette = z.palettes[k == 0 ? 0 : 3];
        Pixels expected;
        for (uint8_t i : z.indices)
            expected.push_back(palette[i]);
        EXPECT_EQ(d.argb[k], expected) << k;
        EXPECT_EQ(d.images[k].format, kFmtP8);
        EXPECT_EQ(d.images[k].rowBytes, 8);
        EXPECT_EQ(d.images[k].pixelOffset, d.images[0].pixelOffset);
        EXPECT_FALSE(d.images[k].bottomUp);
    }
}

// An empty map uses no palette, so decoding succeeds without pictures although the file still
// holds four palettes.
TEST(ImageFormats, ZdwWithAnEmptyMapHasNoPictures)
{
    ZdwPicture z = Zdw();
    z.mapA = 0;
    z.map.clear();
    const Decoded d = Decode(WriteZdw(z));
    EXPECT_TRUE(d.ok);
    EXPECT_TRUE(d.images.empty());
}

// The footer must change neither format nor pixels. A 24-bit colour map reads as opaque, a 32-bit
// one keeps its alpha, and 16-bit pixels lose theirs.
TEST(ImageFormats, TgaOfEveryDepthWithAndWithoutFooter)
{
    const RgbaImage varied = Varied(7, 3);
    const RgbaImage flat = Flat(7, 3, true);
    const IndexedImage indexed = Indexed(7, 3, 256);
    for (bool footer : {false, true}) {
        const struct {
            const char* name;
            Bytes file;
            uint32_t format;
            Pixels expected;
        } cases[] = {
            {"8 bits, 24-bit map", WriteTgaIndexed(indexed, 24, footer), kFmtP8,
             ExpectedOf(indexed, 0xFFFFFF, 0xFF000000u)},
            {"8 bits, 32-bit map", WriteTgaIndexed(indexed, 32, footer), kFmtP8, ExpectedOf(indexed, ~0u, 0)},
            {"16 bits", WriteTga(flat, 16, footer), kFmtX1R5G5B5, Opaque(flat.pixels)},
            {"24 bits", WriteTga(varied, 24, footer), kFmtR8G8B8, Opaque(varied.pixels)},
            {"32 bits", WriteTga(varied, 32, footer), kFmtA8R8G8B8, varied.pixels},
        };
        for (const auto& c : cases) {
            const Decoded d = Decode(c.file);
            ASSERT_TRUE(d.ok) << c.name << footer;
            ASSERT_EQ(d.images.size(), 1u);
            EXPECT_EQ(d.images[0].format, c.format) << c.name;
            EXPECT_TRUE(d.images[0].bottomUp) << c.name;
            EXPECT_EQ(d.argb[0], c.expected) << c.name << footer;
        }
    }
}

TEST(ImageFormats, TgaIdFieldIsSkippedAndTopDownOriginHonoured)
{
    const RgbaImage varied = Varied(4, 3);
    Bytes file = WriteTga(varied, 32, true);
    // Byte 0 is the length of the ID field, which sits right after the 18-byte header, so the
    // pixels now start at 21.
    file.insert(file.begin() + 18, {'i', 'd', '!'});
    file[0] = 3;
    Decoded d = Decode(file);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.argb[0], varied.pixels);

    file = WriteTga(varied, 32, false);
    // Bit 5 of this byte marks a top-down origin. The stored rows stay bottom first, so the
    // picture now reads upside down: row 0 equals source row 2.
    file[17] |= 0x20;
    d = Decode(file);
    ASSERT_TRUE(d.ok);
    EXPECT_FALSE(d.images[0].bottomUp);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(d.argb[0][y * 4 + x], varied.At(x, 2 - y));
}

TEST(ImageFormats, RecognitionByFirstBytes)
{
    Bytes bmpWithFooter = WriteBmp24(RgbaImage(2, 2, 0x123456));
    const Bytes tga = WriteTga(RgbaImage(2, 2, 0), 24, true);
    // The bitmap's leading bytes must win over a TGA footer at its end, and decoding must tolerate
    // the extra 26 bytes.
    bmpWithFooter.insert(bmpWithFooter.end(), tga.end() - 26, tga.end());
    EXPECT_EQ(DetectImageKind(bmpWithFooter.data(), bmpWithFooter.size()), kImageBmp);
    const uint8_t zero[1] = {0};
    EXPECT_EQ(DetectImageKind(zero, 1), kImageTga);
    const uint8_t other[3] = {'X', 'Y', 'Z'};
    EXPECT_EQ(DetectImageKind(other, 3), kImageUnknown);
    EXPECT_EQ(DetectImageKind(other, 0), kImageUnknown);
    Decoded d = Decode(bmpWithFooter);
    EXPECT_TRUE(d.ok);
}

// Each side is rounded up to a power of two of at least 8, and square gives both sides the larger
// result: 300 by 20 becomes 512 by 32, or 512 by 512. A side of 2049 is kept, not raised to 4096.
TEST(ImageFormats, TextureSizesArePowersOfTwoFromEight)
{
    const struct {
        int width, height;
        bool square;
        int tw, th;
    } cases[] = {
        {8, 8, false, 8, 8},      {1, 1, false, 8, 8},        {300, 20, false, 512, 32},
        {300, 20, true, 512, 512}, {100, 50, false, 128, 64},  {100, 50, true, 128, 128},
        {0, -3, false, 8, 8},     {2049, 2048, false, 2049, 2048},
    };
    for (const auto& c : cases) {
        NTextureImage image;
        image.width = c.width;
        image.height = c.height;
        FitTextureSize(image, c.square);
        EXPECT_EQ(image.textureWidth, c.tw) << c.width << "x" << c.height;
        EXPECT_EQ(image.textureHeight, c.th) << c.width << "x" << c.height;
    }
}

// Channels widen by value * 255 / maximum, rounded down: 16 * 255 / 31 is 131, where repeating the
// top bits would give 132. Pixel bytes are in memory order, so {0x00, 0x80} is the word 0x8000.
TEST(ImageFormats, PixelConversionIntoBothTextureFormats)
{
    const struct {
        uint32_t format;
        int bits;
        Bytes pixel;
        uint32_t argb;
        uint16_t a4r4g4b4;
    } cases[] = {
        {kFmtR5G6B5, 16, {0xFF, 0xFF}, 0xFFFFFFFFu, 0xFFFF},
        {kFmtA1R5G5B5, 16, {0xFF, 0x7F}, 0x00FFFFFFu, 0x0FFF},
        {kFmtX1R5G5B5, 16, {0x00, 0x80}, 0xFF000000u, 0xF000},
        {kFmtR5G6B5, 16, {0x00, 0x80}, 0xFF830000u, 0xF800},  // a 5-bit 16 gives 131
        {kFmtR5G6B5, 16, {0x00, 0x04}, 0xFF008100u, 0xF080},  // a 6-bit 32 gives 129
        {kFmtR8G8B8, 24, {16, 32, 48}, 0xFF302010u, 0xF321},
        {kFmtA4R4G4B4, 16, {0x5A, 0xC3}, 0xCC3355AAu, 0xC35A},  // bit for bit in 16 bits
        {kFmtX8R8G8B8, 32, {1, 2, 3, 0}, 0x00030201u, 0x0000},
    };
    for (const auto& c : cases) {
        NTextureImage image;
        image.format = c.format;
        image.bitsPerPixel = c.bits;
        image.width = 1;
        image.rowBytes = c.bits / 8;
        uint8_t out[4] = {};
        uint8_t* d = out;
        const uint8_t* s = c.pixel.data();
        // The call moves d and s past the row it handled, hence the pointer checks and the resets
        // before the second call. No format in the table needs a palette, so null is passed.
        ConvertImageRow(d, s, image, nullptr, kFmtA8R8G8B8);
        EXPECT_EQ(d - out, 4);
        EXPECT_EQ(s - c.pixel.data(), c.bits / 8);
        EXPECT_EQ(out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24, c.argb) << c.format;
        d = out;
        s = c.pixel.data();
        ConvertImageRow(d, s, image, nullptr, kFmtA4R4G4B4);
        EXPECT_EQ(d - out, 2);
        EXPECT_EQ(out[0] | out[1] << 8, c.a4r4g4b4) << c.format;
    }
}

// A failure in a later picture must also discard the earlier ones: cutting the file inside the
// second NDDS picture leaves the first whole, yet images must end up empty.
TEST(ImageFormats, RejectsDamagedFiles)
{
    // A count of 0x40000000 times 4 bytes wraps to 0 in 32 bits, and a width of 0x80000003 times 4
    // wraps to 12, the true row length. Both must still be refused. A row of 36 bytes exceeds the
    // 32 of an 8-pixel texture row.
    const Bytes ndds = WriteNdds({Ndds(kFmtA8R8G8B8, Varied(3, 2)), NddsIndexed(Indexed(4, 2, 3))});
    // File header, two 4-byte offsets, first picture header and its 3 * 2 * 4 pixel bytes: 60.
    const size_t second = 12 + 8 + 16 + 24;  // header of the paletted picture
    // The colour table covers bytes 54 to 1077, so a pixel offset of 100 falls inside it.
    const Bytes bmp = WriteBmpIndexed(Indexed(13, 5, 256), 8);
    // Five pixels give a texture row of 8 bytes, so a row length of 9 is too long. That entry also
    // lowers the height to 2, because 18 bytes fit in the 24 stored and the row length is then the
    // one reason to refuse.
    const Bytes zdw = WriteZdw(Zdw());
    // A third row of indices would fall in the footer, which must not count as pixels. The short
    // file keeps byte 0 and the 18-byte signature that ends the footer, so it ends like a TGA but
    // has no room for a header.
    const Bytes tga = WriteTgaIndexed(Indexed(3, 2, 256), 24, true);
    const Bytes tga32 = WriteTga(Varied(3, 2), 32, false);
    const struct {
        const char* name;
        const Bytes& file;
        std::function<void(Bytes&)> spoil;
    } cases[] = {
        {"NDDS shorter than its count", ndds, [](Bytes& b) { b.resize(10); }},
        {"NDDS count beyond the file", ndds, [](Bytes& b) { Set32(b, 8, 0x40000000); }},
        {"NDDS header offset past the end", ndds, [](Bytes& b) { Set32(b, 12, static_cast<uint32_t>(b.size())); }},
        {"NDDS header cut by the end", ndds, [](Bytes& b) { Set32(b, 16, static_cast<uint32_t>(b.size() - 8)); }},
        {"NDDS 24-bit format", ndds, [](Bytes& b) { Set32(b, 20, 20); }},
        {"NDDS unknown format", ndds, [](Bytes& b) { Set32(b, 20, 40); }},
        {"NDDS width 0", ndds, [](Bytes& b) { Set32(b, 24, 0); }},
        {"NDDS huge width", ndds, [](Bytes& b) { Set32(b, 24, 0x80000003u); }},
        {"NDDS rows past the end", ndds, [](Bytes& b) { Set32(b, 28, 200); }},
        {"NDDS row shorter than the pixels", ndds, [](Bytes& b) { Set32(b, 32, 11); }},
        {"NDDS row longer than the texture row", ndds, [](Bytes& b) { Set32(b, 32, 36); }},
        {"NDDS palette past the end", ndds, [=](Bytes& b) { b.resize(second + 16 + 500); }},
        {"BMP colours used above 256", bmp, [](Bytes& b) { Set32(b, 46, 257); }},
        {"BMP 4 bits", bmp, [](Bytes& b) { Set16(b, 28, 4); }},
        {"BMP rows past the end", bmp, [](Bytes& b) { Set32(b, 22, 6); }},
        {"BMP pixel offset inside the table", bmp, [](Bytes& b) { Set32(b, 10, 100); }},
        {"BMP compressed", bmp, [](Bytes& b) { Set32(b, 30, 1); }},
        {"ZDW. 4 bits", zdw, [](Bytes& b) { SetBe16(b, 8, 4); }},
        {"ZDW. map byte 16", zdw, [](Bytes& b) { b[42] = 16; }},
        {"ZDW. map byte 255", zdw, [](Bytes& b) { b[47] = 255; }},
        {"ZDW. map past the end", zdw, [](Bytes& b) { SetBe16(b, 34, 30000); }},
        {"ZDW. palette block past the end", zdw, [](Bytes& b) { SetBe32(b, 38, static_cast<uint32_t>(b.size() - 2000)); }},
        {"ZDW. pixel offset past the end", zdw, [](Bytes& b) { SetBe32(b, 10, static_cast<uint32_t>(b.size())); }},
        {"ZDW. rows past the end", zdw, [](Bytes& b) { SetBe16(b, 20, 4); }},
        {"ZDW. negative width", zdw, [](Bytes& b) { SetBe16(b, 22, 0xFFFB); }},
        {"ZDW. negative row length", zdw, [](Bytes& b) { SetBe16(b, 14, 0x8000); }},
        {"ZDW. row longer than the texture row", zdw, [](Bytes& b) { SetBe16(b, 14, 9); SetBe16(b, 20, 2); }},
        {"TGA shorter than header and footer", tga, [](Bytes& b) { b.erase(b.begin() + 1, b.end() - 18); }},
        {"TGA run-length coded", tga, [](Bytes& b) { b[2] = 9; }},
        {"TGA grey", tga, [](Bytes& b) { b[2] = 3; }},
        {"TGA 15 bits", tga32, [](Bytes& b) { b[16] = 15; }},
        {"TGA 16-bit colour map", tga, [](Bytes& b) { b[7] = 16; }},
        {"TGA colour map of 257", tga, [](Bytes& b) { Set16(b, 5, 257); }},
        {"TGA colour map of 0", tga, [](Bytes& b) { Set16(b, 5, 0); }},
        {"TGA rows into the footer", tga, [](Bytes& b) { Set16(b, 14, 3); }},
        {"TGA rows past the end", tga32, [](Bytes& b) { Set16(b, 12, 4); }},
        {"TGA ID past the end", tga32, [](Bytes& b) { b[0] = 200; }},
    };
    for (const auto& c : cases) {
        // Several entries share one source buffer, so each spoils its own copy.
        Bytes file = c.file;
        c.spoil(file);
        const Decoded d = Decode(file);
        EXPECT_FALSE(d.ok) << c.name;
        EXPECT_TRUE(d.images.empty()) << c.name;
    }
}

TEST(ImageFormats, EveryTruncationFails)
{
    // The TGA files have no footer, because a file cut exactly at its footer would still be
    // complete.
    const Bytes files[] = {
        WriteNdds({Ndds(kFmtA8R8G8B8, Varied(3, 2)), NddsIndexed(Indexed(4, 2, 3))}),
        WriteBmpIndexed(Indexed(5, 3, 16), 8),
        WriteBmp24(Varied(5, 3)),
        WriteZdw(Zdw()),
        WriteTgaIndexed(Indexed(3, 2, 256), 32, false),
        WriteTga(Varied(3, 2), 16, false),
    };
    for (const Bytes& file : files) {
        ASSERT_TRUE(Decode(file).ok);
        for (size_t size = 0; size < file.size(); ++size)
            ASSERT_FALSE(Decode(file, size).ok) << size << " of " << file.size();
    }
}
