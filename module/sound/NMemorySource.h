#pragma once

#include <cstddef>
#include <cstdint>

// An image in memory read through libvorbisfile's callbacks; not owned, lives for one decode.
// The position may stand past the end (a seek allows it); reads there give nothing.
struct NMemorySource {
    const uint8_t* start;
    uint32_t size;
    uint64_t position;
};

// Signatures of ov_callbacks: read returns bytes copied, seek 0, close 0, tell the position.
size_t MemorySourceRead(void* buffer, size_t size, size_t count, void* source);
int MemorySourceSeek(void* source, int64_t offset, int whence);
int MemorySourceClose(void* source);
long MemorySourceTell(void* source);
