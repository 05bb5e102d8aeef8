#pragma once

#include <cstddef>
#include <cstdint>

// Where the parts of a Windows bitmap file image lie, after checking that they all lie
// within it. Only what GDI draws without help is accepted: a 40-byte info header,
// bottom-up rows, no compression, 1, 4, 8, 16, 24 or 32 bits per pixel.
struct NBmpLayoutType {
    int width;
    int height;
    int bitsPerPixel;
    int tableEntries;    // 2^bits for 1 to 8 bits per pixel, else 0
    int storedColours;   // entries the file stores (the used-colour count, else tableEntries)
    size_t tableOffset;  // kBmpHeadersSize
    size_t pixelOffset;  // the file header's offset, or right after the table when it is 0
    size_t rowBytes;     // one row, padded to 4 bytes
    size_t pixelBytes;   // rowBytes x height
};

constexpr size_t kBmpFileHeaderSize = 14;
constexpr size_t kBmpInfoHeaderSize = 40;
constexpr size_t kBmpHeadersSize = kBmpFileHeaderSize + kBmpInfoHeaderSize;
constexpr int kBmpMaxSide = 16384;
constexpr int64_t kBmpMaxPixels = int64_t{1} << 24;

// False for anything outside the rules above or not fully inside size bytes; *out is
// only written on success.
bool ParseBmpImage(NBmpLayoutType* out, const void* data, size_t size);
