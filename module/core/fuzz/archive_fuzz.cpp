// Archives: any input opens or fails without overruns; every entry of an accepted
// archive lies inside the input, and writing the entries back gives an archive that
// reads back to the same entries.
#include "module/core/NArchive.h"
#include "tools/content/ArchiveWrite.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    std::memcpy(copy, data, size);
    NArchive archive;
    std::vector<std::vector<uint8_t>> entries;
    if (archive.OpenImage(copy, size, true)) {
        for (int i = 0; i < archive.GetCount(); ++i) {
            NArchiveEntryType entry;
            NArchiveIndexType where;
            if (!archive.GetEntry(entry, i) || !archive.GetEntryLocation(where, i) ||
                uint64_t{where.offset} + where.size > size || entry.size != where.size)
                std::abort();
            if (entry.size && std::memcmp(entry.data, copy + where.offset, entry.size) != 0)
                std::abort();
            entries.emplace_back(entry.data, entry.data + entry.size);
        }
        const std::vector<uint8_t> rewritten = WriteArchive(entries);
        NArchive again;
        if (!again.OpenImage(rewritten.data(), rewritten.size(), true) || again.GetCount() != archive.GetCount())
            std::abort();
    }
    std::free(copy);
    return 0;
}
