#include "nlib/NNcmp.h"

#include "nlib/NByteOrder.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

template <size_t W>
uint32_t LoadElement(const uint8_t* p)
{
    if (W == 1)
        return p[0];
    if (W == 2)
        return ReadLe16(p);
    return ReadLe32(p);
}

bool Fail(void** out)
{
    if (out)
        *out = nullptr;
    return false;
}

// At least one byte, so that an empty result is still a buffer the caller can tell from failure.
uint8_t* AllocOutput(size_t size)
{
    return static_cast<uint8_t*>(std::malloc(size ? size : 1));
}

// Reads and checks the fields shared by "NCLZ" and "NCRL"; on success the stream
// of h.streamLength bytes lies entirely inside the container.
bool ReadStreamHeader(NcmpHeaderType& h, const void* container, size_t containerSize, uint32_t magic)
{
    if (!container || containerSize < kNcmpHeaderSize)
        return false;
    const uint8_t* c = static_cast<const uint8_t*>(container);
    h.magic = ReadLe32(c);
    h.version = ReadLe32(c + 4);
    h.decodedSize = ReadLe32(c + 8);
    h.streamLength = ReadLe32(c + 12);
    h.width = ReadLe16(c + 16);
    h.param = ReadLe16(c + 18);
    if (h.magic != magic || h.version != 1)
        return false;
    if (h.width != 1 && h.width != 2 && h.width != 4)
        return false;
    if (h.decodedSize > static_cast<uint32_t>(INT_MAX) || h.decodedSize % h.width != 0)
        return false;
    return h.streamLength <= containerSize - kNcmpHeaderSize;
}

bool Succeed(void** out, int* outSize, uint8_t* buffer, uint32_t size)
{
    *out = buffer;
    *outSize = static_cast<int>(size);
    return true;
}

// One decoding loop per element width: output, elements, stream, stream length, W or E.
typedef bool (*StreamLoop)(uint8_t*, size_t, const uint8_t*, size_t, uint32_t);

// Allocates the output, runs the loop of the header's width over the stream, and
// hands the buffer over or frees it.
bool DecodeStream(void** out, int* outSize, const NcmpHeaderType& h, const void* container,
                  const StreamLoop (&loops)[3], uint32_t param)
{
    uint8_t* buffer = AllocOutput(h.decodedSize);
    if (!buffer)
        return Fail(out);
    const uint8_t* s = static_cast<const uint8_t*>(container) + kNcmpHeaderSize;
    const StreamLoop loop = loops[h.width == 1 ? 0 : h.width == 2 ? 1 : 2];
    if (!loop(buffer, h.decodedSize / h.width, s, h.streamLength, param)) {
        std::free(buffer);
        return Fail(out);
    }
    return Succeed(out, outSize, buffer, h.decodedSize);
}

// The literal prefix, then (offset, length, literal) tuples. The caller has checked
// that the stream is the prefix plus whole tuples.
template <size_t W>
bool RunNclz(uint8_t* dst, size_t total, const uint8_t* s, size_t length, uint32_t window)
{
    std::memcpy(dst, s, window * W);
    const uint8_t* const end = dst + total * W;
    size_t pos = window;
    for (size_t p = window * W; p < length; p += 2 + W) {
        const size_t offset = s[p];
        const size_t count = s[p + 1];
        if (offset + count > window || count + 1 > total - pos)
            return false;
        uint8_t* o = dst + pos * W;
        const uint8_t* from = o - (window - offset) * W;
        const size_t bytes = count * W;
        // The source ends at or before o, so the copy never overlaps itself. A short
        // copy moves a whole 16-byte block through a temporary while the buffer has
        // room: the bytes past the copy are rewritten by the literal and the tuples after it.
        if (bytes <= 16 && end - o >= 16) {
            uint8_t block[16];
            std::memcpy(block, from, 16);
            std::memcpy(o, block, 16);
        } else {
            std::memcpy(o, from, bytes);
        }
        std::memcpy(o + bytes, s + p + 2, W);
        pos += count + 1;
    }
    return pos == total;
}

// Writes n copies of the element. Runs are short, so while the buffer has room the
// fill goes in whole 16-byte blocks; bytes past the run are rewritten later.
template <size_t W>
void FillElements(uint8_t* dst, const uint8_t* end, const uint8_t* element, size_t n)
{
    uint8_t block[16];
    for (size_t i = 0; i < 16; i += W)
        std::memcpy(block + i, element, W);
    const size_t bytes = n * W;
    if (static_cast<size_t>(end - dst) >= ((bytes + 15) & ~size_t{15})) {
        for (size_t i = 0; i < bytes; i += 16)
            std::memcpy(dst + i, block, 16);
        return;
    }
    if (W == 1) {
        std::memset(dst, element[0], n);
        return;
    }
    for (size_t i = 0; i < n; ++i)
        std::memcpy(dst + i * W, element, W);
}

// True when one of the W-byte lanes of v is zero.
template <size_t W>
bool HasZeroLane(uint64_t v)
{
    const uint64_t low = W == 1 ? 0x0101010101010101u : W == 2 ? 0x0001000100010001u : 0x0000000100000001u;
    return ((v - low) & ~v & (low << (8 * W - 1))) != 0;
}

