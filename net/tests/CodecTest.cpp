/*
 * Tests the wire format without a socket: the codec's pokes and peeks, the framing with its
 * two-byte length, the decoding of requests, the server's replies and the pool of connection ids.
 * Most tests compare exact bytes, so they fail if the format changes even when both directions
 * still agree with each other. Several also check that a refused call leaves its buffer as it was.
 */
#include "net/common/NGameProtocol.h"
#include "net/common/NOSCodec.h"
#include "net/common/NOSFrame.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Prefixes the payload with its length: {9} becomes 0, 1, 9, and an empty payload becomes 0, 0.
Bytes Frame(const Bytes& payload)
{
    Bytes out;
    EXPECT_TRUE(NOSAppendFrame(out, payload.data(), payload.size()));
    return out;
}

// The payload is often a temporary that is gone before the first peek, so the tests need the codec
// to keep its own copy.
NOSCodec Received(const Bytes& payload)
{
    NOSCodec c;
    c.SetRecvPayload(payload.data(), payload.size());
    return c;
}

// The expected size is 2 + 4 + 4 + 1 + 4 + 4 = 19 bytes, with negative numbers in two's
// complement. The refused calls at the end (null pointer, zero count, negative count) must add
// nothing, so the size stays 19.
TEST(NOSCodecTest, PokesAppendBigEndian)
{
    NOSCodec c;
    c.Poke16(static_cast<unsigned short>(0x1234));
    c.Poke32(1);
    c.Poke32(-2);
    c.Poke8('A');
    const short s[] = {-2, 3};
    EXPECT_TRUE(c.PokeArray16(s, 2));
    const unsigned long l[] = {0xA1B2C3D4ul};
    EXPECT_TRUE(c.PokeArray32(l, 1));
    EXPECT_EQ(c.SendBuffer(), (Bytes{0x12, 0x34, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE, 'A', 0xFF, 0xFE,
                                     0, 3, 0xA1, 0xB2, 0xC3, 0xD4}));
    EXPECT_FALSE(c.PokeArray8(static_cast<const char*>(nullptr), 1));
    EXPECT_FALSE(c.PokeArray32(l, 0));
    EXPECT_FALSE(c.PokeArray16(s, -1));
    EXPECT_EQ(c.SendBuffer().size(), 19u);
}

// The length prefix counts towards the limit: 32765 characters and 2 bytes make 32767, and one
// character more is refused with nothing written.
TEST(NOSCodecTest, StringLimits)
{
    NOSCodec c;
    EXPECT_TRUE(c.PokeString(""));
    EXPECT_EQ(c.SendBuffer(), (Bytes{0, 0}));
    c.ClearSendBuffer();
    EXPECT_TRUE(c.PokeString(std::string(32765, 'x').c_str()));
    EXPECT_EQ(c.SendBuffer().size(), 32767u);
    c.ClearSendBuffer();
    EXPECT_FALSE(c.PokeString(std::string(32766, 'x').c_str()));
    EXPECT_FALSE(c.PokeString(nullptr));
    EXPECT_TRUE(c.SendBuffer().empty());
}

// A peek that fails must consume nothing and leave its output alone. Of five bytes, Peek16 takes
// two; the three left are too few for Peek32, so i stays 7 and Unread stays 3.
TEST(NOSCodecTest, PeeksCheckWhatRemains)
{
    NOSCodec c = Received({0xFF, 0xFE, 0, 0, 1});
    short s = 0;
    EXPECT_TRUE(c.Peek16(s));
    EXPECT_EQ(s, -2);
    int i = 7;
    EXPECT_FALSE(c.Peek32(i));  // three bytes left
    EXPECT_EQ(i, 7);
    EXPECT_EQ(c.Unread(), 3u);
    unsigned short a[3] = {};
    EXPECT_FALSE(c.PeekArray16(a, 3));
    EXPECT_FALSE(c.PeekArray16(a, 0));
    EXPECT_FALSE(c.PeekArray16(static_cast<unsigned short*>(nullptr), 1));
    // Counts whose byte size overflows an int must fail, not wrap into a small read.
    int big[1];
    EXPECT_FALSE(c.PeekArray32(big, INT_MAX));
    // This count times 4 is 2147483648, one more than an int can hold.
    EXPECT_FALSE(c.PeekArray32(big, INT_MAX / 4 + 1));
    EXPECT_EQ(c.Unread(), 3u);
    unsigned char b[3];
    EXPECT_TRUE(c.PeekArray8(b, 3));
    EXPECT_EQ(c.Unread(), 0u);
    EXPECT_FALSE(c.Peek8(b[0]));
}

