/*
 * Computes the pictures pixel by pixel from fixed colours, with Mix for the gradients and the
 * block font for the lettering. Later steps paint over earlier ones, so the order of drawing
 * within a picture matters. In the indexed pictures a gradient is a run of neighbouring palette
 * entries, and the drawing code computes an index into that run. The icons and the cursor start
 * fully transparent and add kOpaque to what should show. The two plain RGB pictures leave alpha at
 * zero, which the 24-bit bitmap writer ignores.
 */
#include "tools/resgen/Pictures.h"

#include "tools/resgen/BlockFont.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

// Icon and cursor pixels need this alpha: without it they fall below 128 and the AND mask marks
// them transparent.
constexpr uint32_t kOpaque = 0xFF000000;

// Blends each channel linearly from a (num = 0) to b (num = den) and drops alpha. Halfway from
// 0x20 to 0x80 is 32 + 96 * 1 / 2 = 80, or 0x50. The channels are signed so that a falling
// gradient works. num must stay within 0..den, or a channel could run into its neighbour, and den
// must not be zero.
uint32_t Mix(uint32_t a, uint32_t b, int num, int den)
{
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int ca = (a >> shift) & 0xFF;
        const int cb = (b >> shift) & 0xFF;
        out |= static_cast<uint32_t>(ca + (cb - ca) * num / den) << shift;
    }
    return out;
}

// A 256-entry palette: the given colours first, then a grey ramp so every index is defined.
std::vector<uint32_t> FullPalette(std::vector<uint32_t> colours)
{
    // The ramp starts at the first free index, not at black: entry i is the grey with value i in
    // all three channels.
    for (size_t i = colours.size(); i < 256; ++i)
        colours.push_back(Mix(0x000000, 0xFFFFFF, static_cast<int>(i), 255));
    return colours;
}

// Clips to the picture, so text that runs over an edge is cut off. Code that calls At() directly
// has to keep its own coordinates in range.
void PlotIndexed(IndexedImage& image, int x, int y, uint8_t index)
{
    if (x >= 0 && y >= 0 && x < image.width && y < image.height)
        image.At(x, y) = index;
}

void Plot(RgbaImage& image, int x, int y, uint32_t colour)
{
    if (x >= 0 && y >= 0 && x < image.width && y < image.height)
        image.At(x, y) = colour;
}

void IndexedText(IndexedImage& image, const char* text, int x, int y, int scale, int gap, uint8_t index)
{
    DrawBlockText(text, x, y, scale, gap, [&](int px, int py) { PlotIndexed(image, px, py, index); });
}

void Text(RgbaImage& image, const char* text, int x, int y, int scale, int gap, uint32_t colour)
{
    DrawBlockText(text, x, y, scale, gap, [&](int px, int py) { Plot(image, px, py, colour); });
}

void CentredText(RgbaImage& image, const char* text, int y, int scale, int gap, uint32_t colour)
{
    Text(image, text, (image.width - BlockTextWidth(text, scale, gap)) / 2, y, scale, gap, colour);
}

// A square with rounded corners (transparent outside) and a darker rim.
void RoundedSquare(RgbaImage& image, int inset, int radius, uint32_t top, uint32_t bottom, uint32_t rim)
{
    // The width sets the range on both axes, so the image must be square.
    const int lo = inset, hi = image.width - 1 - inset;
    for (int y = lo; y <= hi; ++y) {
        for (int x = lo; x <= hi; ++x) {
            // Moves the pixel to the nearest point of the inner square spanned by the corner
            // centres; only distances from that point decide what is cut. With lo = 1 and radius 5
            // the first centre is (6, 6): pixel (1, 1) has d2 = 50 > 25 and stays transparent,
            // while (2, 3) has d2 = 25 and is kept as rim.
            const int cx = x < lo + radius ? lo + radius : (x > hi - radius ? hi - radius : x);
            const int cy = y < lo + radius ? lo + radius : (y > hi - radius ? hi - radius : y);
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 > radius * radius)
                continue;
            const bool edge = x == lo || x == hi || y == lo || y == hi || d2 > (radius - 1) * (radius - 1);
            image.At(x, y) = kOpaque | (edge ? rim : Mix(top, bottom, y - lo, hi - lo));
        }
    }
}

}  // namespace

