/*
 * Lets libvorbisfile read an image in memory by moving the position in NMemorySource; nothing is
 * allocated or released.
 */
#include "module/sound/NMemorySource.h"

#include <climits>
#include <cstring>

size_t MemorySourceRead(void* buffer, size_t size, size_t count, void* source)
{
    NMemorySource* s = static_cast<NMemorySource*>(source);
    // The position check also keeps the subtraction below from wrapping.
    if (!s || s->position >= s->size || size == 0)
        return 0;
    const uint64_t left = s->size - s->position;
    uint64_t n = static_cast<uint64_t>(size) * count;
    if (count != 0 && n / count != size)
        n = left;  // the product wrapped: anything larger than what is left
    if (n > left)
        n = left;
    std::memcpy(buffer, s->start + s->position, static_cast<size_t>(n));
    s->position += n;
    // Counts bytes, not items: size 2 and count 3 with 5 bytes left copies and returns 5.
    return static_cast<size_t>(n);
}

int MemorySourceSeek(void* source, int64_t offset, int whence)
{
    NMemorySource* s = static_cast<NMemorySource*>(source);
    if (!s)
        return 0;
    // Images are far below 2 GiB, so the offset's low 32 bits carry all of it.
    int64_t target = static_cast<int32_t>(static_cast<uint32_t>(offset));
    switch (whence) {
    case 0: break;
    case 1: target += static_cast<int64_t>(s->position); break;
    case 2: target += s->size; break;
    default: return 0;
    }
    // A negative target leaves the position unchanged, though the call still returns 0.
    if (target >= 0)
        s->position = static_cast<uint64_t>(target);
    return 0;
}

int MemorySourceClose(void*)
{
    return 0;
}

long MemorySourceTell(void* source)
{
    const NMemorySource* s = static_cast<const NMemorySource*>(source);
    if (!s)
        return 0;
    // Capped because long has 32 bits on Windows, while the position has 64.
    return s->position > LONG_MAX ? LONG_MAX : static_cast<long>(s->position);
}
