/*
 * Turns named groups into a byte block and reads the codes back out of a block with the same
 * layout. Writer and reader walk the fields in the same order, so a change to one needs the same
 * change in the other. The reader takes no structure from the view: counts, names and labels come
 * from the published groups and are compared with the bytes, and just the codes are accepted as
 * new values.
 */
#include "module/input/NIptCfgBlock.h"

#include "nlib/NByteOrder.h"

#include <cstring>

namespace {

class BlockWriter {
public:
    BlockWriter(uint8_t* buffer, size_t capacity) : buffer(buffer), capacity(capacity) {}

    bool Bytes(const void* data, size_t n)
    {
        // at never exceeds capacity, so the subtraction cannot wrap, while at + n could.
        if (!buffer || capacity - at < n)
            return false;
        std::memcpy(buffer + at, data, n);
        at += n;
        return true;
    }
    bool Byte(uint8_t v) { return Bytes(&v, 1); }
    // Measured up to the first NUL, so a string with an embedded NUL is cut there. The reader
    // measures the same way and the two agree.
    bool String(const std::string& s) { return Bytes(s.c_str(), std::strlen(s.c_str()) + 1); }
    bool Le32(uint32_t v)
    {
        // Shifting fixes the byte order whatever the host: 0x01020304 is written as 04 03 02 01.
        const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
        return Bytes(b, 4);
    }
    size_t Written() const { return at; }

private:
    uint8_t* buffer;
    size_t capacity;
    size_t at = 0;
};

class BlockReader {
public:
    BlockReader(const uint8_t* view, size_t size) : view(view), size(size) {}

    bool Byte(uint8_t expected)
    {
        if (at >= size || view[at] != expected)
            return false;
        ++at;
        return true;
    }
    // The string and its terminator must lie inside the view.
    bool String(const std::string& expected)
    {
        const size_t n = std::strlen(expected.c_str()) + 1;
        if (size - at < n || std::memcmp(view + at, expected.c_str(), n) != 0)
            return false;
        at += n;
        return true;
    }
    bool Le32(uint32_t& out)
    {
        if (size - at < 4)
            return false;
        out = ReadLe32(view + at);
        at += 4;
        return true;
    }

private:
    const uint8_t* view;
    size_t size;
    size_t at = 0;
};

bool CountInRange(int count)
{
    return count >= 0 && count <= kKeyGroupEntries;
}

}  // namespace

bool BuildIptCfgBlock(const std::string& title, const std::vector<NKeyGroup>& groups, uint8_t* buffer,
                      size_t capacity, size_t& written)
{
    written = 0;
    // The group count is stored in one byte, hence the limit of 255.
    if (groups.empty() || groups.size() > 255)
        return false;
    BlockWriter w(buffer, capacity);
    if (!w.Byte(kIptCfgFormat) || !w.String(title) || !w.Byte(static_cast<uint8_t>(groups.size())))
        return false;
    for (const NKeyGroup& g : groups) {
        if (!CountInRange(g.count) || !w.String(g.name) || !w.Byte(static_cast<uint8_t>(g.count)))
            return false;
        for (int i = 0; i < g.count; ++i) {
            const NKeyEntry& e = g.entries[i];
            if (!w.String(e.label) || !w.Le32(static_cast<uint32_t>(e.keyCode)) ||
                !w.Le32(static_cast<uint32_t>(e.padCode)))
                return false;
        }
    }
    // Set last, so a failed build reports 0 even though the buffer may already hold part of a
    // block.
    written = w.Written();
    return true;
}

bool ReadIptCfgCodes(const uint8_t* view, size_t size, const std::string& title,
                     const std::vector<NKeyGroup>& published, std::vector<NKeyCodeGroup>& out)
{
    if (!view || published.empty() || published.size() > 255)
        return false;
    BlockReader r(view, size);
    if (!r.Byte(kIptCfgFormat) || !r.String(title) || !r.Byte(static_cast<uint8_t>(published.size())))
        return false;
    // Codes gather in a local vector and are swapped in after the last field has matched, so a
    // mismatch halfway leaves the caller's codes whole.
    std::vector<NKeyCodeGroup> read(published.size());
    for (size_t gi = 0; gi < published.size(); ++gi) {
        const NKeyGroup& g = published[gi];
        if (!CountInRange(g.count) || !r.String(g.name) || !r.Byte(static_cast<uint8_t>(g.count)))
            return false;
        read[gi].count = g.count;
        for (int i = 0; i < g.count; ++i)
            if (!r.String(g.entries[i].label) || !r.Le32(read[gi].pairs[i].keyCode) ||
                !r.Le32(read[gi].pairs[i].padCode))
                return false;
    }
    out.swap(read);
    return true;
}
