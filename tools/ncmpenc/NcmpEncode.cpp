#include "tools/ncmpenc/NcmpEncode.h"

#include "nlib/NNcmp.h"

#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFFu);
    Put16(out, v >> 16);
}

void CheckInput(const void* data, size_t size, int width)
{
    if (width != 1 && width != 2 && width != 4)
        throw std::invalid_argument("element width must be 1, 2 or 4");
    if (size % static_cast<size_t>(width) != 0)
        throw std::invalid_argument("size is not a multiple of the element width");
    if (size > static_cast<size_t>(INT_MAX))
        throw std::invalid_argument("size exceeds INT_MAX");
    if (!data && size)
        throw std::invalid_argument("null data");
}

// Header with the stream length left open; FinishStream fills it in.
std::vector<uint8_t> StartStream(uint32_t magic, size_t size, int width, uint32_t param)
{
    std::vector<uint8_t> out;
    out.reserve(kNcmpHeaderSize + size / 2 + 64);
    Put32(out, magic);
    Put32(out, 1);
    Put32(out, static_cast<uint32_t>(size));
    Put32(out, 0);
    Put16(out, static_cast<uint32_t>(width));
    Put16(out, param);
    return out;
}

void FinishStream(std::vector<uint8_t>& out)
{
    const uint64_t length = out.size() - kNcmpHeaderSize;
    if (length > 0xFFFFFFFFu)
        throw std::length_error("stream does not fit the 32-bit length field");
    for (int i = 0; i < 4; ++i)
        out[12 + i] = static_cast<uint8_t>(length >> (8 * i));
}

uint32_t LoadElement(const uint8_t* p, int width)
{
    uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// The lowest of the least frequent values the escape field can hold. Elements above
// 65535 never equal the escape, so they are not counted.
uint32_t ChooseEscape(const uint8_t* in, size_t n, int width)
{
    const uint32_t candidates = width == 1 ? 256 : 65536;
    const size_t w = static_cast<size_t>(width);
    if (n < candidates) {
        // Some value is unused, and nothing beats that: only presence matters.
        std::vector<uint64_t> seen(candidates / 64, 0);
        for (size_t i = 0; i < n; ++i) {
            const uint32_t v = LoadElement(in + i * w, width);
            if (v < candidates)
                seen[v / 64] |= uint64_t{1} << (v % 64);
        }
        uint32_t v = 0;
        while (seen[v / 64] >> (v % 64) & 1)
            ++v;
        return v;
    }
    const std::unique_ptr<uint32_t[]> counts(new uint32_t[candidates]());
    for (size_t i = 0; i < n; ++i) {
        const uint32_t v = LoadElement(in + i * w, width);
        if (v < candidates)
            ++counts[v];
    }
    uint32_t escape = 0;
    for (uint32_t v = 1; v < candidates && counts[escape] != 0; ++v)
        if (counts[v] < counts[escape])
            escape = v;
    return escape;
}

// Bytes that a and b have in common from the start, at most limit.
size_t CommonPrefix(const uint8_t* a, const uint8_t* b, size_t limit)
{
    size_t n = 0;
    while (limit - n >= 8) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y)
            break;
        n += 8;
    }
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

// Candidate match starts are kept in hash chains over the next few elements.
// A start is only entered once its offset from the window's oldest element fits
// in the offset byte, so every chain entry newer than the window's start is usable.
class NclzMatcher {
public:
    NclzMatcher(const uint8_t* data, size_t elements, int width, size_t window)
        : data_(data), elements_(elements), width_(static_cast<size_t>(width)), window_(window),
          keyElements_(width == 1 ? 3 : width == 2 ? 2 : 1)
    {
        bits_ = 8;
        while (bits_ < 16 && (size_t{1} << bits_) < elements)
            ++bits_;
        head_.assign(size_t{1} << bits_, 0);
        size_t ring = 256;
        while (ring <= window)
            ring <<= 1;
        prev_.assign(ring, 0);
        mask_ = ring - 1;
    }

    // Longest copy for output element pos: sets start (element index) and returns
    // its length, at most limit; 0 when there is none.
    size_t Find(size_t pos, size_t limit, size_t& start)
    {
        const size_t enterBefore = window_ > 255 ? pos - window_ + 256 : pos;
        while (entered_ < enterBefore && entered_ + keyElements_ <= elements_)
            Enter(entered_++);
        if (limit == 0 || window_ == 0)
            return 0;
        const size_t oldest = pos - window_;
        size_t best = 0;
        // The window's oldest element allows the longest copy, and catches runs at once.
        Try(oldest, pos, limit, best, start);
        if (pos + keyElements_ > elements_)
            return best;
        uint32_t link = head_[Hash(pos)];
        for (int depth = 0; link && depth < kMaxDepth && best < limit; ++depth) {
            const size_t s = link - 1;
            if (s < oldest)
                break;
            Try(s, pos, limit, best, start);
            link = prev_[s & mask_];
        }
        return best;
    }

private:
    static constexpr int kMaxDepth = 48;

