/*
 * Checks the decoder for three container kinds, told apart by a four-letter magic: copies from a
 * window of recent elements (NCLZ), runs marked by an escape value (NCRL) and stored bytes (NCNC).
 * Containers come from the encoders or from the Stream and Ncnc helpers, which write header fields
 * as told, even when they contradict the data. Tests of whole containers go through Decode, which
 * adds checks on memory and on the outputs after a failure; the tests of the magic call the
 * library directly. Generated data comes from fixed seeds, so a failure can be repeated.
 */
#include "nlib/NNcmp.h"
#include "tools/ncmpenc/NcmpEncode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the lowest bytes of v, low byte first: 0x1234 with bytes 2 gives 34 12. Higher bits are
// dropped, which lets the data generators pass values wider than their element. bytes must not
// exceed 4, or the shift would reach the width of v.
void Put(Bytes& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Field by field, so that a case can state any header, sound or not.
Bytes Stream(const char* magic, uint32_t version, uint32_t d, uint32_t l, uint32_t width, uint32_t param,
             const Bytes& stream)
{
    // The header takes 20 bytes: magic, version, output size in bytes and stream length at 4 each,
    // then element width and parameter at 2 each. The parameter is the window in elements for NCLZ
    // and the escape value for NCRL, and it sits at offset 18, where other tests read it back.
    Bytes c(magic, magic + 4);
    Put(c, version, 4);
    Put(c, d, 4);
    Put(c, l, 4);
    Put(c, width, 2);
    Put(c, param, 2);
    c.insert(c.end(), stream.begin(), stream.end());
    return c;
}

// The stream length taken from the stream itself.
Bytes Stream(const char* magic, uint32_t d, uint32_t width, uint32_t param, const Bytes& stream)
{
    return Stream(magic, 1, d, static_cast<uint32_t>(stream.size()), width, param, stream);
}

// The stored form has a 12-byte header without version check, width or stream length. d is given
// apart from data, so a case can claim more or fewer bytes than it carries.
Bytes Ncnc(uint32_t word, uint32_t d, const Bytes& data)
{
    Bytes c = {'N', 'C', 'N', 'C'};
    Put(c, word, 4);
    Put(c, d, 4);
    c.insert(c.end(), data.begin(), data.end());
    return c;
}

// Decodes from a heap copy of exactly size bytes, so that the sanitizers see any read
// past the end. A failure must leave the output null and the size untouched.
bool Decode(const Bytes& container, Bytes* result, size_t size)
{
    // At least one byte is requested, because malloc(0) may return null and a null input would
    // test something else.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    std::memcpy(copy, container.data(), size);
    void* out = nullptr;
    // An impossible size serves as a marker, so a write to it on the failure path shows up.
    int outSize = -7;
    const bool ok = DecodeNcmp(&out, &outSize, copy, size);
    // The input is released before the result is read, so an output that still pointed into the
    // container would be caught by the sanitizers.
    std::free(copy);
    if (!ok) {
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(outSize, -7);
        return false;
    }
    // Holds for an empty result too: success with outSize 0 must still hand out a buffer, which
    // the caller then frees.
    EXPECT_NE(out, nullptr);
    const uint8_t* p = static_cast<const uint8_t*>(out);
    result->assign(p, p + outSize);
    FreeDecodedBuffer(&out);
    EXPECT_EQ(out, nullptr);
    return true;
}

bool Decode(const Bytes& container, Bytes* result)
{
    return Decode(container, result, container.size());
}

// Deterministic bytes for the data shapes.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : state_(seed) {}
    uint32_t Next()
    {
        // Unsigned arithmetic wraps at 2^32, which serves as the modulus of the generator.
        state_ = state_ * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so they are dropped.
        // Results therefore stay below 2^24, and a caller that wants the top byte of a 32-bit
        // element has to fill it separately.
        return state_ >> 8;
    }

private:
    uint32_t state_;
};

