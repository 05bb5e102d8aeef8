// Bitmap file images: any input parses or fails without reading past it, an accepted
// layout lies inside the input, and every written picture parses back to its own layout.
#include "nlib/NBmpHeader.h"
#include "tools/resgen/ImageWrite.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void CheckWritten(const std::vector<uint8_t>& file, int width, int height, int bits)
{
    NBmpLayoutType layout;
    if (!ParseBmpImage(&layout, file.data(), file.size()) || layout.width != width || layout.height != height ||
        layout.bitsPerPixel != bits || layout.pixelOffset + layout.pixelBytes != file.size())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    std::memcpy(copy, data, size);
    NBmpLayoutType layout;
    if (ParseBmpImage(&layout, copy, size)) {
        if (layout.width < 1 || layout.height < 1 || layout.pixelOffset > size ||
            layout.pixelBytes > size - layout.pixelOffset || layout.storedColours > layout.tableEntries ||
            layout.tableOffset + 4 * static_cast<size_t>(layout.storedColours) > layout.pixelOffset)
            std::abort();
        // Touching the last row byte and the last table entry lets the sanitizers check the bounds.
        volatile uint8_t last = copy[layout.pixelOffset + layout.pixelBytes - 1];
        if (layout.storedColours)
            last = copy[layout.tableOffset + 4 * layout.storedColours - 1];
        (void)last;
    }
    std::free(copy);

    // The input as pixels of a small picture of each kind the writers make.
    if (size >= 3) {
        const int width = 1 + data[0] % 40, height = 1 + data[1] % 20;
        const size_t count = static_cast<size_t>(width) * height;
        RgbaImage rgb(width, height, 0);
        IndexedImage indexed(width, height, 0);
        for (int i = 0; i < 16; ++i)
            indexed.palette.push_back(0x111111u * i);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t b = data[2 + i % (size - 2)];
            rgb.pixels[i] = b * 0x010305u;
            indexed.indices[i] = b % 16;
        }
        CheckWritten(WriteBmp24(rgb), width, height, 24);
        CheckWritten(WriteBmpIndexed(indexed, 4), width, height, 4);
        CheckWritten(WriteBmpIndexed(indexed, 8), width, height, 8);
    }
    return 0;
}
