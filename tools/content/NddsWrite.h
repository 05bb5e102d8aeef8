#pragma once

#include "tools/resgen/ImageWrite.h"

#include <cstdint>
#include <vector>

// Writer of "NDDS" picture containers: any number of pictures, each in its own format.
// Misuse (an unknown format, a size out of range, pixel counts that do not match, a
// row length shorter than the pixels) throws std::invalid_argument.

struct NddsPicture {
    uint32_t format = 21;  // 21, 22 (32 bits), 23 to 26 (16 bits) or 41 (palette)
    RgbaImage image;       // the pixels of direct formats
    IndexedImage indexed;  // format 41: indices and up to 256 colours 0xAARRGGBB
    int rowBytes = 0;      // 0: exactly the pixels; more pads each row
};

std::vector<uint8_t> WriteNdds(const std::vector<NddsPicture>& pictures);
