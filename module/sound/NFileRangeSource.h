#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// A byte range of an open file (an archive entry) read as if it were a file of its own.
// Owns the file; the destructor closes it when it is still open.
class NFileRangeSource {
public:
    NFileRangeSource() = default;
    NFileRangeSource(FILE* file, uint32_t offset, uint32_t size) : file(file), rangeOffset(offset), rangeSize(size) {}
    virtual ~NFileRangeSource();

    NFileRangeSource(const NFileRangeSource&) = delete;
    NFileRangeSource& operator=(const NFileRangeSource&) = delete;

    FILE* file = nullptr;
    uint32_t rangeOffset = 0;  // absolute file position of the range's first byte
    uint32_t rangeSize = 0;
};

// ov_callbacks signatures. Read returns items read, (size_t)-1 without a file or on a read
// error; seek 0 or -1 (bad whence, negative target, no file); close 0; tell the position
// in the range, 0 without a file, -1 when the file position cannot be read.
size_t FileRangeRead(void* buffer, size_t size, size_t count, void* source);
int FileRangeSeek(void* source, int64_t offset, int whence);
int FileRangeClose(void* source);
long FileRangeTell(void* source);

constexpr size_t kFileRangeError = static_cast<size_t>(-1);