template <size_t W>
bool RunNcrl(uint8_t* dst, size_t total, const uint8_t* s, size_t length, uint32_t escape)
{
    const uint8_t* const end = dst + total * W;
    // Eight stream bytes of escapes, to find a stretch of plain elements a word at a time.
    uint8_t pattern[8];
    for (size_t i = 0; i < 8; i += W)
        for (size_t b = 0; b < W; ++b)
            pattern[i + b] = static_cast<uint8_t>(escape >> (8 * b));
    uint64_t escapes;
    std::memcpy(&escapes, pattern, 8);

    size_t pos = 0;
    for (size_t p = 0; p < length;) {
        const size_t left = length - p;
        if (left >= 8 && total - pos >= 8 / W) {
            uint64_t word;
            std::memcpy(&word, s + p, 8);
            if (!HasZeroLane<W>(word ^ escapes)) {
                std::memcpy(dst + pos * W, s + p, 8);
                pos += 8 / W;
                p += 8;
                continue;
            }
        }
        if (left < W)
            return false;
        if (LoadElement<W>(s + p) != escape) {
            if (pos == total)
                return false;
            std::memcpy(dst + pos * W, s + p, W);
            ++pos;
            p += W;
            continue;
        }
        if (left < 2 * W)
            return false;
        if (LoadElement<W>(s + p + W) == escape) {
            if (pos == total)
                return false;
            std::memcpy(dst + pos * W, s + p, W);
            ++pos;
            p += 2 * W;
            continue;
        }
        if (left < 2 * W + 1)
            return false;
        const size_t n = s[p + 2 * W];
        if (n > total - pos)
            return false;
        FillElements<W>(dst + pos * W, end, s + p + W, n);
        pos += n;
        p += 2 * W + 1;
    }
    return pos == total;
}

}  // namespace

bool DecodeNcmp(void** out, int* outSize, const void* container, size_t containerSize)
{
    if (!out || !outSize || !container || containerSize < 4)
        return false;
    switch (ReadLe32(static_cast<const uint8_t*>(container))) {
    case kNcmpMagicNclz:
        return DecodeNclz(out, outSize, container, containerSize);
    case kNcmpMagicNcrl:
        return DecodeNcrl(out, outSize, container, containerSize);
    case kNcmpMagicNcnc:
        return DecodeNcnc(out, outSize, container, containerSize);
    default:
        return false;
    }
}

bool DecodeNclz(void** out, int* outSize, const void* container, size_t containerSize)
{
    NcmpHeaderType h;
    if (!out || !outSize || !ReadStreamHeader(h, container, containerSize, kNcmpMagicNclz))
        return Fail(out);
    const uint64_t w = h.width;
    const uint64_t prefix = h.param * w;
    const uint64_t tupleSize = 2 + w;
    if (prefix > h.streamLength || (h.streamLength - prefix) % tupleSize != 0)
        return Fail(out);
    // Every tuple yields 1 to 256 elements, which bounds D before anything is allocated.
    const uint64_t tuples = (h.streamLength - prefix) / tupleSize;
    if (h.decodedSize < prefix + tuples * w || h.decodedSize > prefix + tuples * 256 * w)
        return Fail(out);

    static const StreamLoop loops[3] = {RunNclz<1>, RunNclz<2>, RunNclz<4>};
    return DecodeStream(out, outSize, h, container, loops, h.param);
}

bool DecodeNcrl(void** out, int* outSize, const void* container, size_t containerSize)
{
    NcmpHeaderType h;
    if (!out || !outSize || !ReadStreamHeader(h, container, containerSize, kNcmpMagicNcrl))
        return Fail(out);
    // The densest stream is all runs of 255: 2w + 1 stream bytes for 255w output bytes;
    // the bytes left over after the runs give at most as many output bytes.
    const uint64_t w = h.width;
    const uint64_t most = h.streamLength / (2 * w + 1) * 255 * w + h.streamLength;
    if (h.decodedSize > most)
        return Fail(out);

    // Width 1 compares the escape's low byte only; width 4 widens it with zeros, so an
    // element with any of its upper 16 bits set is never the escape.
    static const StreamLoop loops[3] = {RunNcrl<1>, RunNcrl<2>, RunNcrl<4>};
    return DecodeStream(out, outSize, h, container, loops, h.width == 1 ? (h.param & 0xFFu) : h.param);
}

bool DecodeNcnc(void** out, int* outSize, const void* container, size_t containerSize)
{
    if (!out || !outSize || !container || containerSize < kNcncHeaderSize)
        return Fail(out);
    const uint8_t* c = static_cast<const uint8_t*>(container);
    // The word at offset 4 is not examined.
    const uint32_t size = ReadLe32(c + 8);
    if (ReadLe32(c) != kNcmpMagicNcnc || size > static_cast<uint32_t>(INT_MAX) ||
        size > containerSize - kNcncHeaderSize)
        return Fail(out);
    uint8_t* buffer = AllocOutput(size);
    if (!buffer)
        return Fail(out);
    std::memcpy(buffer, c + kNcncHeaderSize, size);
    return Succeed(out, outSize, buffer, size);
}

void FreeDecodedBuffer(void** buffer)
{
    if (buffer && *buffer) {
        std::free(*buffer);
        *buffer = nullptr;
    }
}
