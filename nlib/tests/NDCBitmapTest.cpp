/*
 * Loads bitmap files from memory into NDCBITMAP and compares what GDI then holds with the pictures
 * the files were written from. Expected flattens the source picture and Pixels reads the bitmap
 * back, both as 0x00RRGGBB with the top row first, so the vectors compare directly. Other tests
 * cover failed loads, which must leave the object empty even after a good one, and blank bitmaps
 * that are filled and released.
 */
#include "nlib/NDCBitmap.h"

#include "nlib/tests/GdiTestUtil.h"
#include "tools/resgen/ImageWrite.h"
#include "tools/resgen/Pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Looks each index up in the palette, so every index must have an entry there.
std::vector<uint32_t> Expected(const IndexedImage& image)
{
    std::vector<uint32_t> out;
    for (uint8_t i : image.indices)
        out.push_back(image.palette[i] & 0xFFFFFF);
    return out;
}

std::vector<uint32_t> Expected(const RgbaImage& image)
{
    std::vector<uint32_t> out;
    // The top byte is dropped because ReadBitmapPixels clears it as well.
    for (uint32_t c : image.pixels)
        out.push_back(c & 0xFFFFFF);
    return out;
}

// A picture whose every pixel differs from its neighbours.
IndexedImage Pattern(int width, int height, int colours)
{
    // With the up to 16 colours used here no palette entry is black, so a black pixel can only
    // come from outside the stored colours.
    IndexedImage image(width, height, 0);
    for (int i = 0; i < colours; ++i)
        image.palette.push_back(0x102030u + 0x0B0D07u * static_cast<uint32_t>(i));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.At(x, y) = static_cast<uint8_t>((x * 7 + y * 3) % colours);
    }
    return image;
}

// Red follows x, green follows y and blue their sum, so swapped channels or shifted rows and
// columns show up. At 13 x 7 red and green stay within their bytes: 12 * 19 = 228 and 6 * 37 =
// 222.
RgbaImage RgbPattern(int width, int height)
{
    RgbaImage image(width, height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.At(x, y) = static_cast<uint32_t>((x * 19) << 16 | (y * 37) << 8 | ((x + y) * 11 & 0xFF));
    }
    return image;
}

std::vector<uint32_t> Pixels(const NDCBITMAP& bitmap)
{
    return ReadBitmapPixels(bitmap.GetHandle(), bitmap.Width(), bitmap.Height());
}

void ExpectEmpty(const NDCBITMAP& bitmap, const std::string& what)
{
    EXPECT_EQ(bitmap.GetHandle(), nullptr) << what;
    EXPECT_EQ(bitmap.GetName(), "") << what;
    EXPECT_EQ(bitmap.Width(), 0) << what;
}

}  // namespace

TEST(DCBitmap, LoadsWrittenFilesPixelForPixel)
{
    // The built-in pictures are made twice, once for the file and once for the expected pixels, so
    // their makers must return the same picture each time.
    const struct {
        const char* name;
        Bytes file;
        int width, height;
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"logo, 8 bits", WriteBmpIndexed(MakeLogoPicture()), 272, 80, Expected(MakeLogoPicture())},
        {"now loading, 8 bits", WriteBmpIndexed(MakeNowLoadingPicture()), 128, 32, Expected(MakeNowLoadingPicture())},
        {"default picture, 24 bits", WriteBmp24(MakeDefaultGamePicture()), 256, 192,
         Expected(MakeDefaultGamePicture())},
        {"banner, 24 bits", WriteBmp24(MakeBannerPicture()), 300, 60, Expected(MakeBannerPicture())},
        {"24 bits, padded rows", WriteBmp24(RgbPattern(13, 7)), 13, 7, Expected(RgbPattern(13, 7))},
        {"1 bit", WriteBmpIndexed(Pattern(13, 7, 2), 1), 13, 7, Expected(Pattern(13, 7, 2))},
        {"4 bits", WriteBmpIndexed(Pattern(13, 7, 16), 4), 13, 7, Expected(Pattern(13, 7, 16))},
        {"8 bits, 16 colours stored", WriteBmpIndexed(Pattern(13, 7, 16), 8), 13, 7, Expected(Pattern(13, 7, 16))},
    };
    for (const auto& c : cases) {
        NDCBITMAP bitmap;
        ASSERT_TRUE(bitmap.LoadFromMemory(nullptr, c.file.data(), static_cast<int>(c.file.size()))) << c.name;
        EXPECT_NE(bitmap.GetHandle(), nullptr) << c.name;
        // A load from memory sets this fixed name, while CreateBlank leaves the name empty.
        EXPECT_EQ(bitmap.GetName(), "Load Img Bitmap") << c.name;
        EXPECT_EQ(bitmap.GetOwner(), nullptr) << c.name;
        EXPECT_EQ(bitmap.Width(), c.width) << c.name;
        EXPECT_EQ(bitmap.Height(), c.height) << c.name;
        EXPECT_EQ(Pixels(bitmap), c.pixels) << c.name;
    }
}

