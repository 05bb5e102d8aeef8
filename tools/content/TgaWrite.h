#pragma once

#include "tools/resgen/ImageWrite.h"

#include <cstdint>
#include <vector>

// Writers of uncompressed TGA files, bottom row first, with no image ID, optionally
// with the footer that names the format. Misuse throws std::invalid_argument.

// 16 (X1R5G5B5, the top bit set from alpha >= 128), 24 or 32 bits per pixel.
std::vector<uint8_t> WriteTga(const RgbaImage& image, int bitsPerPixel, bool footer);

// 8-bit indices with a colour map of 256 entries of 24 or 32 bits; the palette's
// colours are 0xAARRGGBB, the alpha kept only in 32-bit entries.
std::vector<uint8_t> WriteTgaIndexed(const IndexedImage& image, int entryBits, bool footer);