Bytes Runs(int width)
{
    Lcg rng(1);
    Bytes out;
    while (out.size() < 40000) {
        // About every fifth run is made of zeros, the others of a random value cut to the element
        // width.
        const uint32_t v = rng.Next() % 5 == 0 ? 0 : rng.Next();
        // Some runs are longer than one run element or one copy can hold.
        const uint32_t n = 1 + rng.Next() % 600;
        for (uint32_t i = 0; i < n; ++i)
            Put(out, v, width);
    }
    return out;
}

// Rows of 100 elements, each the row above with a few elements changed.
Bytes Rows(int width)
{
    Lcg rng(2);
    std::vector<uint32_t> row(100);
    for (uint32_t& v : row)
        v = rng.Next() % 4;
    Bytes out;
    for (int y = 0; y < 200; ++y) {
        // Changes stay in row and carry over to the rows below, so each row differs from its
        // predecessor in at most three places, fewer if a position is drawn twice.
        for (int k = 0; k < 3; ++k)
            row[rng.Next() % row.size()] = rng.Next();
        for (uint32_t v : row)
            Put(out, v, width);
    }
    return out;
}

Bytes Noise(int width)
{
    Lcg rng(3);
    Bytes out;
    // The second draw is shifted into bits 24 to 31, which a single draw leaves at zero; otherwise
    // elements of width 4 would always have an empty top byte.
    for (int i = 0; i < 3000; ++i)
        Put(out, rng.Next() ^ (rng.Next() << 24), width);
    return out;
}

// Every value the escape field can hold appears, three times in a row, so the escape
// is one of them; width 4 adds elements with upper bits set over every 97th low half,
// which takes in the escape (all counts tie, so it is 0).
Bytes EveryEscape(int width)
{
    const uint32_t values = width == 1 ? 256 : 65536;
    Bytes out;
    for (uint32_t v = 0; v < values; ++v)
        for (int k = 0; k < 3; ++k)
            Put(out, v, width);
    // v % 7 + 1 lies between 1 and 7, so the upper half is never zero: v = 97 gives 0x00070061.
    // The first one, v = 0, gives 0x00010000, whose low half equals the escape 0.
    if (width == 4)
        for (uint32_t v = 0; v < values; v += 97)
            Put(out, v | ((v % 7 + 1) << 16), width);
    return out;
}

// A named generator of test data. make returns whole elements of the given width, so the size is a
// multiple of it, or zero for the empty shape.
struct Shape {
    const char* name;
    Bytes (*make)(int width);
};

const Shape kShapes[] = {
    {"empty", [](int) { return Bytes(); }},
    {"runs", Runs},
    {"rows", Rows},
    {"noise", Noise},
    {"escapes", EveryEscape},
};

}  // namespace