TEST(DCBitmap, IndexedPicturesGetTheWholeTableWithUnstoredColoursBlack)
{
    // 16 colours stored; index 200 lies in the part of the 256-entry table the file lacks.
    IndexedImage image = Pattern(8, 2, 16);
    Bytes file = WriteBmpIndexed(image, 8);
    // Headers and the 16 stored colours take 54 + 64 = 118 bytes. A row of 8 one-byte pixels needs
    // no padding, so the patched byte is at 118 + 8 + 3 = 129.
    const size_t rows = 54 + 16 * 4;
    file[rows + 8 + 3] = 200;  // the top row comes last: x = 3, y = 0
    NDCBITMAP bitmap;
    ASSERT_TRUE(bitmap.LoadFromMemory(nullptr, file.data(), static_cast<int>(file.size())));
    std::vector<uint32_t> expected = Expected(image);
    // The expected pixels start with the top row, so x = 3, y = 0 is element 3.
    expected[3] = 0;
    EXPECT_EQ(Pixels(bitmap), expected);
}

TEST(DCBitmap, RowsStartAtTheFilesPixelOffset)
{
    const RgbaImage image = RgbPattern(5, 3);
    Bytes file = WriteBmp24(image);
    // Eight filler bytes after the headers move the rows from 54 to 62. A loader that ignored the
    // offset would show the filler as pixels.
    file.insert(file.begin() + 54, 8, 0xEE);
    // Both 54 and 62 fit in the low byte of the field, so the other three stay 0.
    file[10] = 62;
    NDCBITMAP bitmap;
    ASSERT_TRUE(bitmap.LoadFromMemory(nullptr, file.data(), static_cast<int>(file.size())));
    EXPECT_EQ(Pixels(bitmap), Expected(image));
}

TEST(DCBitmap, BadImagesFailAndLeaveItEmpty)
{
    const Bytes good = WriteBmpIndexed(MakeNowLoadingPicture());
    Bytes notBm = good;
    notBm[0] = 'X';
    Bytes wide = good;
    // The width 128 fits in its low byte, so clearing that byte makes the whole field 0.
    wide[18] = 0;  // width 128 -> 0
    Bytes deep = good;
    deep[28] = 2;
    const struct {
        const char* name;
        const void* data;
        int size;
    } cases[] = {
        {"not BM", notBm.data(), static_cast<int>(notBm.size())},
        {"width 0", wide.data(), static_cast<int>(wide.size())},
        {"2 bits per pixel", deep.data(), static_cast<int>(deep.size())},
        {"null data", nullptr, 100},
        {"size 0", good.data(), 0},
        {"negative size", good.data(), -1},
        {"headers cut", good.data(), 53},
        {"table cut", good.data(), 54 + 1023},
        {"last row cut", good.data(), static_cast<int>(good.size()) - 1},
    };
    for (const auto& c : cases) {
        NDCBITMAP bitmap;
        // A good picture is loaded first, so the checks below show that a failed load also drops
        // the earlier bitmap and its name.
        ASSERT_TRUE(bitmap.LoadFromMemory(nullptr, good.data(), static_cast<int>(good.size())));
        EXPECT_FALSE(bitmap.LoadFromMemory(nullptr, c.data, c.size)) << c.name;
        ExpectEmpty(bitmap, c.name);
    }
}

TEST(DCBitmap, CreateBlankFillsAndFillRepaints)
{
    // Never shown; it only supplies a valid window handle to act as owner.
    HWND owner = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    {
        // The inner block destroys the bitmap before its owner window is destroyed.
        NDCBITMAP bitmap;
        ASSERT_TRUE(bitmap.CreateBlank(owner, 5, 3, WHITENESS));
        EXPECT_EQ(bitmap.GetOwner(), owner);
        EXPECT_EQ(bitmap.GetName(), "");
        EXPECT_EQ(bitmap.Width(), 5);
        EXPECT_EQ(bitmap.Height(), 3);
        // 5 x 3 gives 15 pixels.
        EXPECT_EQ(Pixels(bitmap), std::vector<uint32_t>(15, 0xFFFFFF));
        EXPECT_TRUE(bitmap.Fill(BLACKNESS));
        EXPECT_EQ(Pixels(bitmap), std::vector<uint32_t>(15, 0));

        bitmap.Release();
        ExpectEmpty(bitmap, "released");
        // After Release there is no bitmap to paint, so Fill has to report failure.
        EXPECT_FALSE(bitmap.Fill(WHITENESS));
        // A zero or negative side is refused, and the object must stay as empty as Release left
        // it.
        EXPECT_FALSE(bitmap.CreateBlank(owner, 0, 3, WHITENESS));
        EXPECT_FALSE(bitmap.CreateBlank(owner, 3, -1, WHITENESS));
        ExpectEmpty(bitmap, "no size");
    }
    DestroyWindow(owner);
}
