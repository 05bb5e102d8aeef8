/*
 * Makes a 16- or 32-bit bitmap file from the headers of a 24-bit one, patching depth and sizes and
 * writing the rows anew.
 */
#include "tools/content/BmpWrite.h"

#include "tools/content/ContentBytes.h"

#include <stdexcept>

using namespace content;

std::vector<uint8_t> WriteBmpDeep(const RgbaImage& image, int bitsPerPixel)
{
    if (bitsPerPixel != 16 && bitsPerPixel != 32)
        throw std::invalid_argument("deep bitmaps have 16 or 32 bits per pixel");
    // The 24-bit writer checks the size and lays out both headers; only the depth and
    // the sizes differ.
    Bytes out = WriteBmp24(image);
    out.resize(54);
    out[28] = static_cast<uint8_t>(bitsPerPixel);
    // Rounds up to whole 32-bit words: 3 pixels at 16 bits are 48 bits, so 8 bytes with 2 of
    // padding.
    const size_t rowBytes = (static_cast<size_t>(image.width) * bitsPerPixel + 31) / 32 * 4;
    for (int y = image.height - 1; y >= 0; --y) {
        const size_t start = out.size();
        for (int x = 0; x < image.width; ++x)
            PutPixel(out, image.At(x, y), bitsPerPixel == 16 ? kR5G6B5 : kA8R8G8B8);
        out.resize(start + rowBytes, 0);
    }
    SetLe32(out, 2, static_cast<uint32_t>(out.size()));
    SetLe32(out, 34, static_cast<uint32_t>(out.size() - 54));
    return out;
}
