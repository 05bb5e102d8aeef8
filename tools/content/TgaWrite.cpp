/*
 * Writes TGA files from direct-colour or palette pictures. Both writers check their input, then
 * append the header, the colour map if there is one, the rows from the last to the first, and the
 * optional footer. Colours are packed by PutPixel, for pixels and map entries alike.
 */
#include "tools/content/TgaWrite.h"

#include "tools/content/ContentBytes.h"

#include <stdexcept>

using namespace content;

namespace {

void CheckSize(int width, int height, size_t count)
{
    // The header holds each side in 16 bits, hence the limit of 65535. The pixel count must match
    // because the loops read every position.
    if (width < 1 || height < 1 || width > 65535 || height > 65535 || count != static_cast<size_t>(width) * height)
        throw std::invalid_argument("TGA picture size");
}

Bytes Header(int type, int mapEntryBits, int width, int height, int bits)
{
    Bytes out = {0, static_cast<uint8_t>(type == 1 ? 1 : 0), static_cast<uint8_t>(type)};
    PutLe16(out, 0);
    // The map length is fixed at 256 for type 1, whatever the palette holds, so WriteTgaIndexed
    // must write exactly that many entries.
    PutLe16(out, type == 1 ? 256 : 0);
    out.push_back(static_cast<uint8_t>(mapEntryBits));
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe16(out, static_cast<uint32_t>(width));
    PutLe16(out, static_cast<uint32_t>(height));
    out.push_back(static_cast<uint8_t>(bits));
    out.push_back(bits == 32 ? 8 : 0);  // alpha bits; origin bottom left
    return out;
}

void Footer(Bytes& out)
{
    PutLe32(out, 0);
    PutLe32(out, 0);
    const char signature[] = "TRUEVISION-XFILE.";
    // sizeof counts the closing zero, which belongs to the signature: 17 characters and the zero
    // make 18 bytes, and the footer 26.
    out.insert(out.end(), signature, signature + sizeof signature);
}

}  // namespace

std::vector<uint8_t> WriteTga(const RgbaImage& image, int bitsPerPixel, bool footer)
{
    if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
        throw std::invalid_argument("TGA depth");
    CheckSize(image.width, image.height, image.pixels.size());
    Bytes out = Header(2, 0, image.width, image.height, bitsPerPixel);
    const uint32_t format = bitsPerPixel == 16 ? kA1R5G5B5 : bitsPerPixel == 24 ? kR8G8B8 : kA8R8G8B8;
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x)
            PutPixel(out, image.At(x, y), format);
    }
    if (footer)
        Footer(out);
    return out;
}

std::vector<uint8_t> WriteTgaIndexed(const IndexedImage& image, int entryBits, bool footer)
{
    if (entryBits != 24 && entryBits != 32)
        throw std::invalid_argument("TGA colour map entries have 24 or 32 bits");
    CheckSize(image.width, image.height, image.indices.size());
    if (image.palette.empty() || image.palette.size() > 256)
        throw std::invalid_argument("TGA palette size");
    Bytes out = Header(1, entryBits, image.width, image.height, 8);
    // Entries beyond the palette are written as zero to fill the promised 256.
    for (size_t i = 0; i < 256; ++i)
        PutPixel(out, i < image.palette.size() ? image.palette[i] : 0, entryBits == 24 ? kR8G8B8 : kA8R8G8B8);
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            // Indices that would land on the zero filling are refused.
            if (image.At(x, y) >= image.palette.size())
                throw std::invalid_argument("index outside the palette");
            out.push_back(image.At(x, y));
        }
    }
    if (footer)
        Footer(out);
    return out;
}