    size_t Hash(size_t pos) const
    {
        const uint8_t* p = data_ + pos * width_;
        const uint32_t key = width_ == 1 ? (p[0] | (p[1] << 8) | (p[2] << 16)) : LoadElement(p, 4);
        return (key * 2654435761u) >> (32 - bits_);
    }

    void Enter(size_t s)
    {
        const size_t h = Hash(s);
        prev_[s & mask_] = head_[h];
        head_[h] = static_cast<uint32_t>(s + 1);
    }

    void Try(size_t s, size_t pos, size_t limit, size_t& best, size_t& start) const
    {
        // A copy must end before pos, so older starts allow longer copies.
        const size_t cap = pos - s < limit ? pos - s : limit;
        if (cap <= best)
            return;
        const size_t n = CommonPrefix(data_ + s * width_, data_ + pos * width_, cap * width_) / width_;
        if (n > best) {
            best = n;
            start = s;
        }
    }

    const uint8_t* data_;
    size_t elements_;
    size_t width_;
    size_t window_;
    size_t keyElements_;
    int bits_;
    size_t mask_;
    size_t entered_ = 0;
    std::vector<uint32_t> head_;  // newest start + 1 per hash, 0 for none
    std::vector<uint32_t> prev_;  // older start + 1 with the same hash, indexed by start
};

}  // namespace

std::vector<uint8_t> EncodeNclz(const void* data, size_t size, int width, int window)
{
    CheckInput(data, size, width);
    if (window < 0 || window > 0xFFFF)
        throw std::invalid_argument("window must be 0..65535");
    const uint8_t* in = static_cast<const uint8_t*>(data);
    const size_t w = static_cast<size_t>(width);
    const size_t n = size / w;
    const size_t prefix = n < static_cast<size_t>(window) ? n : static_cast<size_t>(window);

    std::vector<uint8_t> out = StartStream(kNcmpMagicNclz, size, width, static_cast<uint32_t>(prefix));
    out.insert(out.end(), in, in + prefix * w);
    NclzMatcher matcher(in, n, width, prefix);
    for (size_t pos = prefix; pos < n;) {
        // Every tuple ends with a literal, so a copy leaves at least one element.
        const size_t left = n - pos - 1;
        size_t start = 0;
        const size_t length = matcher.Find(pos, left < 255 ? left : 255, start);
        out.push_back(static_cast<uint8_t>(length ? start - (pos - prefix) : 0));
        out.push_back(static_cast<uint8_t>(length));
        const uint8_t* literal = in + (pos + length) * w;
        out.insert(out.end(), literal, literal + w);
        pos += length + 1;
    }
    FinishStream(out);
    return out;
}

std::vector<uint8_t> EncodeNcrl(const void* data, size_t size, int width)
{
    CheckInput(data, size, width);
    const uint8_t* in = static_cast<const uint8_t*>(data);
    const size_t w = static_cast<size_t>(width);
    const size_t n = size / w;

    const uint32_t escape = ChooseEscape(in, n, width);

    std::vector<uint8_t> out = StartStream(kNcmpMagicNcrl, size, width, escape);
    uint8_t escapeBytes[4];
    for (size_t i = 0; i < 4; ++i)
        escapeBytes[i] = static_cast<uint8_t>(escape >> (8 * i));
    for (size_t i = 0; i < n;) {
        const uint8_t* x = in + i * w;
        if (LoadElement(x, width) == escape) {
            out.insert(out.end(), escapeBytes, escapeBytes + w);
            out.insert(out.end(), escapeBytes, escapeBytes + w);
            ++i;
            continue;
        }
        size_t run = 1;
        while (run < 255 && i + run < n && std::memcmp(x, x + run * w, w) == 0)
            ++run;
        if (run >= 3) {
            out.insert(out.end(), escapeBytes, escapeBytes + w);
            out.insert(out.end(), x, x + w);
            out.push_back(static_cast<uint8_t>(run));
            i += run;
        } else {
            out.insert(out.end(), x, x + w);
            ++i;
        }
    }
    FinishStream(out);
    return out;
}

std::vector<uint8_t> EncodeNcnc(const void* data, size_t size)
{
    CheckInput(data, size, 1);
    std::vector<uint8_t> out;
    out.reserve(kNcncHeaderSize + size);
    Put32(out, kNcmpMagicNcnc);
    // The word the other containers use for their version.
    Put32(out, 1);
    Put32(out, static_cast<uint32_t>(size));
    const uint8_t* in = static_cast<const uint8_t*>(data);
    out.insert(out.end(), in, in + size);
    return out;
}
