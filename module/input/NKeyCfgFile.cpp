/*
 * Converts code groups to and from the bytes of the key configuration file. Parsing checks the
 * header, then moves a cursor through the groups, checking each count and the room for its pairs
 * before reading them. Writing emits the same fields in the same order.
 */
#include "module/input/NKeyCfgFile.h"

#include "nlib/NByteOrder.h"

#include <cstring>

namespace {

const char kMagic[8] = {'N', 'Q', 'Z', 'C', 'F', 'G', 'D', 'T'};
const uint8_t kVersion = 1;

void PutLe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

bool ParseKeyCfgFile(const uint8_t* data, size_t size, std::vector<NKeyCodeGroup>& out)
{
    out.clear();
    if (!data || size < kKeyCfgHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0 ||
        data[8] != kVersion)
        return false;
    const int groups = data[9];
    if (groups == 0 || groups > kKeyConfigMaxGroups)
        return false;
    std::vector<NKeyCodeGroup> read(groups);
    size_t at = kKeyCfgHeaderSize;
    for (NKeyCodeGroup& g : read) {
        if (at >= size)
            return false;
        const int n = data[at++];
        // at is at most size here, so the subtraction cannot wrap. A group with n = 2 needs 16
        // more bytes.
        if (n == 0 || n > kKeyGroupEntries || size - at < static_cast<size_t>(n) * 8)
            return false;
        g.count = n;
        for (int i = 0; i < n; ++i, at += 8) {
            g.pairs[i].keyCode = ReadLe32(data + at);
            g.pairs[i].padCode = ReadLe32(data + at + 4);
        }
    }
    out.swap(read);
    return true;
}

bool WriteKeyCfgFile(const std::vector<NKeyCodeGroup>& groups, std::vector<uint8_t>& out)
{
    out.clear();
    // An empty list passes and becomes a bare 10-byte header; parsing that fails with out empty,
    // which is the same list again.
    if (groups.size() > static_cast<size_t>(kKeyConfigMaxGroups))
        return false;
    out.insert(out.end(), kMagic, kMagic + sizeof kMagic);
    out.push_back(kVersion);
    // The check above limits the count to 16, so the cast loses nothing.
    out.push_back(static_cast<uint8_t>(groups.size()));
    for (const NKeyCodeGroup& g : groups) {
        if (g.count < 0 || g.count > kKeyGroupEntries) {
            out.clear();
            return false;
        }
        out.push_back(static_cast<uint8_t>(g.count));
        for (int i = 0; i < g.count; ++i) {
            PutLe32(out, g.pairs[i].keyCode);
            PutLe32(out, g.pairs[i].padCode);
        }
    }
    return true;
}
