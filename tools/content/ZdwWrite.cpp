/*
 * Writes one palette picture with its numbers in big-endian order. All checks come first, then the
 * offsets of the map, the palettes and the pixels are worked out from the sizes, and the sections
 * are appended in that same order. The offsets hold only while the header stays 42 bytes long and
 * each palette takes 1024.
 */
#include "tools/content/ZdwWrite.h"

#include "tools/content/ContentBytes.h"

#include <stdexcept>

using namespace content;

std::vector<uint8_t> WriteZdw(const ZdwPicture& z)
{
    const int rowBytes = z.rowBytes ? z.rowBytes : z.width;
    if (z.width < 1 || z.height < 1 || z.width > 32767 || z.height > 32767 || rowBytes < z.width ||
        rowBytes > 32767 || z.indices.size() != static_cast<size_t>(z.width) * z.height)
        throw std::invalid_argument("ZDW. picture size");
    if (z.palettes.size() > 16 || z.mapA < 0 || z.mapB < 0 || z.mapA > 32767 || z.mapB > 32767 ||
        z.map.size() != static_cast<size_t>(z.mapA) * z.mapB)
        throw std::invalid_argument("ZDW. palettes or map");
    // Without palettes any map byte fails here, so the map must then be empty.
    for (uint8_t p : z.map) {
        if (p >= z.palettes.size())
            throw std::invalid_argument("ZDW. map names a missing palette");
    }
    for (const auto& palette : z.palettes) {
        if (palette.size() > 256)
            throw std::invalid_argument("ZDW. palette larger than 256");
    }

    const uint32_t mapOffset = 42;
    const uint32_t block = mapOffset + static_cast<uint32_t>(z.map.size());
    // A 2 x 2 map and one palette put the palettes at 46 and the pixels at 1070.
    const uint32_t pixels = block + static_cast<uint32_t>(z.palettes.size()) * 1024;
    Bytes out = {'Z', 'D', 'W', '.'};
    PutBe32(out, 0);
    PutBe16(out, 8);
    PutBe32(out, pixels);
    PutBe16(out, static_cast<uint32_t>(rowBytes));
    PutBe32(out, 0);
    PutBe16(out, static_cast<uint32_t>(z.height));
    PutBe16(out, static_cast<uint32_t>(z.width));
    PutBe32(out, mapOffset);
    // The fields so far end at 28; zeros fill up to 34, so that the last 8 header bytes end at
    // mapOffset.
    out.resize(34, 0);
    PutBe16(out, static_cast<uint32_t>(z.mapA));
    PutBe16(out, static_cast<uint32_t>(z.mapB));
    PutBe32(out, block);
    out.insert(out.end(), z.map.begin(), z.map.end());
    for (const auto& palette : z.palettes) {
        for (size_t i = 0; i < 256; ++i) {
            const uint32_t c = i < palette.size() ? palette[i] : 0;
            PutBe32(out, c);  // A, R, G, B
        }
    }
    for (int y = 0; y < z.height; ++y) {
        const auto row = z.indices.begin() + static_cast<ptrdiff_t>(y) * z.width;
        out.insert(out.end(), row, row + z.width);
        // Width 5 with rowBytes 8 adds 3 zeros per row.
        out.resize(out.size() + (rowBytes - z.width), 0);
    }
    return out;
}
