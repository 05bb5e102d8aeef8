/*
 * Builds bitmap, icon and cursor files by appending little-endian fields to a byte vector. Each
 * writer rejects bad input before it returns any bytes, then emits headers followed by pixel rows
 * from the bottom row up. The two bitmap writers start with a file header whose size and offset
 * stay zero until the pixels are in place. Icons and cursors both go through IconFile, which
 * builds the image bodies first because its directory needs their sizes.
 */
#include "tools/resgen/ImageWrite.h"

#include <stdexcept>

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(Bytes& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Overwrites four bytes that are already in the vector, so at + 3 must lie inside it.
void Set32(Bytes& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The side checks come first, so a negative side never reaches the cast below. The match with
// pixelCount matters because At() does no bounds check in the row loops.
void CheckSize(int width, int height, int maxSide, size_t pixelCount)
{
    if (width < 1 || height < 1 || width > maxSide || height > maxSide)
        throw std::invalid_argument("image size out of range");
    if (pixelCount != static_cast<size_t>(width) * height)
        throw std::invalid_argument("pixel count does not match the size");
}

// Rounds a row up to whole 32-bit words: 3 pixels at 24 bits are 72 bits, which need 3 words, so
// 12 bytes.
size_t RowBytes(int width, int bitsPerPixel)
{
    return (static_cast<size_t>(width) * bitsPerPixel + 31) / 32 * 4;
}

void PutInfoHeader(Bytes& out, int width, int height, int bitsPerPixel, uint32_t imageSize,
                   uint32_t usedColours)
{
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    // A positive height declares the rows bottom-up, which is why the writers loop from height - 1
    // down to 0.
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bitsPerPixel));
    Put32(out, 0);  // BI_RGB
    Put32(out, imageSize);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, usedColours);
    Put32(out, 0);
}

// The 14-byte file header, with the total size and pixel offset patched in later.
void PutFileHeader(Bytes& out)
{
    out.push_back('B');
    out.push_back('M');
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
}

// Must run after the last pixel row, since the total size is taken from the vector. Offset 2
// follows the two signature letters; offset 10 follows the size and the four reserved bytes.
void FinishFileHeader(Bytes& out, size_t pixelOffset)
{
    Set32(out, 2, static_cast<uint32_t>(out.size()));
    Set32(out, 10, static_cast<uint32_t>(pixelOffset));
}

