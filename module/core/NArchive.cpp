/*
 * Opens archives from a file or a memory image along one path: Open and OpenImage drop what was
 * held, wrap the input in a Source and hand it to Read. Read checks the header, decodes and checks
 * the index, and loads the data area on request. A failed open leaves the archive closed, and
 * count_ and loaded_ are set only at the end. The getters therefore test just the index number and
 * rely on the checks made at open.
 */
#include "module/core/NArchive.h"

#include "nlib/NByteOrder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// Where Open's bytes come from: a file or an image in memory. Read returns the bytes
// it delivered, which may be fewer than asked for.
class NArchive::Source {
public:
    virtual ~Source() = default;
    virtual uint64_t Length() const = 0;
    virtual size_t Read(void* buffer, size_t size) = 0;
};

namespace {

class FileSource : public NArchive::Source {
public:
    // Measures the file by seeking to its end, then returns to the start so that the first Read
    // gets the header. If measuring fails the length stays 0 and CheckArchiveHeader refuses the
    // file. Open keeps ownership and closes it.
    explicit FileSource(std::FILE* file) : file_(file)
    {
        if (std::fseek(file_, 0, SEEK_END) == 0) {
            const long end = std::ftell(file_);
            length_ = end > 0 ? static_cast<uint64_t>(end) : 0;
        }
        std::fseek(file_, 0, SEEK_SET);
    }
    uint64_t Length() const override { return length_; }
    size_t Read(void* buffer, size_t size) override { return size ? std::fread(buffer, 1, size, file_) : 0; }

private:
    std::FILE* file_;
    uint64_t length_ = 0;
};

class MemorySource : public NArchive::Source {
public:
    MemorySource(const void* image, size_t size) : p_(static_cast<const uint8_t*>(image)), size_(size) {}
    uint64_t Length() const override { return size_; }
    size_t Read(void* buffer, size_t size) override
    {
        // at_ never passes size_, so the subtraction cannot wrap; a request for more than is left
        // comes back short, which the caller takes as failure.
        const size_t n = size < size_ - at_ ? size : size_ - at_;
        if (n)
            std::memcpy(buffer, p_ + at_, n);
        at_ += n;
        return n;
    }

private:
    const uint8_t* p_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace

bool CheckArchiveHeader(const uint8_t* header, uint64_t fileLength, uint32_t* count, uint32_t* totalSize)
{
    if (std::memcmp(header, kArchiveMagic, sizeof kArchiveMagic) != 0)
        return false;
    const uint32_t total = ReadLe32(header + 8);
    const uint32_t n = ReadLe32(header + 12);
    // Computed in 64 bits, because in 32 bits a count of 0x20000000 would make 8 * n wrap to 0.
    // The INT32_MAX limit below keeps count_ from turning negative.
    const uint64_t indexEnd = kArchiveHeaderSize + 8 * uint64_t{n};
    if (n > INT32_MAX || indexEnd > total || total > fileLength)
        return false;
    *count = n;
    *totalSize = total;
    return true;
}

bool CheckArchiveIndex(const NArchiveIndexType* index, uint32_t count, uint32_t totalSize)
{
    const uint64_t dataStart = kArchiveHeaderSize + 8 * uint64_t{count};
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t offset = index[i].offset;
        // The 64-bit sum cannot wrap either. Entries may overlap or come in any order, and an
        // empty entry may sit exactly at totalSize.
        if (offset < dataStart || offset + index[i].size > totalSize)
            return false;
    }
    return true;
}

NArchive::NArchive() : index_(nullptr), data_(nullptr), count_(0), loaded_(false), dataStart_(0) {}

NArchive::~NArchive()
{
    Close();
}

void NArchive::Close()
{
    std::free(index_);
    index_ = nullptr;
    std::free(data_);
    data_ = nullptr;
    count_ = 0;
    loaded_ = false;
    dataStart_ = 0;
}

bool NArchive::Open(const char* dir, const char* name, bool loadAll)
{
    Close();
    if (!name)
        return false;
    std::string path = dir ? dir : "";
    path += name;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    FileSource source(file);
    const bool ok = Read(source, loadAll);
    std::fclose(file);
    return ok;
}

bool NArchive::OpenImage(const void* image, size_t size, bool loadAll)
{
    Close();
    if (!image)
        return false;
    MemorySource source(image, size);
    return Read(source, loadAll);
}

bool NArchive::Read(Source& source, bool loadAll)
{
    uint8_t header[kArchiveHeaderSize] = {};
    uint32_t count = 0, total = 0;
    if (source.Read(header, sizeof header) != sizeof header ||
        !CheckArchiveHeader(header, source.Length(), &count, &total))
        return false;
    // The count is bounded by the real length now, so the index allocation is too.
    const size_t indexBytes = 8 * static_cast<size_t>(count);
    // At least one byte is requested because malloc(0) may return null, which would look like a
    // failed allocation.
    uint8_t* raw = static_cast<uint8_t*>(std::malloc(indexBytes ? indexBytes : 1));
    index_ = static_cast<NArchiveIndexType*>(std::calloc(count ? count : 1, sizeof(NArchiveIndexType)));
    bool ok = raw && index_ && source.Read(raw, indexBytes) == indexBytes;
    for (uint32_t i = 0; ok && i < count; ++i) {
        index_[i].offset = ReadLe32(raw + 8 * i);
        index_[i].size = ReadLe32(raw + 8 * i + 4);
    }
    std::free(raw);
    // ok is tested first because index_ may be null here.
    ok = ok && CheckArchiveIndex(index_, count, total);
    dataStart_ = static_cast<uint32_t>(kArchiveHeaderSize + indexBytes);
    if (ok && loadAll) {
        // Cannot wrap, since the header check made total at least dataStart_.
        const size_t length = total - dataStart_;
        data_ = static_cast<uint8_t*>(std::malloc(length ? length : 1));
        ok = data_ && source.Read(data_, length) == length;
    }
    // Close frees whichever buffers were already built.
    if (!ok) {
        Close();
        return false;
    }
    count_ = static_cast<int32_t>(count);
    loaded_ = loadAll;
    return true;
}

bool NArchive::GetEntry(NArchiveEntryType& out, int index) const
{
    if (!loaded_)
        return false;
    out = {0, nullptr};
    if (index < 0 || index >= count_)
        return false;
    out.size = index_[index].size;
    // Offsets count from the start of the file but data_ begins at dataStart_: with four entries
    // that is 48, so offset 51 becomes data_ + 3.
    out.data = data_ + (index_[index].offset - dataStart_);
    return true;
}

bool NArchive::GetEntryLocation(NArchiveIndexType& out, int index) const
{
    out = {0, 0};
    if (index < 0 || index >= count_)
        return false;
    out = index_[index];
    return true;
}