TEST(Ncmp, DecodesHandMadeContainers)
{
    struct Case {
        const char* what;
        Bytes container;
        Bytes expected;
    };
    // In a run stream, escape, value, count stands for a run, and a doubled escape for the escape
    // itself: FF 42 05 gives five 42s, FF FF gives one FF. A copy stream starts with as many plain
    // elements as the window holds, then repeats offset, count, literal. Offsets count from the
    // oldest element of the window, which moves along with the output. In the copy example 00 02
    // 63 after 61 62 adds 61 62 63; the window is now 62 63, so 01 01 64 adds 63 64.
    const Case cases[] = {
        {"run example", Stream("NCRL", 8, 1, 0xFF, {0x41, 0xFF, 0x42, 0x05, 0xFF, 0xFF, 0x43}),
         {0x41, 0x42, 0x42, 0x42, 0x42, 0x42, 0xFF, 0x43}},
        {"copy example", Stream("NCLZ", 7, 1, 2, {0x61, 0x62, 0x00, 0x02, 0x63, 0x01, 0x01, 0x64}),
         {0x61, 0x62, 0x61, 0x62, 0x63, 0x63, 0x64}},
        {"run of 0", Stream("NCRL", 1, 1, 0xFF, {0xFF, 0x41, 0x00, 0x42}), {0x42}},
        {"width 1 escape is the low byte", Stream("NCRL", 4, 1, 0x12FF, {0x12, 0xFF, 0x41, 0x03}),
         {0x12, 0x41, 0x41, 0x41}},
        {"width 2 runs",
         Stream("NCRL", 10, 2, 0x1234, {0x34, 0x12, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB, 0x03}),
         {0x34, 0x12, 0x78, 0x56, 0xCD, 0xAB, 0xCD, 0xAB, 0xCD, 0xAB}},
        {"width 4 escape has zero upper bits",
         Stream("NCRL", 16, 4, 0x0007,
                {0x07, 0x00, 0x01, 0x00, 0x07, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00,
                 0x44, 0x33, 0x22, 0x11, 0x02}),
         {0x07, 0x00, 0x01, 0x00, 0x07, 0x00, 0x00, 0x00, 0x44, 0x33, 0x22, 0x11, 0x44, 0x33, 0x22, 0x11}},
        {"width 4 long run",
         Stream("NCRL", 4 * 255, 4, 0x0000, {0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0xFF}),
         [] {
             Bytes b;
             for (int i = 0; i < 255; ++i)
                 b.insert(b.end(), {0x01, 0x02, 0x03, 0x04});
             return b;
         }()},
        {"prefix only", Stream("NCLZ", 3, 1, 3, {0x61, 0x62, 0x63}), {0x61, 0x62, 0x63}},
        {"window 0", Stream("NCLZ", 2, 1, 0, {0x00, 0x00, 0x41, 0x00, 0x00, 0x42}), {0x41, 0x42}},
        {"width 2 copies",
         Stream("NCLZ", 14, 2, 2, {0x01, 0x00, 0x02, 0x00, 0x01, 0x01, 0x03, 0x00, 0x00, 0x02, 0x04, 0x00}),
         {0x01, 0x00, 0x02, 0x00, 0x02, 0x00, 0x03, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00}},
        {"width 4 copies", Stream("NCLZ", 12, 4, 1, {0x01, 0x02, 0x03, 0x04, 0x00, 0x01, 0x05, 0x06, 0x07, 0x08}),
         {0x01, 0x02, 0x03, 0x04, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}},
        {"stored, empty, word not examined", Ncnc(0xDEADBEEF, 0, {}), {}},
        {"stored, bytes after the data ignored", Ncnc(1, 2, {0x41, 0x42, 0x43}), {0x41, 0x42}},
        {"bytes after the stream ignored", Stream("NCLZ", 1, 1, 1, 1, 1, {0x61, 0x99}), {0x61}},
    };
    for (const Case& c : cases) {
        Bytes got;
        ASSERT_TRUE(Decode(c.container, &got)) << c.what;
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(Ncmp, EncodersRoundTrip)
{
    for (const Shape& shape : kShapes) {
        for (int width : {1, 2, 4}) {
            const Bytes data = shape.make(width);
            // The window is counted in elements, not bytes, so the clamp below needs this number.
            const size_t elements = data.size() / width;
            const std::string where = std::string(shape.name) + ", width " + std::to_string(width);
            std::vector<Bytes> containers = {EncodeNcrl(data.data(), data.size(), width),
                                             EncodeNcnc(data.data(), data.size())};
            // Window 300 reaches past what an offset byte can address from its oldest element.
            for (int window : {0, 1, 100, 255, 300, 65535}) {
                containers.push_back(EncodeNclz(data.data(), data.size(), width, window));
                // This reference is good only until the next push_back, which may move the
                // containers.
                const Bytes& c = containers.back();
                // The header must hold the window actually used, cut to the number of elements:
                // the rows have 20000 of them, so a request for 65535 is stored as 20000, and
                // empty data stores 0. A larger value would claim a longer plain prefix than the
                // stream has.
                EXPECT_EQ(c[18] | (c[19] << 8), static_cast<int>(std::min<size_t>(window, elements))) << where;
            }
            for (const Bytes& c : containers) {
                Bytes got;
                ASSERT_TRUE(Decode(c, &got)) << where << ", " << std::string(c.begin(), c.begin() + 4);
                ASSERT_EQ(got, data) << where << ", " << std::string(c.begin(), c.begin() + 4);
            }
        }
    }
}

TEST(Ncmp, EscapeCanBeAnElementValue)
{
    // The data holds every candidate value, so the chosen escape occurs in it; for
    // width 4 it also occurs as the low half of elements with upper bits set.
    for (int width : {1, 2, 4}) {
        const Bytes data = EveryEscape(width);
        const Bytes c = EncodeNcrl(data.data(), data.size(), width);
        // The parameter field of the header, low byte first.
        const uint32_t escape = c[18] | (c[19] << 8);
        bool plain = false;
        bool upper = false;
        for (size_t i = 0; i < data.size(); i += width) {
            uint32_t v = 0;
            // Rebuilds the element from its highest byte down, the reverse of how Put wrote it.
            for (int k = width - 1; k >= 0; --k)
                v = (v << 8) | data[i + k];
            plain = plain || v == escape;
            upper = upper || (v > 0xFFFF && (v & 0xFFFF) == escape);
        }
        EXPECT_TRUE(plain) << width;
        // Narrower elements cannot exceed 0xFFFF, so only width 4 can show the escape in the low
        // half of a larger value. Such an element must decode as a plain literal, because the
        // comparison covers all 32 bits.
        EXPECT_EQ(upper, width == 4) << width;
        Bytes got;
        ASSERT_TRUE(Decode(c, &got)) << width;
        EXPECT_EQ(got, data) << width;
    }
}

TEST(Ncmp, EncodersCompressRunsAndRows)
{
    // A run holds at most 255 elements in three bytes at width 1, so 65536 equal bytes need about
    // 257 runs, some 770 bytes plus the header, against a limit of 1310.
    const Bytes flat(65536, 0x5A);
    EXPECT_LT(EncodeNclz(flat.data(), flat.size(), 1).size(), flat.size() / 50);
    EXPECT_LT(EncodeNcrl(flat.data(), flat.size(), 1).size(), flat.size() / 50);
    // With the row length as window, each row copies from the one above.
    const Bytes rows = Rows(4);
    // The oldest element in a window of 100 lies directly above the next one, so offset 0 repeats
    // the row. A changed element fits the literal that ends each six-byte tuple, so a row of 400
    // bytes can shrink to a few tuples.
    EXPECT_LT(EncodeNclz(rows.data(), rows.size(), 4, 100).size(), rows.size() / 10);
}

TEST(Ncmp, EncodersRejectMisuse)
{
    const uint8_t data[4] = {};
    // In turn: a size that is no multiple of the width, an unsupported width, a window too large
    // for its 16-bit field, a negative window, and null data with a size that is not zero.
    EXPECT_THROW(EncodeNclz(data, 3, 2), std::invalid_argument);
    EXPECT_THROW(EncodeNcrl(data, 4, 3), std::invalid_argument);
    EXPECT_THROW(EncodeNclz(data, 4, 1, 65536), std::invalid_argument);
    EXPECT_THROW(EncodeNclz(data, 4, 1, -1), std::invalid_argument);
    EXPECT_THROW(EncodeNcnc(nullptr, 1), std::invalid_argument);
}

TEST(Ncmp, UnknownMagicLeavesOutputUntouched)
{
    const Bytes containers[] = {
        {},
        {'N', 'C', 'L'},
        {'B', 'M', 0x36, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
        Stream("nclz", 7, 1, 2, {0x61, 0x62, 0x00, 0x02, 0x63, 0x01, 0x01, 0x64}),
    };
    int sentinel = 0;
    for (const Bytes& c : containers) {
        // A pointer that is not null reveals whether the decoder clears the output before it has
        // recognised the magic.
        void* out = &sentinel;
        int outSize = -7;
        EXPECT_FALSE(DecodeNcmp(&out, &outSize, c.data(), c.size())) << c.size();
        EXPECT_EQ(out, &sentinel);
        EXPECT_EQ(outSize, -7);
    }
    void* out = &sentinel;
    int outSize = -7;
    EXPECT_FALSE(DecodeNcmp(&out, &outSize, nullptr, 20));
    EXPECT_EQ(out, &sentinel);
}

TEST(Ncmp, StepsCheckTheirOwnMagic)
{
    const Bytes nclz = Stream("NCLZ", 1, 1, 1, {0x61});
    const Bytes ncrl = Stream("NCRL", 1, 1, 0xFF, {0x61});
    const Bytes ncnc = Ncnc(1, 1, {0x61});
    using Step = bool (*)(void**, int*, const void*, size_t);
    const struct {
        Step step;
        const Bytes& own;
    } steps[] = {{DecodeNclz, nclz}, {DecodeNcrl, ncrl}, {DecodeNcnc, ncnc}};
    for (const auto& s : steps) {
        // The expectation compares addresses, so this list and the own references above must name
        // the same three objects; an equal copy would count as foreign.
        for (const Bytes* c : {&nclz, &ncrl, &ncnc}) {
            void* out = nullptr;
            int outSize = -7;
            EXPECT_EQ(s.step(&out, &outSize, c->data(), c->size()), c == &s.own);
            // Runs after failures as well, so it must accept a pointer that is still null.
            FreeDecodedBuffer(&out);
            EXPECT_EQ(s.step(&out, &outSize, nullptr, c->size()), false);
            EXPECT_EQ(out, nullptr);
        }
    }
    FreeDecodedBuffer(nullptr);
}

TEST(Ncmp, TruncatedContainersFail)
{
    const Bytes rows = Rows(2);
    const Bytes valid[] = {
        Stream("NCRL", 8, 1, 0xFF, {0x41, 0xFF, 0x42, 0x05, 0xFF, 0xFF, 0x43}),
        Stream("NCLZ", 7, 1, 2, {0x61, 0x62, 0x00, 0x02, 0x63, 0x01, 0x01, 0x64}),
        Stream("NCLZ", 2, 1, 0, {0x00, 0x00, 0x41, 0x00, 0x00, 0x42}),
        Ncnc(1, 3, {0x41, 0x42, 0x43}),
        Ncnc(1, 0, {}),
        EncodeNclz(rows.data(), 600, 2, 100),
        EncodeNclz(rows.data(), 600, 4, 100),
        EncodeNcrl(rows.data(), 600, 2),
        EncodeNcrl(rows.data(), 600, 4),
    };
    // Every shorter length must fail, from zero bytes up to one less than the whole. A container
    // added here must therefore end with its stream or data, since extra bytes behind them are
    // ignored and cutting those would still decode.
    for (const Bytes& c : valid) {
        Bytes got;
        ASSERT_TRUE(Decode(c, &got));
        for (size_t size = 0; size < c.size(); ++size)
            EXPECT_FALSE(Decode(c, &got, size)) << std::string(c.begin(), c.begin() + 4) << " cut to " << size;
    }
}

TEST(Ncmp, MalformedContainersFail)
{
    const Bytes runs = {0x41, 0xFF, 0x42, 0x05, 0xFF, 0xFF, 0x43};
    const Bytes copies = {0x61, 0x62, 0x00, 0x02, 0x63, 0x01, 0x01, 0x64};
    // 2147483648 is the first size that the int output size cannot hold.
    const uint32_t big = static_cast<uint32_t>(INT_MAX) + 1;
    struct Case {
        const char* what;
        Bytes container;
    };
    // Each case breaks one rule of a container that is otherwise well formed where possible. For
    // copies, offset plus count must stay within the window: with window 2, offset 1 and count 2
    // reach 3 and fail, and offset 3 fails even with count 0. For both packed kinds the stream
    // must produce exactly the stated output size, neither more nor less, and must not end inside
    // an element or a tuple.
    const Case cases[] = {
        {"header shorter than its fields", Bytes{'N', 'C', 'L', 'Z', 1, 0, 0, 0, 7, 0, 0, 0}},
        {"stored header shorter than its fields", Bytes{'N', 'C', 'N', 'C', 1, 0, 0, 0, 0, 0}},
        {"copy version 0", Stream("NCLZ", 0, 7, 8, 1, 2, copies)},
        {"copy version 2", Stream("NCLZ", 2, 7, 8, 1, 2, copies)},
        {"run version 2", Stream("NCRL", 2, 8, 7, 1, 0xFF, runs)},
        {"copy width 0", Stream("NCLZ", 7, 0, 2, copies)},
        {"copy width 3", Stream("NCLZ", 7, 3, 2, copies)},
        {"run width 3", Stream("NCRL", 9, 3, 0xFF, runs)},
        {"run width 8", Stream("NCRL", 8, 8, 0xFF, runs)},
        {"copy stream past the end", Stream("NCLZ", 1, 7, 9, 1, 2, copies)},
        {"run stream past the end", Stream("NCRL", 1, 8, 8, 1, 0xFF, runs)},
        {"run stream length 2^32-1", Stream("NCRL", 1, 8, 0xFFFFFFFF, 1, 0xFF, runs)},
        {"copy output too long", Stream("NCLZ", 8, 1, 2, copies)},
        {"copy output too short", Stream("NCLZ", 6, 1, 2, copies)},
        {"copy output far too long", Stream("NCLZ", INT_MAX, 1, 2, copies)},
        {"copy output past INT_MAX", Stream("NCLZ", big, 1, 2, copies)},
        {"copy output 2^32-1", Stream("NCLZ", 0xFFFFFFFF, 1, 2, copies)},
        {"run output too long", Stream("NCRL", 9, 1, 0xFF, runs)},
        {"run output too short", Stream("NCRL", 7, 1, 0xFF, runs)},
        {"run output far too long", Stream("NCRL", INT_MAX, 1, 0xFF, runs)},
        {"run output past INT_MAX", Stream("NCRL", big, 1, 0xFF, runs)},
        {"run output not whole elements", Stream("NCRL", 3, 2, 0xFFFF, {0x41, 0x00, 0xFF, 0xFF, 0x42, 0x00, 0x00})},
        {"stored data past the end", Ncnc(1, 4, {0x41, 0x42, 0x43})},
        {"stored size past INT_MAX", Ncnc(1, big, {0x41})},
        {"stored size 2^32-1", Ncnc(1, 0xFFFFFFFF, {0x41})},
        {"copy past the window", Stream("NCLZ", 5, 1, 2, {0x61, 0x62, 0x01, 0x02, 0x63})},
        {"copy longer than the window", Stream("NCLZ", 6, 1, 2, {0x61, 0x62, 0x00, 0x03, 0x63})},
        {"offset past the window", Stream("NCLZ", 3, 1, 2, {0x61, 0x62, 0x03, 0x00, 0x63})},
        {"copy with window 0", Stream("NCLZ", 3, 1, 0, {0x00, 0x00, 0x41, 0x00, 0x01, 0x42})},
        {"prefix longer than the stream", Stream("NCLZ", 5, 1, 5, {0x61, 0x62, 0x63})},
        {"stream ends mid-tuple", Stream("NCLZ", 7, 1, 2, {0x61, 0x62, 0x00, 0x02, 0x63, 0x01, 0x01})},
        {"width 2 stream ends mid-literal", Stream("NCLZ", 4, 2, 1, {0x61, 0x00, 0x00, 0x00, 0x62})},
        {"width 4 stream ends mid-prefix", Stream("NCLZ", 4, 4, 1, {0x61, 0x00, 0x00})},
        {"stream ends mid-element", Stream("NCRL", 4, 2, 0xFFFF, {0x41, 0x00, 0x42})},
        {"stream ends after escape", Stream("NCRL", 2, 1, 0xFF, {0x41, 0xFF})},
        {"stream ends before the count", Stream("NCRL", 2, 1, 0xFF, {0x41, 0xFF, 0x42})},
        {"width 4 stream ends after escape", Stream("NCRL", 4, 4, 0x0001, {0x01, 0x00, 0x00, 0x00, 0x02})},
        {"run past the output", Stream("NCRL", 4, 1, 0xFF, {0xFF, 0x42, 0x05})},
        {"literal past the output", Stream("NCRL", 1, 1, 0xFF, {0x41, 0x42})},
        {"escaped literal past the output", Stream("NCRL", 1, 1, 0xFF, {0x41, 0xFF, 0xFF})},
    };
    for (const Case& c : cases) {
        Bytes got;
        // Decode also checks here that the output stays null and the size unchanged, so a partly
        // filled buffer must not be handed out.
        EXPECT_FALSE(Decode(c.container, &got)) << c.what;
    }
}
