#pragma once

#include <cstdint>
#include <vector>

// Writer of "ZDW." paletted pictures: one picture of palette indices with up to 16
// palettes, and a palette map naming which of them the picture is shown with.
// Misuse (sizes out of range, more than 16 palettes, a map byte naming a missing
// palette, a row shorter than the width) throws std::invalid_argument.
struct ZdwPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;                // top row first
    std::vector<std::vector<uint32_t>> palettes;  // each up to 256 colours 0xAARRGGBB
    int mapA = 0, mapB = 0;                      // the map's two dimensions
    std::vector<uint8_t> map;                    // mapA x mapB palette numbers
    int rowBytes = 0;                            // 0: the width
};

std::vector<uint8_t> WriteZdw(const ZdwPicture& picture);
