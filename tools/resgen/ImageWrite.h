#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Writers of Windows picture files for the stand-in content: bitmap files, icons and
// cursors. They build the whole file in memory; nothing here touches a file or device.
//
// Misuse (sizes out of range, a palette of the wrong size, an index outside the
// palette, pixel vectors that do not match the size) throws std::invalid_argument.

// Colours are 0xAARRGGBB; the bitmap writers ignore alpha. Rows run top-down.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    RgbaImage() = default;
    RgbaImage(int w, int h, uint32_t fill);
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Palette indices with their colours (0x00RRGGBB). Rows run top-down.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;

    IndexedImage() = default;
    IndexedImage(int w, int h, uint8_t fill);
    uint8_t& At(int x, int y) { return indices[static_cast<size_t>(y) * width + x]; }
    uint8_t At(int x, int y) const { return indices[static_cast<size_t>(y) * width + x]; }
};

constexpr int kImageMaxSide = 4096;

// A bottom-up BI_RGB bitmap file of 1, 4 or 8 bits per pixel. The colour table holds
// the palette's entries (at most 2^bits); a shorter palette is recorded as the used
// colour count, and the pixel rows follow the table right away.
std::vector<uint8_t> WriteBmpIndexed(const IndexedImage& image, int bitsPerPixel = 8);

// A bottom-up 24-bit BI_RGB bitmap file: rows at offset 54, padded to 4 bytes.
std::vector<uint8_t> WriteBmp24(const RgbaImage& image);

// An icon file of 32-bit images with alpha (each with its AND mask from alpha < 128),
// in the given order. Sides 1 to 256.
std::vector<uint8_t> WriteIco(const std::vector<RgbaImage>& images);

// A cursor file of one 32-bit image with its hot spot.
std::vector<uint8_t> WriteCur(const RgbaImage& image, int hotX, int hotY);
