#pragma once

#include <cstddef>
#include <cstdint>

// Decoders for the image containers "NCLZ" (windowed copies and literals), "NCRL"
// (escape-coded runs) and "NCNC" (stored as is). Each holds one blob of 1-, 2- or
// 4-byte little-endian elements.
//
// Every decoder is given the container's length and checks each field against it
// and against the declared decoded size, so a corrupt container fails with false
// instead of being read or written past its end. On success *out holds a malloc'd
// buffer of exactly *outSize bytes, every one of them decoded (a zero-size result
// is still a non-null buffer); release it with FreeDecodedBuffer. On failure *out
// is null and *outSize keeps its old value.

// The 20-byte header of "NCLZ" and "NCRL"; "NCNC" has only the first three fields.
// All fields are little-endian in the container.
struct NcmpHeaderType {
    uint32_t magic;         // "NCLZ", "NCRL" or "NCNC" read as one little-endian number
    uint32_t version;       // 1; "NCNC" keeps an unexamined word here
    uint32_t decodedSize;   // D, bytes of decoded output
    uint32_t streamLength;  // L, stream bytes following the header
    uint16_t width;         // element width in bytes: 1, 2 or 4
    uint16_t param;         // "NCLZ": window W (literal prefix elements); "NCRL": escape E
};

constexpr size_t kNcmpHeaderSize = 20;
constexpr size_t kNcncHeaderSize = 12;

constexpr uint32_t kNcmpMagicNclz = 0x5A4C434E;  // "NCLZ"
constexpr uint32_t kNcmpMagicNcrl = 0x4C52434E;  // "NCRL"
constexpr uint32_t kNcmpMagicNcnc = 0x434E434E;  // "NCNC"

// Dispatches on the magic. An unknown magic, or fewer than 4 bytes, returns false
// without allocating and leaves *out and *outSize untouched.
bool DecodeNcmp(void** out, int* outSize, const void* container, size_t containerSize);

bool DecodeNclz(void** out, int* outSize, const void* container, size_t containerSize);
bool DecodeNcrl(void** out, int* outSize, const void* container, size_t containerSize);
bool DecodeNcnc(void** out, int* outSize, const void* container, size_t containerSize);

// Frees *buffer when it is not null and sets it to null.
void FreeDecodedBuffer(void** buffer);
