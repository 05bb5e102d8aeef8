/*
 * Checks text drawing by counting exact-colour pixels in an off-screen bitmap. A canvas is filled
 * with one colour, text is drawn into its device context, and the pixels are then counted for
 * text, background and untouched fill. The tests also pin the values of a fresh object, check that
 * the font selected before a draw is selected again after it, and expect false for a null device
 * context or null text.
 */
#include "nlib/NDcFontText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// A 32-bit DIB section selected into a memory device context, filled with one colour.
class Canvas {
public:
    Canvas(int width, int height, uint32_t fill) : width(width), height(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the rows run from the top down, so pixels[0] is the top left
        // corner.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels = static_cast<uint32_t*>(bits);
        old = SelectObject(dc, bitmap);
        for (int i = 0; i < width * height; ++i)
            pixels[i] = fill;
    }
    ~Canvas()
    {
        // GDI does not delete a bitmap that is still selected, so the original one goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    int Count(uint32_t colour) const
    {
        // GDI may batch its drawing; without the flush, the bits read below could lack the latest
        // text.
        GdiFlush();
        int n = 0;
        for (int i = 0; i < width * height; ++i)
            n += (pixels[i] & 0xFFFFFF) == colour;
        return n;
    }

    int width, height;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    uint32_t* pixels;
};

}  // namespace

TEST(DcFontText, Defaults)
{
    NDcFontTextClass f;
    EXPECT_EQ(f.faceName, "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e");  // ＭＳ Ｐゴシック
    EXPECT_EQ(f.height, 0);
    EXPECT_EQ(f.width, 0);
    EXPECT_EQ(f.escapement, 0);
    EXPECT_EQ(f.orientation, 0);
    EXPECT_EQ(f.weight, 0);
    EXPECT_EQ(f.italic, 0);
    EXPECT_EQ(f.underline, 0);
    EXPECT_EQ(f.strikeOut, 0);
    EXPECT_EQ(f.charSet, 128);
    EXPECT_EQ(f.outPrecision, 0);
    EXPECT_EQ(f.clipPrecision, 0);
    EXPECT_EQ(f.quality, 2);
    EXPECT_EQ(f.pitchAndFamily, 48);
    EXPECT_EQ(f.textColor, 0u);
    EXPECT_EQ(f.backColor, 0xFFFFFFu);
    EXPECT_TRUE(f.transparent);
}

TEST(DcFontText, DrawsTransparentOrOnItsBackground)
{
    // RGB() puts red in the low byte, so RGB(255, 0, 0) is 0x0000FF as a COLORREF but 0xFF0000 in
    // the bitmap.
    const uint32_t grey = 0x808080, red = 0xFF0000, blue = 0x0000FF;  // DIB order 0xRRGGBB
    for (bool transparent : {true, false}) {
        Canvas canvas(120, 40, grey);
        HGDIOBJ fontBefore = GetCurrentObject(canvas.dc, OBJ_FONT);
        NDcFontTextClass f;
        f.height = 24;
        f.textColor = RGB(255, 0, 0);
        f.backColor = RGB(0, 0, 255);
        f.transparent = transparent;
        EXPECT_TRUE(f.DrawText(canvas.dc, 4, 4, "AB日本")) << transparent;
        EXPECT_GT(canvas.Count(red), 20) << transparent;
        EXPECT_EQ(canvas.Count(blue) > 20, !transparent) << transparent;
        EXPECT_GT(canvas.Count(grey), 0) << transparent;  // the text stays within its cell
        EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_FONT), fontBefore) << transparent;
    }
}

TEST(DcFontText, NothingToDrawOnIsAFailure)
{
    Canvas canvas(8, 8, 0);
    NDcFontTextClass f;
    EXPECT_FALSE(f.DrawText(nullptr, 0, 0, "A"));
    EXPECT_FALSE(f.DrawText(canvas.dc, 0, 0, nullptr));
}
