/*
 * Builds a picture container in memory. WriteNdds first turns each picture into a finished body
 * through PictureBody, then writes the header, the offset table and the bodies, because the
 * offsets depend on the body sizes. PictureBody checks a picture's format and size before it reads
 * any pixel. BitsOfFormat and PutPixel sit in the content namespace, and the TGA writer packs its
 * colours with PutPixel too.
 */
#include "tools/content/NddsWrite.h"

#include "tools/content/ContentBytes.h"

#include <stdexcept>

using namespace content;

namespace content {

// Zero stands for a format unknown here; PictureBody turns it into an exception.
int BitsOfFormat(uint32_t format)
{
    switch (format) {
    case kA8R8G8B8:
    case kX8R8G8B8:
        return 32;
    case kR8G8B8:
        return 24;
    case kR5G6B5:
    case kX1R5G5B5:
    case kA1R5G5B5:
    case kA4R4G4B4:
        return 16;
    case kP8:
        return 8;
    default:
        return 0;
    }
}

// Takes 0xAARRGGBB and narrows channels by dropping their low bits, without rounding. As kR5G6B5,
// 0xFFFF8040 becomes 31, 32 and 8, packed as 0xFC08.
void PutPixel(Bytes& out, uint32_t c, uint32_t format)
{
    const uint32_t a = c >> 24, r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
    switch (format) {
    case kA8R8G8B8:
    case kX8R8G8B8:
        PutLe32(out, c);
        break;
    case kR8G8B8:
        out.push_back(static_cast<uint8_t>(b));
        out.push_back(static_cast<uint8_t>(g));
        out.push_back(static_cast<uint8_t>(r));
        break;
    case kR5G6B5:
        PutLe16(out, (r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
        break;
    case kX1R5G5B5:
    case kA1R5G5B5:
        // Both formats get the top bit from alpha, so it is set for kX1R5G5B5 too when alpha is
        // 128 or more.
        PutLe16(out, (a >= 128 ? 0x8000u : 0) | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        break;
    case kA4R4G4B4:
        PutLe16(out, (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
        break;
    default:
        throw std::invalid_argument("not a direct pixel format");
    }
}

}  // namespace content

namespace {

Bytes PictureBody(const NddsPicture& p)
{
    const int bits = BitsOfFormat(p.format);
    // PutPixel can write 24-bit pixels, but this container refuses them.
    if (bits == 0 || bits == 24)
        throw std::invalid_argument("NDDS picture format");
    const bool paletted = p.format == kP8;
    const int width = paletted ? p.indexed.width : p.image.width;
    const int height = paletted ? p.indexed.height : p.image.height;
    const size_t count = paletted ? p.indexed.indices.size() : p.image.pixels.size();
    if (width < 1 || height < 1 || width > kImageMaxSide || height > kImageMaxSide ||
        count != static_cast<size_t>(width) * height)
        throw std::invalid_argument("NDDS picture size");
    const int rowBytes = p.rowBytes ? p.rowBytes : width * bits / 8;
    if (rowBytes < width * bits / 8)
        throw std::invalid_argument("NDDS row shorter than its pixels");
    if (paletted && (p.indexed.palette.empty() || p.indexed.palette.size() > 256))
        throw std::invalid_argument("NDDS palette size");

    Bytes out;
    PutLe32(out, p.format);
    PutLe32(out, static_cast<uint32_t>(width));
    PutLe32(out, static_cast<uint32_t>(height));
    PutLe32(out, static_cast<uint32_t>(rowBytes));
    if (paletted) {
        for (int i = 0; i < 256; ++i) {
            const uint32_t c = i < static_cast<int>(p.indexed.palette.size()) ? p.indexed.palette[i] : 0;
            PutLe32(out, c);  // B, G, R, A
        }
    }
    for (int y = 0; y < height; ++y) {
        const size_t start = out.size();
        for (int x = 0; x < width; ++x) {
            if (paletted) {
                const uint8_t index = p.indexed.At(x, y);
                // Compared with the real palette size, not the 256 entries written: with 3
                // colours, index 3 throws although a zero entry exists for it.
                if (index >= p.indexed.palette.size())
                    throw std::invalid_argument("index outside the palette");
                out.push_back(index);
            } else {
                PutPixel(out, p.image.At(x, y), p.format);
            }
        }
        // Pads the row with zeros and never cuts it, since rowBytes was checked above. Three
        // 16-bit pixels with rowBytes 8 get 2 bytes of padding.
        out.resize(start + rowBytes, 0);
    }
    return out;
}

}  // namespace

std::vector<uint8_t> WriteNdds(const std::vector<NddsPicture>& pictures)
{
    std::vector<Bytes> bodies;
    for (const NddsPicture& p : pictures)
        bodies.push_back(PictureBody(p));
    Bytes out = {'N', 'D', 'D', 'S'};
    PutLe32(out, 0);
    PutLe32(out, static_cast<uint32_t>(pictures.size()));
    // Offsets count from the start of the container. With two pictures the first body is at 20; if
    // that body takes 80 bytes, the second is at 100.
    size_t offset = 12 + 4 * pictures.size();
    for (const Bytes& body : bodies) {
        PutLe32(out, static_cast<uint32_t>(offset));
        offset += body.size();
    }
    for (const Bytes& body : bodies)
        out.insert(out.end(), body.begin(), body.end());
    return out;
}