// left is what Unread must give afterwards. A string cut short, such as length 3 with only "ab"
// behind it, leaves all four bytes unread, the length included. The text may contain a NUL, which
// is why that case builds its string with an explicit size.
TEST(NOSCodecTest, PeekStringTable)
{
    struct Case {
        Bytes payload;
        bool ok;
        std::string text;
        size_t left;
    } cases[] = {
        {{}, false, "", 0},
        {{0}, false, "", 1},
        {{0, 3, 'a', 'b'}, false, "", 4},
        {{0, 0}, true, "", 0},
        {{0, 2, 'a', 0, 9}, true, std::string("a\0", 2), 1},
        {{0xFF, 0xFF}, false, "", 2},
    };
    for (const Case& k : cases) {
        NOSCodec c = Received(k.payload);
        std::string text = "old";
        EXPECT_EQ(c.PeekString(text), k.ok);
        if (k.ok) {
            EXPECT_EQ(text, k.text);
        }
        EXPECT_EQ(c.Unread(), k.left);
    }
}

// The longest payload to send is 32767 bytes, or 0x7FFF, which gives 32769 bytes with the header.
// One byte more is refused and leaves out empty.
TEST(NOSFrameTest, SenderLimit)
{
    Bytes out;
    const Bytes big(32768, 1);
    EXPECT_FALSE(NOSAppendFrame(out, big.data(), big.size()));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(NOSAppendFrame(out, big.data(), 32767));
    EXPECT_EQ(out.size(), 32769u);
    EXPECT_EQ(out[0], 0x7F);
    EXPECT_EQ(out[1], 0xFF);
}

// Every way of cutting two frames into two reads yields both, whole and in order.
TEST(NOSStreamBufferTest, SplitAtEveryByte)
{
    Bytes stream = Frame({1, 2, 3});
    const Bytes second = Frame({});
    stream.insert(stream.end(), second.begin(), second.end());
    const Bytes third = Frame({9});
    stream.insert(stream.end(), third.begin(), third.end());
    // The three frames take 5 + 2 + 3 = 10 bytes, so the cuts run from 0 to 10. Cut 1 splits the
    // first length, cut 5 falls between two frames, and cut 6 splits the header of the empty
    // frame.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        NOSStreamBuffer sb;
        std::vector<Bytes> got;
        // Copies each payload at once, so the result does not depend on how long p stays valid.
        auto drain = [&] {
            const uint8_t* p;
            size_t n;
            while (sb.Next(p, n))
                got.emplace_back(p, p + n);
        };
        sb.Append(stream.data(), cut);
        drain();
        sb.Append(stream.data() + cut, stream.size() - cut);
        drain();
        ASSERT_EQ(got, (std::vector<Bytes>{{1, 2, 3}, {}, {9}})) << "cut " << cut;
        EXPECT_FALSE(sb.HasPartial());
    }
}

// The receiver must take any length that two bytes can express, up to 65535, although the sender
// stops at 32767. The frame is 65537 bytes long, and Next must refuse until the very last one has
// come.
TEST(NOSStreamBufferTest, LongestFrameArrivesByteByByte)
{
    Bytes stream = {0xFF, 0xFF};
    for (size_t i = 0; i < 65535; ++i)
        stream.push_back(static_cast<uint8_t>(i * 7));
    NOSStreamBuffer sb;
    const uint8_t* p;
    size_t n;
    for (size_t i = 0; i + 1 < stream.size(); ++i) {
        sb.Append(&stream[i], 1);
        ASSERT_FALSE(sb.Next(p, n));
    }
    sb.Append(&stream.back(), 1);
    ASSERT_TRUE(sb.Next(p, n));
    EXPECT_EQ(Bytes(p, p + n), Bytes(stream.begin() + 2, stream.end()));
}

