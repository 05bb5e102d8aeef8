/*
 * Reads built resources back through the Windows loaders and compares them with what the picture
 * generators produce now. The fixture loads QZRes.dll before each test and frees it afterwards, so
 * resource handles are good only within one test. Pictures pass through resource lookup, NCMP
 * decoding and NDCBITMAP, while icons and the cursor pass through GetIconInfo. The last test needs
 * no library: it writes an icon file to a fresh folder and loads it once per image size.
 */
#include "nlib/NDCBitmap.h"
#include "nlib/NNcmp.h"
#include "nlib/tests/GdiTestUtil.h"
#include "nlib/tests/TestDir.h"
#include "nlib/tests/WinTestUtil.h"
#include "tools/resgen/ImageWrite.h"
#include "tools/resgen/Pictures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class QZRes : public testing::Test {
protected:
    void SetUp() override
    {
        // ProgramDir ends in a backslash, so the name is appended directly; the full path makes
        // the load independent of the working directory.
        module = LoadLibraryA((ProgramDir() + "QZRes.dll").c_str());
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override
    {
        // TearDown runs even when the assertion in SetUp failed, so the handle can still be null
        // here.
        if (module) {
            EXPECT_TRUE(FreeLibrary(module));
        }
    }

    // The decoded bytes of an "NCMP" resource; empty when anything fails.
    Bytes Decoded(const char* name)
    {
        HRSRC info = FindResourceA(module, name, "NCMP");
        if (!info)
            return {};
        const DWORD size = SizeofResource(module, info);
        HGLOBAL handle = LoadResource(module, info);
        const void* data = handle ? LockResource(handle) : nullptr;
        void* out = nullptr;
        int outSize = 0;
        if (!data || !DecodeNcmp(&out, &outSize, data, size))
            return {};
        // Copy first, then release the decoder's buffer, so callers hold plain bytes with nothing
        // to free.
        Bytes bytes(static_cast<uint8_t*>(out), static_cast<uint8_t*>(out) + outSize);
        FreeDecodedBuffer(&out);
        return bytes;
    }

    HMODULE module = nullptr;
};

}  // namespace

TEST_F(QZRes, PicturesDecodeToTheGeneratedBitmapFiles)
{
    const struct {
        const char* name;
        Bytes expected;
        int width, height;
    } cases[] = {
        {"NCMP_NOW_LOADING", WriteBmpIndexed(MakeNowLoadingPicture()), 128, 32},
        {"NCMP_DEFBMP", WriteBmp24(MakeDefaultGamePicture()), 256, 192},
        {"NCMP_XJBANNER", WriteBmp24(MakeBannerPicture()), 300, 60},
    };
    for (const auto& c : cases) {
        const Bytes bmp = Decoded(c.name);
        // A failed decode gives an empty vector, so the size must be checked before the first two
        // bytes are indexed.
        ASSERT_GT(bmp.size(), 2u) << c.name;
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
        EXPECT_EQ(bmp, c.expected) << c.name;
        NDCBITMAP bitmap;
        ASSERT_TRUE(bitmap.LoadFromMemory(nullptr, bmp.data(), static_cast<int>(bmp.size()))) << c.name;
        EXPECT_EQ(bitmap.Width(), c.width) << c.name;
        EXPECT_EQ(bitmap.Height(), c.height) << c.name;
    }
    // The logo window shows the top-left 128 x 32 of the now-loading picture.
    const Bytes loading = Decoded("NCMP_NOW_LOADING");
    NDCBITMAP bitmap;
    ASSERT_TRUE(bitmap.LoadFromMemory(nullptr, loading.data(), static_cast<int>(loading.size())));
    EXPECT_GE(bitmap.Width(), 128);
    EXPECT_GE(bitmap.Height(), 32);
}

TEST_F(QZRes, FeatureIconsLoadAndDiffer)
{
    std::set<std::vector<uint32_t>> seen;
    for (const std::string& code : FeatureCodes()) {
        const std::string name = "IDI_ICON_" + code;
        HICON icon = LoadIconA(module, name.c_str());
        ASSERT_NE(icon, nullptr) << name;
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(icon, &info)) << name;
        EXPECT_TRUE(info.fIcon) << name;
        ASSERT_NE(info.hbmColor, nullptr) << name;
        BITMAP bm = {};
        GetObjectA(info.hbmColor, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, 32) << name;
        EXPECT_EQ(bm.bmHeight, 32) << name;
        // Opaque pixels come back as written; the rest depends on how the system keeps alpha.
        const std::vector<uint32_t> pixels = ReadBitmapPixels(info.hbmColor, 32, 32);
        const RgbaImage written = MakeFeatureIcon(code);
        ASSERT_EQ(pixels.size(), written.pixels.size()) << name;
        int opaque = 0, same = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            // Alpha is the top byte. A written pixel 0xFF102030 counts as opaque and must read
            // back as 0x102030, without alpha.
            if (written.pixels[i] >> 24 == 0xFF) {
                ++opaque;
                same += pixels[i] == (written.pixels[i] & 0xFFFFFF);
            }
        }
        // Out of 1024 pixels; without this floor an icon with no opaque pixels would pass the next
        // check as 0 == 0.
        EXPECT_GT(opaque, 800) << name;
        EXPECT_EQ(same, opaque) << name;
        seen.insert(pixels);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    // The set drops duplicates, so two icons with equal pixels would make it smaller than the code
    // list.
    EXPECT_EQ(seen.size(), FeatureCodes().size());
    EXPECT_EQ(LoadIconA(module, "IDI_ICON_J07"), nullptr);
}

TEST_F(QZRes, LinkCursorLoadsWithItsHotSpot)
{
    HCURSOR cursor = LoadCursorA(module, "IDC_00");
    ASSERT_NE(cursor, nullptr);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    int hotX = -1, hotY = -1;
    MakeLinkCursor(&hotX, &hotY);
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(static_cast<int>(info.xHotspot), hotX);
    EXPECT_EQ(static_cast<int>(info.yHotspot), hotY);
    // A monochrome cursor has no colour bitmap; both of its masks are then in hbmMask.
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}

TEST(HostIcon, LoadsAtEachOfItsSizes)
{
    const std::string path = FreshTestDir() + "velmora.ico";
    const std::vector<RgbaImage> images = MakeHostIcon();
    const std::vector<uint8_t> file = WriteIco(images);
    WriteWholeFile(path, std::string(file.begin(), file.end()));
    ASSERT_EQ(images.size(), 3u);
    for (const RgbaImage& image : images) {
        const int side = image.width;
        HICON icon = static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, side, side, LR_LOADFROMFILE));
        ASSERT_NE(icon, nullptr) << side;
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(icon, &info)) << side;
        BITMAP bm = {};
        ASSERT_TRUE(GetObjectA(info.hbmColor, sizeof bm, &bm)) << side;
        EXPECT_EQ(bm.bmWidth, side);
        // The middle pixel is the letter or the face, never the transparent corner.
        const std::vector<uint32_t> pixels = ReadBitmapPixels(info.hbmColor, side, side);
        // Row-major index of the middle pixel: for a side of 32 it is 16 * 32 + 16 = 528.
        const uint32_t centre = pixels[static_cast<size_t>(side / 2) * side + side / 2];
        EXPECT_EQ(centre, image.At(side / 2, side / 2) & 0xFFFFFF) << side;
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        // An icon loaded from a file without LR_SHARED belongs to the caller, unlike the shared
        // ones LoadIconA returns above.
        DestroyIcon(icon);
    }
}