IndexedImage MakeLogoPicture()
{
    // These values are positions in the palette built below, so the order of the pushes must match
    // them: three single colours, 64 ring shades from 3, then 64 bar shades from 67.
    enum : uint8_t { White = 0, Navy = 1, Shadow = 2, RingFirst = 3, RingCount = 64, BarFirst = 67, BarCount = 64 };
    std::vector<uint32_t> colours = {0xFFFFFF, 0x1A2A5A, 0xB8BCC8};
    for (int i = 0; i < RingCount; ++i)
        colours.push_back(Mix(0xFFC040, 0xC02030, i, RingCount - 1));
    for (int i = 0; i < BarCount; ++i)
        colours.push_back(Mix(0x20B0A0, 0x2040C0, i, BarCount - 1));

    IndexedImage image(kLogoWidth, kLogoHeight, White);
    image.palette = FullPalette(colours);

    // Emblem: a shaded disc with a white diamond and a navy core.
    const int cx = 44, cy = 40, r = 30;
    for (int y = 0; y < kLogoHeight; ++y) {
        for (int x = 0; x < 90; ++x) {
            const int dx = x - cx, dy = y - cy;
            const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
            if (d > r)
                continue;
            // Distance 0 maps to index 3 and distance 30 to 3 + 63 = 66, the last ring shade, so
            // the disc never reaches the bar colours.
            uint8_t index = static_cast<uint8_t>(RingFirst + static_cast<int>(d * (RingCount - 1) / r));
            if (std::abs(dx) + std::abs(dy) < 16)
                index = White;
            // Comes after the diamond test because the core lies wholly inside the diamond and has
            // to replace its white.
            if (d < 6)
                index = Navy;
            image.At(x, y) = index;
        }
    }

    IndexedText(image, "MILDEK", 94, 16, 4, 4, Shadow);  // drop shadow, one pixel down-right
    IndexedText(image, "MILDEK", 93, 15, 4, 4, Navy);
    // The bar is as wide as the name above it: six glyphs of 20 pixels and five gaps of 4 make
    // 140. Its last column gives index 67 + 63 = 130.
    for (int x = 93; x < 93 + 140; ++x) {
        for (int y = 50; y < 53; ++y)
            image.At(x, y) = static_cast<uint8_t>(BarFirst + (x - 93) * (BarCount - 1) / 139);
    }
    IndexedText(image, "SOFT WORKS", 104, 58, 2, 2, Navy);
    return image;
}

IndexedImage MakeNowLoadingPicture()
{
    std::vector<uint32_t> colours = {0xFFFFFF, 0x303040};
    for (int i = 0; i < 8; ++i)
        colours.push_back(Mix(0x60A0F0, 0x2040A0, i, 7));
    IndexedImage image(128, 32, 0);
    image.palette = FullPalette(colours);
    IndexedText(image, "NOW LOADING", 4, 4, 2, 1, 1);
    // Eight blocks, each in its own palette entry from 2 to 9. A step of 13 leaves 3 pixels
    // between blocks of 10, and the last block ends at column 112.
    for (int i = 0; i < 8; ++i) {
        for (int y = 23; y < 27; ++y) {
            for (int x = 0; x < 10; ++x)
                image.At(12 + i * 13 + x, y) = static_cast<uint8_t>(2 + i);
        }
    }
    return image;
}

RgbaImage MakeDefaultGamePicture()
{
    RgbaImage image(256, 192, 0);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint32_t c = Mix(0x102050, 0x503070, y, image.height - 1);
            // Lightens every 32nd row and column by a sixth towards white, which draws the grid.
            if (x % 32 == 0 || y % 32 == 0)
                c = Mix(c, 0xFFFFFF, 1, 6);
            image.At(x, y) = c;
        }
    }
    for (int y = 60; y < 132; ++y) {
        for (int x = 32; x < 224; ++x) {
            const bool rim = y < 62 || y >= 130 || x < 34 || x >= 222;
            // The inside is a half-dark copy of what is already there, so the background must be
            // complete first; the grid stays faintly visible through the panel.
            image.At(x, y) = rim ? 0xE0E0F0 : Mix(image.At(x, y), 0x000000, 1, 2);
        }
    }
    CentredText(image, "NO IMAGE", 72, 3, 3, 0xFFFFFF);
    CentredText(image, "VELMORA", 106, 2, 2, 0xA0C0FF);
    return image;
}

RgbaImage MakeBannerPicture()
{
    RgbaImage image(300, 60, 0);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x)
            image.At(x, y) = Mix(0x1A2A5A, 0x2080B0, x, image.width - 1);
    }
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < 60; ++x) {
            const int dx = x - 30, dy = y - 30;
            const int d2 = dx * dx + dy * dy;
            // Shading by the squared distance needs no square root and gathers the colour change
            // near the rim: at half the radius only a quarter of the blend is done.
            if (d2 <= 22 * 22)
                image.At(x, y) = (std::abs(dx) + std::abs(dy) < 12) ? 0xFFFFFF : Mix(0xFFC040, 0xC02030, d2, 22 * 22);
        }
    }
    Text(image, "MILDEK", 70, 12, 3, 3, 0xFFFFFF);
    Text(image, "SOFT WORKS", 72, 40, 1, 1, 0xC0E0FF);
    return image;
}

