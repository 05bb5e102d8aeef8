#pragma once

#include "tools/resgen/ImageWrite.h"

#include <cstdint>
#include <vector>

// Bitmap files beyond imagewrite's 8- and 24-bit ones: 16 bits per pixel stored as
// R5G6B5 (what the module reads there) and 32 bits with the alpha in the fourth byte.
// Rows are bottom-up and padded to 4 bytes. Misuse throws std::invalid_argument.
std::vector<uint8_t> WriteBmpDeep(const RgbaImage& image, int bitsPerPixel);
