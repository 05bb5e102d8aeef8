/*
 * Packs byte blocks into one archive: signature, total size, entry count, an offset and size per
 * entry, then the data.
 */
#include "tools/content/ArchiveWrite.h"

#include "tools/content/ContentBytes.h"

#include <stdexcept>

using content::PutLe32;

std::vector<uint8_t> WriteArchive(const std::vector<std::vector<uint8_t>>& entries)
{
    // Entries of 10 and 5 bytes total 47, with data at 32 and 42. Summing in 64 bits lets the
    // limit check see an overflow.
    uint64_t total = 16 + 8 * uint64_t{entries.size()};
    for (const auto& e : entries)
        total += e.size();
    if (total > UINT32_MAX)
        throw std::length_error("archive larger than 4 GiB");
    std::vector<uint8_t> out = {'Z', 'O', 'D', 'U', 'R', 'U', 'Z', '_'};
    PutLe32(out, static_cast<uint32_t>(total));
    PutLe32(out, static_cast<uint32_t>(entries.size()));
    uint32_t offset = static_cast<uint32_t>(16 + 8 * entries.size());
    for (const auto& e : entries) {
        PutLe32(out, offset);
        PutLe32(out, static_cast<uint32_t>(e.size()));
        offset += static_cast<uint32_t>(e.size());
    }
    for (const auto& e : entries)
        out.insert(out.end(), e.begin(), e.end());
    return out;
}
