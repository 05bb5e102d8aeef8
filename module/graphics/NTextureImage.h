#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The image files that texture sets are made from ("NDDS" containers, Windows bitmaps,
// "ZDW." paletted pictures, uncompressed TGA), read into one description per picture,
// and the conversion of stored rows into 32-bit or 16-bit texture rows.
//
// Readers take the whole file and its length and check every header field, offset,
// palette and row range against it before describing a picture, so every description
// they hand out has its rows inside the file and rows no longer than its texture row.
// Nothing here touches a device.

// Pixel format codes, numbered as the Direct3D 9 formats they stand for.
constexpr uint32_t kFmtR8G8B8 = 20;
constexpr uint32_t kFmtA8R8G8B8 = 21;
constexpr uint32_t kFmtX8R8G8B8 = 22;
constexpr uint32_t kFmtR5G6B5 = 23;
constexpr uint32_t kFmtX1R5G5B5 = 24;
constexpr uint32_t kFmtA1R5G5B5 = 25;
constexpr uint32_t kFmtA4R4G4B4 = 26;
constexpr uint32_t kFmtP8 = 41;

constexpr int kTextureMaxFit = 2048;
constexpr int kImageMaxPictureSide = 16384;
constexpr int kImagePaletteEntries = 256;

// One picture. pixelOffset counts from the first byte of the file, so a texture
// builder is given the file itself.
class NTextureImage {
public:
    virtual ~NTextureImage() = default;

    uint32_t format = 0;
    int bitsPerPixel = 0;
    int width = 0;
    int height = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    int rowBytes = 0;
    size_t pixelOffset = 0;
    std::vector<uint8_t> palette;  // 256 entries R, G, B, A for kFmtP8, else empty
    bool bottomUp = false;
};

enum NImageKindEnum { kImageUnknown, kImageNdds, kImageBmp, kImageZdw, kImageTga };

// By the first bytes: "NDDS", "BM", "ZDW.", then a TGA footer ("TRUEVISION" 18 bytes
// before the end, only when the file is that long) or a first byte of 0.
NImageKindEnum DetectImageKind(const uint8_t* data, size_t length);

// Each appends its descriptions; on failure images is left as it was.
bool DecodeNdds(std::vector<NTextureImage>& images, const uint8_t* data, size_t length, bool squareOnly);
bool DecodeBmp(std::vector<NTextureImage>& images, const uint8_t* data, size_t length, bool squareOnly);
bool DecodeZdw(std::vector<NTextureImage>& images, const uint8_t* data, size_t length, bool squareOnly);
bool DecodeTga(std::vector<NTextureImage>& images, const uint8_t* data, size_t length, bool squareOnly);

// Detects the kind and runs its reader.
bool DecodeImage(std::vector<NTextureImage>& images, const uint8_t* data, size_t length, bool squareOnly);

// The power of two from 8 to 2048 that holds each side (larger sides unchanged); with
// squareOnly both sides become the larger.
void FitTextureSize(NTextureImage& image, bool squareOnly);

// Reads count entries (0 means 256) of bitsPerEntry 24 or 32 into a new 256-entry
// palette; entries not stored stay 0. False, with no palette, for another entry size,
// a count above 256 or entries past end.
bool ReadImagePalette(NTextureImage& image, const uint8_t*& position, const uint8_t* end, bool withAlpha,
                      bool bgrOrder, int count, int bitsPerEntry);

// One stored row of image.width pixels into a texture row of format kFmtA8R8G8B8 or
// kFmtA4R4G4B4, advancing destination by the pixels written and source by rowBytes.
void ConvertImageRow(uint8_t*& destination, const uint8_t*& source, const NTextureImage& image,
                     const uint8_t* palette, uint32_t format);

// The picture as 0xAARRGGBB, top row first: what a 32-bit texture shows of it.
std::vector<uint32_t> ImageToArgb(const NTextureImage& image, const uint8_t* file);
