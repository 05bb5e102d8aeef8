/*
 * Checks a bitmap file held in memory and works out where its colour table and pixel rows lie. The
 * fixed header fields are read first, then dimensions and format are limited, and only then are
 * table and pixel sizes computed from them. That order keeps the 64-bit sums small enough not to
 * overflow.
 */
#include "nlib/NBmpHeader.h"

#include "nlib/NByteOrder.h"

bool ParseBmpImage(NBmpLayoutType* out, const void* data, size_t size)
{
    if (!out || !data || size < kBmpHeadersSize)
        return false;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (p[0] != 'B' || p[1] != 'M')
        return false;
    const uint32_t fileOffset = ReadLe32(p + 10);
    const uint8_t* info = p + kBmpFileHeaderSize;
    if (ReadLe32(info) != kBmpInfoHeaderSize)
        return false;
    const int32_t width = static_cast<int32_t>(ReadLe32(info + 4));
    const int32_t height = static_cast<int32_t>(ReadLe32(info + 8));
    const uint16_t planes = ReadLe16(info + 12);
    const uint16_t bits = ReadLe16(info + 14);
    const uint32_t compression = ReadLe32(info + 16);
    const uint32_t used = ReadLe32(info + 32);

    // A negative height marks rows stored top-down, so this refuses them too.
    if (width < 1 || height < 1 || width > kBmpMaxSide || height > kBmpMaxSide ||
        int64_t{width} * height > kBmpMaxPixels)
        return false;
    if (planes != 1 || compression != 0)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;

    NBmpLayoutType layout;
    layout.width = width;
    layout.height = height;
    layout.bitsPerPixel = bits;
    layout.tableEntries = bits <= 8 ? 1 << bits : 0;
    // A used-colour count is only meaningful below the full table; above it the header
    // contradicts itself. Deeper formats may carry an optional table, which the pixel
    // offset steps over.
    if (bits <= 8 && used > static_cast<uint32_t>(layout.tableEntries))
        return false;
    layout.storedColours = bits <= 8 ? (used ? static_cast<int>(used) : layout.tableEntries) : 0;
    layout.tableOffset = kBmpHeadersSize;

    // Table entries take 4 bytes: 16 stored colours end at 54 + 64 = 118.
    const uint64_t tableEnd = uint64_t{kBmpHeadersSize} + 4u * static_cast<uint64_t>(layout.storedColours);
    const uint64_t pixelOffset = fileOffset ? fileOffset : tableEnd;
    if (pixelOffset < tableEnd || pixelOffset > size)
        return false;
    // Rounds the row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, giving 16 bytes.
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    const uint64_t pixelBytes = rowBytes * static_cast<uint64_t>(height);
    // The subtraction cannot wrap, since pixelOffset was checked against size above.
    if (pixelBytes > size - pixelOffset)
        return false;

    layout.pixelOffset = static_cast<size_t>(pixelOffset);
    layout.rowBytes = static_cast<size_t>(rowBytes);
    layout.pixelBytes = static_cast<size_t>(pixelBytes);
    *out = layout;
    return true;
}