// XOR rows (BGRA) then the AND mask, both bottom-up, after a doubled-height header.
Bytes IconImage(const RgbaImage& image)
{
    // 256 is the largest side that the directory's one-byte fields can express.
    CheckSize(image.width, image.height, 256, image.pixels.size());
    const size_t xorBytes = static_cast<size_t>(image.width) * 4 * image.height;
    const size_t maskRow = RowBytes(image.width, 1);
    Bytes out;
    PutInfoHeader(out, image.width, image.height * 2, 32,
                  static_cast<uint32_t>(xorBytes + maskRow * image.height), 0);
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x)
            Put32(out, image.At(x, y));  // little-endian 0xAARRGGBB is B, G, R, A
    }
    for (int y = image.height - 1; y >= 0; --y) {
        Bytes row(maskRow, 0);
        for (int x = 0; x < image.width; ++x) {
            // A set mask bit marks a transparent pixel, and the leftmost pixel is the top bit: x =
            // 10 sets 0x20 in byte 1.
            if ((image.At(x, y) >> 24) < 128)
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Icon and cursor files share the directory; for cursors the planes and bit-count
// fields hold the hot spot.
Bytes IconFile(const std::vector<RgbaImage>& images, int type, int hotX, int hotY)
{
    if (images.empty() || images.size() > 64)
        throw std::invalid_argument("icon image count out of range");
    // Building the bodies also checks every image, before its sides are cut to one byte in the
    // directory.
    std::vector<Bytes> bodies;
    for (const RgbaImage& image : images)
        bodies.push_back(IconImage(image));
    Bytes out;
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(type));
    Put16(out, static_cast<uint32_t>(images.size()));
    // Offsets count from the start of the file, past the 6-byte header and 16 bytes per entry:
    // with three images the first body is at 54.
    size_t offset = 6 + 16 * images.size();
    for (size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<uint8_t>(images[i].width & 0xFF));  // 256 is stored as 0
        out.push_back(static_cast<uint8_t>(images[i].height & 0xFF));
        out.push_back(0);
        out.push_back(0);
        Put16(out, type == 2 ? static_cast<uint32_t>(hotX) : 1);
        Put16(out, type == 2 ? static_cast<uint32_t>(hotY) : 32);
        Put32(out, static_cast<uint32_t>(bodies[i].size()));
        Put32(out, static_cast<uint32_t>(offset));
        offset += bodies[i].size();
    }
    // The bodies must follow in the order in which the offsets were added up.
    for (const Bytes& body : bodies)
        out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace

// A side of zero or less gives an empty vector but is kept in width or height, so CheckSize
// rejects the image later.
RgbaImage::RgbaImage(int w, int h, uint32_t fill)
    : width(w), height(h), pixels(static_cast<size_t>(w > 0 ? w : 0) * (h > 0 ? h : 0), fill)
{
}

IndexedImage::IndexedImage(int w, int h, uint8_t fill)
    : width(w), height(h), indices(static_cast<size_t>(w > 0 ? w : 0) * (h > 0 ? h : 0), fill)
{
}

std::vector<uint8_t> WriteBmpIndexed(const IndexedImage& image, int bitsPerPixel)
{
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8)
        throw std::invalid_argument("indexed bitmaps have 1, 4 or 8 bits per pixel");
    CheckSize(image.width, image.height, kImageMaxSide, image.indices.size());
    const size_t colours = image.palette.size();
    if (colours < 1 || colours > (size_t{1} << bitsPerPixel))
        throw std::invalid_argument("palette size out of range");
    // Checked against the real palette length, not 2^bits. This also keeps each index within its
    // bit field, so packing cannot spill into the neighbouring pixel.
    for (uint8_t index : image.indices) {
        if (index >= colours)
            throw std::invalid_argument("index outside the palette");
    }

    const size_t rowBytes = RowBytes(image.width, bitsPerPixel);
    Bytes out;
    PutFileHeader(out);
    // A used-colour count of 0 stands for the full table, so only a shorter palette is counted: at
    // 8 bits, 10 colours give 10 and 256 give 0.
    PutInfoHeader(out, image.width, image.height, bitsPerPixel,
                  static_cast<uint32_t>(rowBytes * image.height),
                  colours == (size_t{1} << bitsPerPixel) ? 0 : static_cast<uint32_t>(colours));
    // Each entry is stored as blue, green, red and a reserved byte that the mask keeps at zero.
    for (uint32_t c : image.palette)
        Put32(out, c & 0xFFFFFF);
    const size_t pixelOffset = out.size();
    for (int y = image.height - 1; y >= 0; --y) {
        Bytes row(rowBytes, 0);
        for (int x = 0; x < image.width; ++x) {
            const size_t bit = static_cast<size_t>(x) * bitsPerPixel;
            // The leftmost pixel takes the high bits. At 4 bits, x = 2 starts at bit 8 and shifts
            // by 4, while x = 3 starts at bit 12 and shifts by 0, so both share byte 1.
            const int shift = 8 - bitsPerPixel - static_cast<int>(bit % 8);
            row[bit / 8] |= static_cast<uint8_t>(image.At(x, y) << shift);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    FinishFileHeader(out, pixelOffset);
    return out;
}

std::vector<uint8_t> WriteBmp24(const RgbaImage& image)
{
    CheckSize(image.width, image.height, kImageMaxSide, image.pixels.size());
    const size_t rowBytes = RowBytes(image.width, 24);
    Bytes out;
    PutFileHeader(out);
    PutInfoHeader(out, image.width, image.height, 24, static_cast<uint32_t>(rowBytes * image.height), 0);
    const size_t pixelOffset = out.size();
    for (int y = image.height - 1; y >= 0; --y) {
        // Starting from a zeroed row leaves the padding after the last pixel at zero.
        Bytes row(rowBytes, 0);
        for (int x = 0; x < image.width; ++x) {
            const uint32_t c = image.At(x, y);
            row[3 * x] = static_cast<uint8_t>(c);
            row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(c >> 16);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    FinishFileHeader(out, pixelOffset);
    return out;
}

std::vector<uint8_t> WriteIco(const std::vector<RgbaImage>& images)
{
    return IconFile(images, 1, 0, 0);
}

std::vector<uint8_t> WriteCur(const RgbaImage& image, int hotX, int hotY)
{
    // Both coordinates count from the top-left pixel, so the largest valid value is one less than
    // the side.
    if (hotX < 0 || hotY < 0 || hotX >= image.width || hotY >= image.height)
        throw std::invalid_argument("hot spot outside the cursor");
    return IconFile({image}, 2, hotX, hotY);
}
