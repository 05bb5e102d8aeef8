#pragma once

#include <cstddef>
#include <cstdint>

// Reader of ".nbn" archives: "ZODURUZ_", u32 total size, u32 entry count N, N index
// records, then the entry data. Entries are numbered by their index position; the
// archive does not look inside them.
//
// Every open checks the whole index before it is kept: the total size must cover the
// header and index and must not exceed the bytes that are really there, and every
// entry must lie inside the data area, so GetEntry never points outside the buffer
// and GetEntryLocation never names bytes past the file.

// One index record, as in the file: offset from the start of the file, size in bytes.
struct NArchiveIndexType {
    uint32_t offset;
    uint32_t size;
};

// An entry of an archive loaded whole; data points into the archive's buffer and is
// valid until Close, the next Open or the archive's destruction.
struct NArchiveEntryType {
    uint32_t size;
    const uint8_t* data;
};

constexpr size_t kArchiveHeaderSize = 16;
constexpr char kArchiveMagic[8] = {'Z', 'O', 'D', 'U', 'R', 'U', 'Z', '_'};

class NArchive {
public:
    NArchive();
    virtual ~NArchive();

    NArchive(const NArchive&) = delete;
    NArchive& operator=(const NArchive&) = delete;

    // dir followed by name (dir may be null; no separator is inserted). With loadAll the
    // data area is read too; otherwise only the index.
    bool Open(const char* dir, const char* name, bool loadAll);

    // The same over an archive image in memory (size bytes, the whole file); the archive
    // keeps copies of what it needs.
    bool OpenImage(const void* image, size_t size, bool loadAll);

    void Close();

    // Only for an archive loaded whole; when not loaded, out is left as it was.
    bool GetEntry(NArchiveEntryType& out, int index) const;

    // Works for both ways of opening; a caller that streams seeks to out.offset.
    bool GetEntryLocation(NArchiveIndexType& out, int index) const;

    int GetCount() const { return count_; }
    bool IsLoaded() const { return loaded_; }

    class Source;

private:
    bool Read(Source& source, bool loadAll);

    NArchiveIndexType* index_;
    uint8_t* data_;
    int32_t count_;
    bool loaded_;
    uint32_t dataStart_;
};

// The checks that Open applies, over a header and index already read: true when the
// total size lies between 16 + 8 x count and fileLength and every entry lies inside
// 16 + 8 x count .. total size. header holds kArchiveHeaderSize bytes.
bool CheckArchiveHeader(const uint8_t* header, uint64_t fileLength, uint32_t* count, uint32_t* totalSize);
bool CheckArchiveIndex(const NArchiveIndexType* index, uint32_t count, uint32_t totalSize);