// The stream is 3 + 6 = 9 bytes, of which 7 arrive first: the whole first frame and 4 bytes of the
// second. DropComplete must discard only the first, so that the last 2 bytes still complete the
// second.
TEST(NOSStreamBufferTest, DroppingStaleFramesKeepsOneStillArriving)
{
    Bytes stream = Frame({1});
    const Bytes next = Frame({2, 2, 2, 2});
    stream.insert(stream.end(), next.begin(), next.end());
    NOSStreamBuffer sb;
    sb.Append(stream.data(), stream.size() - 2);
    EXPECT_EQ(sb.DropComplete(), 1u);
    EXPECT_TRUE(sb.HasPartial());
    sb.Append(stream.data() + stream.size() - 2, 2);
    const uint8_t* p;
    size_t n;
    ASSERT_TRUE(sb.Next(p, n));
    EXPECT_EQ(Bytes(p, p + n), (Bytes{2, 2, 2, 2}));
}

// Malformed input is either ignored or, for a join, decoded with what could be read and then
// refused by NGameCheckJoin. A wrong key is reported ahead of a bad name, and a key followed by a
// NUL still matches. A relay with a short id stays a relay, so that the server can answer it as
// not delivered.
TEST(NGameProtocolTest, MalformedAndValidRequests)
{
    struct Case {
        const char* what;
        Bytes payload;
        NGameRequestKind kind;
        int joinResult;  // for joins against the key "k"
    } cases[] = {
        {"empty", {}, ReqIgnored, 0},
        {"unknown lead", {42, 0}, ReqIgnored, 0},
        {"version alone", {80}, ReqIgnored, 0},
        {"version 1", {80, 1}, ReqIgnored, 0},
        {"version", {80, 0, 7}, ReqVersion, 0},
        {"list", {84, 0}, ReqMemberList, 0},
        {"list alone", {84}, ReqIgnored, 0},
        {"leave", {126, 5, 5}, ReqLeave, 0},
        {"relay without mode", {1}, ReqIgnored, 0},
        {"relay mode 2", {1, 2, 65}, ReqIgnored, 0},
        {"relay to all", {1, 1, 65}, ReqRelay, 0},
        {"relay short id", {1, 0, 0, 0, 1}, ReqRelay, 0},
        {"join no key", {127}, ReqJoin, JoinBadKey},
        {"join cut key", {127, 0, 5, 'k'}, ReqJoin, JoinBadKey},
        {"join wrong key, bad name", {127, 0, 1, 'x'}, ReqJoin, JoinBadKey},
        {"join key with NUL tail", {127, 0, 2, 'k', 0, 0, 1, 'n'}, ReqJoin, -1},
        {"join no name", {127, 0, 1, 'k'}, ReqJoin, JoinBadName},
        {"join empty name", {127, 0, 1, 'k', 0, 0}, ReqJoin, JoinBadName},
        {"join NUL name", {127, 0, 1, 'k', 0, 1, 0}, ReqJoin, JoinBadName},
        {"join cut name", {127, 0, 1, 'k', 0, 9, 'n'}, ReqJoin, JoinBadName},
        {"join", {127, 0, 1, 'k', 0, 1, 'n'}, ReqJoin, -1},
    };
    for (const Case& k : cases) {
        NOSCodec c = Received(k.payload);
        NGameRequest req;
        NGameDecodeRequest(c, req);
        EXPECT_EQ(req.kind, k.kind) << k.what;
        // joinResult is compared only for joins; -1 means accepted, and the 0 in other rows is a
        // filler.
        if (k.kind == ReqJoin) {
            EXPECT_EQ(NGameCheckJoin(req, "k"), k.joinResult) << k.what;
        }
    }
}