// The list is built on the first call and the reference stays valid afterwards. Each code needs
// exactly three characters, or MakeFeatureIcon throws.
const std::vector<std::string>& FeatureCodes()
{
    static const std::vector<std::string> codes = {"J00", "J01", "J02", "J03", "J04", "J05", "J06",
                                                   "P01", "P02", "P03", "P04", "S00", "S01", "X09"};
    return codes;
}

RgbaImage MakeFeatureIcon(const std::string& code)
{
    if (code.size() != 3)
        throw std::invalid_argument("feature codes have three characters");
    // These colours remain in use for a code whose first letter is not one of the four groups.
    uint32_t light = 0x8080FF, dark = 0x202080;
    switch (code[0]) {
    case 'J': light = 0x70A8FF; dark = 0x1A3A90; break;
    case 'P': light = 0x80E070; dark = 0x1A6A20; break;
    case 'S': light = 0xFFB050; dark = 0x904010; break;
    case 'X': light = 0xD080F0; dark = 0x502070; break;
    default: break;
    }
    // The number shades the group colour, so that codes of one group differ too.
    const int n = (code[1] - '0') * 10 + (code[2] - '0');
    // Only the last digit counts, and at most 9/14 of white is added. For "J06" the red channel
    // goes from 0x70 to 112 + 143 * 6 / 14 = 173.
    light = Mix(light, 0xFFFFFF, n % 10, 14);
    RgbaImage image(32, 32, 0);
    RoundedSquare(image, 1, 5, light, dark, Mix(dark, 0x000000, 1, 2));
    const std::string letter = code.substr(0, 1), number = code.substr(1);
    // The letter is 10 pixels wide and the number 11, so these left edges centre both in 32
    // pixels.
    Text(image, letter.c_str(), 11, 4, 2, 0, kOpaque | 0xFFFFFF);
    Text(image, number.c_str(), 10, 21, 1, 1, kOpaque | 0xFFFFFF);
    return image;
}

std::vector<RgbaImage> MakeHostIcon()
{
    std::vector<RgbaImage> images;
    for (int side : {16, 32, 48}) {
        RgbaImage image(side, side, 0);
        RoundedSquare(image, 0, side / 6, 0x4070E0, 0x1A2A5A, 0x101830);
        // Integer division gives glyph scales 1, 3 and 4 for the three sides. At 48 the letter is
        // 20 x 28 and starts at (14, 10).
        const int scale = side / 10;
        const int w = BlockTextWidth("V", scale, 0);
        Text(image, "V", (side - w) / 2, (side - kGlyphHeight * scale) / 2, scale, 0, kOpaque | 0xFFC040);
        images.push_back(image);
    }
    return images;
}

// Both pointers are written unconditionally and must not be null. The top row's outline begins at
// column 5, which puts the hot spot at (9, 2).
RgbaImage MakeLinkCursor(int* hotX, int* hotY)
{
    // '#' outline, 'o' fill, ' ' transparent.
    static const char* const kHand[] = {
        "     ##          ",
        "    #oo#         ",
        "    #oo#         ",
        "    #oo#         ",
        "    #oo#         ",
        "    #oo###       ",
        "    #oo#oo###    ",
        "    #oo#oo#oo##  ",
        " ## #oo#oo#oo#o# ",
        "#oo##oooooooo#oo#",
        "#ooo#ooooooooooo#",
        " #oooooooooooooo#",
        "  #ooooooooooooo#",
        "  #ooooooooooooo#",
        "   #oooooooooooo#",
        "   #ooooooooooo# ",
        "    #oooooooooo# ",
        "    #ooooooooo#  ",
        "     #oooooooo#  ",
        "     #oooooooo#  ",
        "     ##########  ",
    };
    // The hand is 17 columns by 21 rows, so with these margins it ends at column 20 and row 22,
    // inside the 32 x 32 image that At() does not guard.
    const int left = 4, top = 2;
    RgbaImage image(32, 32, 0);
    for (size_t y = 0; y < sizeof kHand / sizeof kHand[0]; ++y) {
        for (size_t x = 0; kHand[y][x]; ++x) {
            if (kHand[y][x] == '#')
                image.At(left + static_cast<int>(x), top + static_cast<int>(y)) = kOpaque | 0x000000;
            else if (kHand[y][x] == 'o')
                image.At(left + static_cast<int>(x), top + static_cast<int>(y)) = kOpaque | 0xFFFFFF;
        }
    }
    *hotX = left + 5;
    *hotY = top;
    return image;
}
