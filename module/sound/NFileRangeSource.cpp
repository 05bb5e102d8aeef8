/*
 * Reads part of a stdio file so that position 0 is the range's first byte. The stream's own
 * position is the only cursor: read and relative seek get it from FileRangeTell, which subtracts
 * rangeOffset. Constructing a source does not move the stream, so seek to 0 before the first read.
 */
#include "module/sound/NFileRangeSource.h"

#include <climits>

NFileRangeSource::~NFileRangeSource()
{
    if (file)
        std::fclose(file);
}

size_t FileRangeRead(void* buffer, size_t size, size_t count, void* source)
{
    NFileRangeSource* s = static_cast<NFileRangeSource*>(source);
    if (!s || !s->file)
        return kFileRangeError;
    if (size == 0 || count == 0)
        return 0;
    const long position = FileRangeTell(s);
    if (position < 0)
        return kFileRangeError;
    // Also keeps the unsigned subtraction below from wrapping after a seek past the end.
    if (static_cast<uint64_t>(position) >= s->rangeSize)
        return 0;
    // Whole items only, and never past the range's end, whatever the item size.
    const uint64_t items = (s->rangeSize - static_cast<uint64_t>(position)) / size;
    // With 10 bytes left and items of 4, two items are read and the last 2 bytes stay unread.
    const size_t n = count < items ? count : static_cast<size_t>(items);
    if (n == 0)
        return 0;
    const size_t got = std::fread(buffer, size, n, s->file);
    // Nothing read without an error flag is the file's end and returns 0.
    if (got == 0 && std::ferror(s->file))
        return kFileRangeError;
    return got;
}

int FileRangeSeek(void* source, int64_t offset, int whence)
{
    NFileRangeSource* s = static_cast<NFileRangeSource*>(source);
    if (!s || !s->file)
        return -1;
    // Only the low 32 bits count, taken as signed: 0xFFFFFFFF means -1.
    int64_t target = static_cast<int32_t>(static_cast<uint32_t>(offset));
    switch (whence) {
    case 0: break;
    case 1: {
        const long position = FileRangeTell(s);
        if (position < 0)
            return -1;
        target += position;
        break;
    }
    case 2: target += s->rangeSize; break;
    default: return -1;
    }
    if (target < 0)
        return -1;
    const int64_t absolute = target + s->rangeOffset;
    // fseek takes a long, which has 32 bits on Windows.
    if (absolute > LONG_MAX)
        return -1;
    return std::fseek(s->file, static_cast<long>(absolute), SEEK_SET);
}

int FileRangeClose(void* source)
{
    NFileRangeSource* s = static_cast<NFileRangeSource*>(source);
    // fclose lets go of the stream even when it fails, so the file is never closed twice.
    if (s && s->file) {
        std::fclose(s->file);
        s->file = nullptr;
    }
    return 0;
}

long FileRangeTell(void* source)
{
    const NFileRangeSource* s = static_cast<const NFileRangeSource*>(source);
    if (!s || !s->file)
        return 0;
    const long at = std::ftell(s->file);
    if (at < 0)
        return -1;
    // Negative while the stream stands before the range.
    return at - static_cast<long>(s->rangeOffset);
}
