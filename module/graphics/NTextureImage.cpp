/*
 * Reads picture files into NTextureImage descriptions and converts their stored rows to texture
 * pixels. DecodeImage picks a reader by DetectImageKind; the reader fills in the header fields,
 * takes a palette through ReadImagePalette if there is one, and ends in FinishImage, which sets
 * the texture size and checks the rows. A description holds an offset and no pixels, so
 * ImageToArgb needs the same file bytes again. The conversion functions do no range checks of
 * their own and rely on those the readers made.
 */
#include "module/graphics/NTextureImage.h"

#include "nlib/NBmpHeader.h"
#include "nlib/NByteOrder.h"

#include <cstring>

namespace {

constexpr size_t kZdwHeaderSize = 42;
constexpr size_t kTgaHeaderSize = 18;
constexpr size_t kTgaFooterSize = 26;
constexpr int kZdwPalettes = 16;
constexpr size_t kZdwPaletteBytes = 1024;

// Signed on purpose of the checks that follow: a stored 0x8000 or more turns negative, and
// FinishImage refuses negative sides and row lengths.
int16_t ReadBe16(const uint8_t* p)
{
    return static_cast<int16_t>((p[0] << 8) | p[1]);
}

uint32_t ReadBe32(const uint8_t* p)
{
    // The first byte is widened before the shift, because a promoted int would overflow from 128
    // up.
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// Returns 0 for a format it does not know, which DecodeNdds takes as a failure.
int BitsOfFormat(uint32_t format)
{
    switch (format) {
    case kFmtA8R8G8B8:
    case kFmtX8R8G8B8:
        return 32;
    case kFmtR8G8B8:
        return 24;
    case kFmtR5G6B5:
    case kFmtX1R5G5B5:
    case kFmtA1R5G5B5:
    case kFmtA4R4G4B4:
        return 16;
    case kFmtP8:
        return 8;
    default:
        return 0;
    }
}

// The checks every reader ends with: a sane size, a row that holds its pixels and fits
// the texture row, and all rows inside the file.
bool FinishImage(NTextureImage& image, size_t length, bool squareOnly)
{
    if (image.width < 1 || image.height < 1 || image.width > kImageMaxPictureSide ||
        image.height > kImageMaxPictureSide || image.rowBytes < 0)
        return false;
    // An index byte can be anything up to 255, so PixelArgb needs all 256 entries to stay inside
    // the palette.
    if (image.format == kFmtP8 && image.palette.size() != 4u * kImagePaletteEntries)
        return false;
    // Must come before the row test, which uses textureWidth. A 16-bit picture 100 pixels wide
    // gets a texture width of 128, so its rows may have 200 to 256 bytes.
    FitTextureSize(image, squareOnly);
    const int64_t pixelBytes = image.bitsPerPixel / 8;
    if (image.rowBytes < image.width * pixelBytes || image.rowBytes > image.textureWidth * pixelBytes)
        return false;
    const uint64_t rows = static_cast<uint64_t>(image.rowBytes) * static_cast<uint64_t>(image.height);
    // The offset is tested first so that the subtraction cannot wrap.
    return image.pixelOffset <= length && rows <= length - image.pixelOffset;
}

int FitSide(int side)
{
    // Doubles from 8 until the side fits: 100 gives 128 and 2048 gives 2048, while 3000 is
    // returned as it is.
    int t = 8;
    while (t < side && t < kTextureMaxFit)
        t *= 2;
    return side > kTextureMaxFit ? side : t;
}

uint8_t Expand5(uint32_t v)
{
    // Spreads 0..31 over 0..255 so that full intensity stays full: 31 gives 248 + 7 = 255, and 16
    // gives 128 + 3 = 131. Callers must pass no more than 5 bits, or the result wraps.
    return static_cast<uint8_t>(8 * v + 7 * v / 31);
}

uint8_t Expand6(uint32_t v)
{
    // The same for 0..63: 63 gives 252 + 3 = 255, and 32 gives 128 + 1 = 129.
    return static_cast<uint8_t>(4 * v + v / 21);
}

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    // Each part must be at most 255, or it spills into the channel above it.
    return a << 24 | r << 16 | g << 8 | b;
}

uint32_t PixelArgb(const uint8_t* s, const NTextureImage& image, const uint8_t* palette)
{
    switch (image.bitsPerPixel) {
    case 8: {
        // Palette entries are held as R, G, B, A whatever order the file used, so alpha is byte 3.
        const uint8_t* e = palette + 4 * s[0];
        return Argb(e[3], e[0], e[1], e[2]);
    }
    case 16: {
        const uint32_t w = ReadLe16(s);
        switch (image.format) {
        case kFmtA4R4G4B4:
            // Multiplying by 17 repeats the four bits in both halves of the byte: 8 gives 136 and
            // 15 gives 255.
            return Argb(17 * (w >> 12), 17 * (w >> 8 & 15), 17 * (w >> 4 & 15), 17 * (w & 15));
        case kFmtR5G6B5:
            // The word has only 16 bits, so the top field needs no mask.
            return Argb(255, Expand5(w >> 11), Expand6(w >> 5 & 63), Expand5(w & 31));
        case kFmtA1R5G5B5:
            return Argb(w & 0x8000 ? 255 : 0, Expand5(w >> 10 & 31), Expand5(w >> 5 & 31), Expand5(w & 31));
        default:
            return Argb(255, Expand5(w >> 10 & 31), Expand5(w >> 5 & 31), Expand5(w & 31));
        }
    }
    case 24:
        return Argb(255, s[2], s[1], s[0]);
    default:
        return Argb(s[3], s[2], s[1], s[0]);
    }
}

void PutLe(uint8_t*& d, uint32_t v, int bytes)
{
    // Writes the low byte first and moves the caller's pointer: 0x11223344 in 4 bytes becomes 44
    // 33 22 11.
    for (int i = 0; i < bytes; ++i)
        *d++ = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

NImageKindEnum DetectImageKind(const uint8_t* data, size_t length)
{
    if (!data)
        return kImageUnknown;
    if (length >= 4 && std::memcmp(data, "NDDS", 4) == 0)
        return kImageNdds;
    if (length >= 2 && data[0] == 'B' && data[1] == 'M')
        return kImageBmp;
    if (length >= 4 && std::memcmp(data, "ZDW.", 4) == 0)
        return kImageZdw;
    // The weakest test, so it comes after the leading tags. A first byte of 0 is a TGA without an
    // image ID; a TGA that has an ID is recognised only by its footer.
    if ((length >= 18 && std::memcmp(data + length - 18, "TRUEVISION", 10) == 0) || (length >= 1 && data[0] == 0))
        return kImageTga;
    return kImageUnknown;
}

void FitTextureSize(NTextureImage& image, bool squareOnly)
{
    image.textureWidth = FitSide(image.width);
    image.textureHeight = FitSide(image.height);
    if (squareOnly) {
        const int side = image.textureWidth > image.textureHeight ? image.textureWidth : image.textureHeight;
        image.textureWidth = image.textureHeight = side;
    }
}

bool ReadImagePalette(NTextureImage& image, const uint8_t*& position, const uint8_t* end, bool withAlpha,
                      bool bgrOrder, int count, int bitsPerEntry)
{
    image.palette.clear();
    if (count == 0)
        count = kImagePaletteEntries;
    const size_t entryBytes = bitsPerEntry == 32 ? 4 : bitsPerEntry == 24 ? 3 : 0;
    // The order matters: a negative count is refused before it is multiplied as unsigned, and an
    // end before position is refused before the difference is cast.
    if (!entryBytes || count < 0 || count > kImagePaletteEntries || !position || end < position ||
        static_cast<size_t>(end - position) < entryBytes * count)
        return false;
    // The palette has 256 entries however few are stored, so an index past the stored ones reads
    // transparent black.
    image.palette.assign(4u * kImagePaletteEntries, 0);
    // Position ends just past the stored entries, where DecodeNdds and DecodeTga go on to find the
    // pixels. A refused palette leaves it unmoved.
    for (int i = 0; i < count; ++i, position += entryBytes) {
        const uint8_t* s = position;
        uint8_t* e = &image.palette[4u * i];
        uint32_t alpha = 255;
        if (bgrOrder) {
            // Stored as B, G, R and perhaps a fourth byte. Without withAlpha that byte is ignored
            // and the entry is opaque.
            e[0] = s[2], e[1] = s[1], e[2] = s[0];
            if (entryBytes == 4 && withAlpha)
                alpha = s[3];
        } else if (entryBytes == 4) {
            // Four-byte entries in the other order are A, R, G, B, as DecodeZdw reads them.
            e[0] = s[1], e[1] = s[2], e[2] = s[3];
            if (withAlpha)
                alpha = s[0];
        } else {
            e[0] = s[0], e[1] = s[1], e[2] = s[2];
        }
        e[3] = static_cast<uint8_t>(alpha);
    }
    return true;
}

void ConvertImageRow(uint8_t*& destination, const uint8_t*& source, const NTextureImage& image,
                     const uint8_t* palette, uint32_t format)
{
    const int pixelBytes = image.bitsPerPixel / 8;
    // The stored bytes already have the layout of the target, so the row is copied whole.
    if (format == kFmtA8R8G8B8 && image.bitsPerPixel == 32) {
        std::memcpy(destination, source, static_cast<size_t>(image.width) * 4);
        destination += static_cast<size_t>(image.width) * 4;
    } else {
        const uint8_t* s = source;
        for (int x = 0; x < image.width; ++x, s += pixelBytes) {
            const uint32_t c = PixelArgb(s, image, palette);
            // Any format other than kFmtA8R8G8B8 is written as 4-4-4-4, keeping the top four bits
            // of each channel: 0xFF8040C0 becomes 0xF84C.
            if (format == kFmtA8R8G8B8)
                PutLe(destination, c, 4);
            else
                PutLe(destination, (c >> 28) << 12 | (c >> 20 & 15) << 8 | (c >> 12 & 15) << 4 | (c >> 4 & 15), 2);
        }
    }
    // Source moves by the whole stored row, padding included, and not by the pixels read.
    // Destination has moved only past the pixels, so a caller with wider texture rows must step to
    // the next one itself.
    source += image.rowBytes;
}

std::vector<uint32_t> ImageToArgb(const NTextureImage& image, const uint8_t* file)
{
    std::vector<uint32_t> argb(static_cast<size_t>(image.width) * image.height);
    std::vector<uint8_t> row(static_cast<size_t>(image.width) * 4);
    const uint8_t* source = file + image.pixelOffset;
    for (int r = 0; r < image.height; ++r) {
        // Set again for each row, because ConvertImageRow advances it. Source is left to run on,
        // as it lands on the next stored row.
        uint8_t* d = row.data();
        ConvertImageRow(d, source, image, image.palette.data(), kFmtA8R8G8B8);
        // In a bottom-up picture 4 rows high, stored row 0 goes to row 3 of the result.
        const int y = image.bottomUp ? image.height - 1 - r : r;
        for (int x = 0; x < image.width; ++x)
            argb[static_cast<size_t>(y) * image.width + x] = ReadLe32(&row[4u * x]);
    }
    return argb;
}

bool DecodeNdds(std::vector<NTextureImage>& images, const uint8_t* data, size_t length, bool squareOnly)
{
    if (DetectImageKind(data, length) != kImageNdds || length < 12)
        return false;
    const int32_t count = static_cast<int32_t>(ReadLe32(data + 8));
    // A container without pictures is a success that appends nothing.
    if (count <= 0)
        return true;
    if (static_cast<uint64_t>(count) * 4 > length - 12)
        return false;
    // Collected apart, so a bad picture late in the file leaves images untouched.
    std::vector<NTextureImage> found(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        NTextureImage& image = found[static_cast<size_t>(i)];
        const uint32_t h = ReadLe32(data + 12 + 4 * i);
        // The 16 bytes at h are format, width, height and row length. Comparing h with length
        // first keeps the subtraction from wrapping.
        if (h > length || length - h < 16)
            return false;
        image.format = ReadLe32(data + h);
        image.bitsPerPixel = BitsOfFormat(image.format);
        const uint32_t width = ReadLe32(data + h + 4), height = ReadLe32(data + h + 8);
        const uint32_t rowBytes = ReadLe32(data + h + 12);
        // The sizes are compared while still unsigned; cast first, a huge value could turn into a
        // negative int. 24-bit pictures are refused here although BitsOfFormat knows them.
        if (image.bitsPerPixel == 0 || image.bitsPerPixel == 24 || width > kImageMaxPictureSide ||
            height > kImageMaxPictureSide || rowBytes > 4u * kImageMaxPictureSide)
            return false;
        image.width = static_cast<int>(width);
        image.height = static_cast<int>(height);
        image.rowBytes = static_cast<int>(rowBytes);
        const uint8_t* p = data + h + 16;
        // A palette sits between the header and the pixels and moves p past its 1024 bytes, so the
        // pixels begin at h + 1040 for kFmtP8 and at h + 16 otherwise.
        if (image.format == kFmtP8 && !ReadImagePalette(image, p, data + length, true, true, 256, 32))
            return false;
        image.pixelOffset = static_cast<size_t>(p - data);
        image.bottomUp = false;
        if (!FinishImage(image, length, squareOnly))
            return false;
    }
    images.insert(images.end(), found.begin(), found.end());
    return true;
}

bool DecodeBmp(std::vector<NTextureImage>& images, const uint8_t* data, size_t length, bool squareOnly)
{
    NBmpLayoutType layout;
    if (!ParseBmpImage(&layout, data, length))
        return false;
    NTextureImage image;
    image.width = layout.width;
    image.height = layout.height;
    image.bitsPerPixel = layout.bitsPerPixel;
    image.rowBytes = static_cast<int>(layout.rowBytes);
    image.pixelOffset = layout.pixelOffset;
    image.bottomUp = true;
    switch (layout.bitsPerPixel) {
    case 8: {
        image.format = kFmtP8;
        const uint8_t* p = data + layout.tableOffset;
        // The pixel offset is given as the end, so the table may not run into the pixels. The
        // fourth byte of an entry is not used as alpha.
        if (!ReadImagePalette(image, p, data + layout.pixelOffset, false, true, layout.storedColours, 32))
            return false;
        break;
    }
    case 16:
        image.format = kFmtR5G6B5;
        break;
    case 24:
        image.format = kFmtR8G8B8;
        break;
    case 32:
        image.format = kFmtX8R8G8B8;
        break;
    default:
        return false;
    }
    if (!FinishImage(image, length, squareOnly))
        return false;
    images.push_back(image);
    return true;
}

bool DecodeZdw(std::vector<NTextureImage>& images, const uint8_t* data, size_t length, bool squareOnly)
{
    // 42 bytes cover the last field read, the four bytes at 38. Numbers in this header are stored
    // high byte first.
    if (DetectImageKind(data, length) != kImageZdw || length < kZdwHeaderSize || ReadBe16(data + 8) != 8)
        return false;
    NTextureImage base;
    base.format = kFmtP8;
    base.bitsPerPixel = 8;
    base.pixelOffset = ReadBe32(data + 10);
    base.rowBytes = ReadBe16(data + 14);
    base.height = ReadBe16(data + 20);
    base.width = ReadBe16(data + 22);
    const uint32_t mapOffset = ReadBe32(data + 24);
    const int mapA = ReadBe16(data + 34), mapB = ReadBe16(data + 36);
    const uint32_t block = ReadBe32(data + 38);

    bool used[kZdwPalettes] = {};
    // The map has one byte per cell, naming a palette from 0 to 15. If either side is 0 or less,
    // no palette is marked, and the file succeeds without adding a picture.
    if (mapA > 0 && mapB > 0) {
        const size_t mapBytes = static_cast<size_t>(mapA) * static_cast<size_t>(mapB);
        if (mapOffset > length || mapBytes > length - mapOffset)
            return false;
        for (size_t i = 0; i < mapBytes; ++i) {
            const uint8_t p = data[mapOffset + i];
            if (p >= kZdwPalettes)
                return false;
            used[p] = true;
        }
    }
    std::vector<NTextureImage> found;
    for (int p = 0; p < kZdwPalettes; ++p) {
        if (!used[p])
            continue;
        // Added in 64 bits so that a large block offset cannot wrap. Palette 3 lies at block +
        // 3072.
        const uint64_t at = uint64_t{block} + p * kZdwPaletteBytes;
        if (at > length)
            return false;
        // Each palette in use gives one picture, in rising palette order, and they all share the
        // same pixel rows.
        NTextureImage image = base;
        const uint8_t* position = data + at;
        if (!ReadImagePalette(image, position, data + length, true, false, 256, 32) ||
            !FinishImage(image, length, squareOnly))
            return false;
        found.push_back(image);
    }
    // The rows are checked even when no palette is used, so a bad file never passes.
    NTextureImage rows = base;
    // A blank palette, there only to get past the kFmtP8 test in FinishImage; this description is
    // then dropped.
    rows.palette.assign(4u * kImagePaletteEntries, 0);
    if (!FinishImage(rows, length, squareOnly))
        return false;
    images.insert(images.end(), found.begin(), found.end());
    return true;
}

bool DecodeTga(std::vector<NTextureImage>& images, const uint8_t* data, size_t length, bool squareOnly)
{
    // At least 18 bytes also keeps the footer test below from reading before the file.
    if (!data || length < kTgaHeaderSize)
        return false;
    // A footer's 26 bytes are not picture data; a file too short to hold it and the header is damaged.
    size_t end = length;
    if (std::memcmp(data + length - 18, "TRUEVISION", 10) == 0) {
        if (length < kTgaHeaderSize + kTgaFooterSize)
            return false;
        end = length - kTgaFooterSize;
    }
    const uint8_t mapType = data[1], type = data[2];
    const int mapFirst = ReadLe16(data + 3), mapLength = ReadLe16(data + 5), mapBits = data[7];
    NTextureImage image;
    image.width = ReadLe16(data + 12);
    image.height = ReadLe16(data + 14);
    image.bitsPerPixel = data[16];
    // Bit 0x20 set means that the top row is stored first.
    image.bottomUp = (data[17] & 0x20) == 0;
    // Only uncompressed paletted (1) and true-colour (2) pictures are read.
    if ((type != 1 && type != 2) || mapType > 1)
        return false;
    const uint8_t* p = data + kTgaHeaderSize;
    // The subtraction cannot wrap: end is at least 18 here, with or without a footer.
    if (data[0] > end - kTgaHeaderSize)
        return false;
    p += data[0];  // the image ID
    // Rounded up to whole bytes, so a 15-bit entry takes 2.
    const size_t mapEntryBytes = (mapBits + 7) / 8;
    switch (image.bitsPerPixel) {
    case 8:
        image.format = kFmtP8;
        // Entries are loaded from index 0, so a map that starts elsewhere is refused. A length of
        // 0 is refused too, because ReadImagePalette would take it as 256.
        if (mapType != 1 || mapFirst != 0 || mapLength < 1 ||
            !ReadImagePalette(image, p, data + end, true, true, mapLength, mapBits))
            return false;
        break;
    case 16:
    case 24:
    case 32:
        image.format = image.bitsPerPixel == 16 ? kFmtX1R5G5B5 : image.bitsPerPixel == 24 ? kFmtR8G8B8 : kFmtA8R8G8B8;
        // A picture with direct colours may still carry a colour map; it is stepped over to reach
        // the pixels.
        if (mapType == 1) {
            const size_t skip = mapEntryBytes * mapLength;
            if (skip > static_cast<size_t>(data + end - p))
                return false;
            p += skip;
        }
        break;
    default:
        return false;
    }
    // Rows are stored without padding: 100 pixels of 24 bits take 300 bytes.
    image.rowBytes = image.width * (image.bitsPerPixel / 8);
    image.pixelOffset = static_cast<size_t>(p - data);
    // Given end and not length, so rows that would run into the footer are refused.
    if (!FinishImage(image, end, squareOnly))
        return false;
    images.push_back(image);
    return true;
}

bool DecodeImage(std::vector<NTextureImage>& images, const uint8_t* data, size_t length, bool squareOnly)
{
    switch (DetectImageKind(data, length)) {
    case kImageNdds:
        return DecodeNdds(images, data, length, squareOnly);
    case kImageBmp:
        return DecodeBmp(images, data, length, squareOnly);
    case kImageZdw:
        return DecodeZdw(images, data, length, squareOnly);
    case kImageTga:
        return DecodeTga(images, data, length, squareOnly);
    default:
        return false;
    }
}
