#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Little- and big-endian appends shared by the content writers.
namespace content {

using Bytes = std::vector<uint8_t>;

inline void PutLe16(Bytes& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutLe32(Bytes& out, uint32_t v)
{
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}

inline void PutBe16(Bytes& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

inline void PutBe32(Bytes& out, uint32_t v)
{
    PutBe16(out, v >> 16);
    PutBe16(out, v & 0xFFFF);
}

inline void SetLe32(Bytes& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace content

namespace content {

// Format codes of the stored pixels, numbered as the Direct3D 9 formats.
enum PixelFormat : uint32_t {
    kR8G8B8 = 20,
    kA8R8G8B8 = 21,
    kX8R8G8B8 = 22,
    kR5G6B5 = 23,
    kX1R5G5B5 = 24,
    kA1R5G5B5 = 25,
    kA4R4G4B4 = 26,
    kP8 = 41,
};

// One 0xAARRGGBB pixel in a direct format (not kP8), little-endian. Channels are
// truncated to the field widths, so colours whose fields repeat their top bits
// (0x00, 0xFF, multiples of 0x11 for 4 bits) read back unchanged.
void PutPixel(Bytes& out, uint32_t argb, uint32_t format);

int BitsOfFormat(uint32_t format);

}  // namespace content
