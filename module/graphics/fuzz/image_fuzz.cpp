// Image files: any input decodes or fails without overruns; every accepted picture has
// its rows inside the input and no longer than its texture row, and converts into
// both texture formats without writing past a texture row.
#include "module/graphics/NTextureImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    std::memcpy(copy, data, size);
    for (bool squareOnly : {false, true}) {
        std::vector<NTextureImage> images;
        if (!DecodeImage(images, copy, size, squareOnly)) {
            if (!images.empty())
                std::abort();
            continue;
        }
        for (const NTextureImage& image : images) {
            const int pixelBytes = image.bitsPerPixel / 8;
            if (image.width < 1 || image.height < 1 || image.textureWidth < image.width ||
                image.textureHeight < image.height || image.rowBytes < image.width * pixelBytes ||
                image.rowBytes > image.textureWidth * pixelBytes || image.pixelOffset > size ||
                static_cast<uint64_t>(image.rowBytes) * image.height > size - image.pixelOffset ||
                (image.format == kFmtP8) != !image.palette.empty())
                std::abort();
            for (uint32_t format : {kFmtA8R8G8B8, kFmtA4R4G4B4}) {
                // An exact-size texture row, so that the sanitizers see a write past it.
                const size_t rowSize = static_cast<size_t>(image.textureWidth) * (format == kFmtA8R8G8B8 ? 4 : 2);
                uint8_t* row = static_cast<uint8_t*>(std::malloc(rowSize));
                const uint8_t* source = copy + image.pixelOffset;
                for (int y = 0; y < image.height; ++y) {
                    uint8_t* d = row;
                    ConvertImageRow(d, source, image, image.palette.data(), format);
                }
                std::free(row);
            }
        }
    }
    std::free(copy);
    return 0;
}