// A name of exactly kNGameMaxName passes and one character more fails. In the size check, 8 is the
// list's four lead bytes and its count, and 6 is the id and name length of each member.
// SendMemberList relies on this, as it does not check the size itself.
TEST(NGameProtocolTest, JoinNameCap)
{
    NGameRequest req;
    req.kind = ReqJoin;
    req.hasKey = req.hasName = true;
    req.name = std::string(kNGameMaxName, 'n');
    EXPECT_EQ(NGameCheckJoin(req, ""), -1);
    req.name += 'n';
    EXPECT_EQ(NGameCheckJoin(req, ""), JoinBadName);
    // The largest member list of a full server fits one message.
    EXPECT_LE(8 + static_cast<size_t>(kNGameMaxMembers) * (6 + kNGameMaxName), kNOSMaxSendPayload);
}

// After the lead byte and mode 0 come four bytes of target, 0, 0, 1, 2, which make 0x102; what
// follows is the data.
TEST(NGameProtocolTest, RelayTargetAndData)
{
    NOSCodec c = Received({1, 0, 0, 0, 1, 2, 'a', 'b'});
    NGameRequest req;
    NGameDecodeRequest(c, req);
    ASSERT_EQ(req.kind, ReqRelay);
    EXPECT_TRUE(req.hasTarget);
    EXPECT_EQ(req.target, 0x102u);
    EXPECT_EQ(Bytes(req.data, req.data + req.dataLength), (Bytes{'a', 'b'}));
}

// Relayed data reaches a client as a frame of its own, so its first byte must not be one that
// opens a server message: 0 for replies, 0x4E (78) for a leave notice or 0x4F (79) for a join
// notice. Only the first byte counts, so {1, 0} passes. Empty data and data over 32767 bytes are
// refused too.
TEST(NGameProtocolTest, RelayDataThatWouldForgeServerMessagesIsRefused)
{
    const Bytes big(32768, 'a');
    struct Case {
        Bytes data;
        size_t length;
        bool ok;
    } cases[] = {
        {{}, 0, false}, {{0, 1}, 2, false}, {{0x4E}, 1, false}, {{0x4F}, 1, false},
        {{0x50}, 1, true}, {{1, 0}, 2, true}, {big, 32767, true}, {big, 32768, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(NGameRelayDataAllowed(k.data.data(), k.length), k.ok) << k.length;
}

// The pokes append to one buffer without frames between them, so a single array checks them all.
// Acceptance of id 5 is 0, 127, 1 and the id in four bytes; the join notice is 79, the id, and
// "ab" behind its length. The version reply has a 1 before its text, or ends in 0 when there is
// none.
TEST(NGameProtocolTest, RepliesOnTheWire)
{
    NOSCodec c;
    NGamePokeJoinAccepted(c, 5);
    NGamePokeJoinRefused(c, JoinNameTaken);
    NGamePokeNotDelivered(c, 0);
    NGamePokeJoined(c, 5, "ab");
    NGamePokeLeft(c, 5);
    const std::string v = "1, 0";
    NGamePokeVersion(c, &v);
    NGamePokeVersion(c, nullptr);
    EXPECT_EQ(c.SendBuffer(), (Bytes{0, 127, 1, 0, 0, 0, 5, 0, 127, 0, 2, 0, 1, 0, 0, 0, 0, 0, 0,
                                     79, 0, 0, 0, 5, 0, 2, 'a', 'b', 78, 0, 0, 0, 5,
                                     0, 80, 0, 1, 0, 4, '1', ',', ' ', '0', 0, 80, 0, 0}));
}

// Id 0 has to stay unused because the server takes it to mean that no id was given. b is never
// released, so it must not come up again in 1000 rounds, while the other ids may be reused.
TEST(NGameIdPoolTest, SkipsZeroAndIdsInUse)
{
    NGameIdPool pool;
    const uint32_t a = pool.Acquire();
    const uint32_t b = pool.Acquire();
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    pool.Release(a);
    for (int i = 0; i < 1000; ++i) {
        const uint32_t id = pool.Acquire();
        EXPECT_NE(id, b);
        EXPECT_NE(id, 0u);
        pool.Release(id);
    }
}

}  // namespace
