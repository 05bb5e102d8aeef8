/*
 * Turns received payloads into request records and writes the server's replies and notices.
 * Decoding reads a lead byte, then only the fields that kind carries, and records which ones were
 * present; the join and relay checks judge the result afterwards. Replies start with a zero byte
 * and the request's code, while notices start with their own code. Member ids come from a pool
 * that tracks which are held.
 */
#include "net/common/NGameProtocol.h"

namespace {

std::string CutAtNul(const std::string& s)
{
    const size_t nul = s.find('\0');
    return nul == std::string::npos ? s : s.substr(0, nul);
}

bool SecondByteIsZero(NOSCodec& in)
{
    unsigned char b;
    return in.Peek8(b) && b == 0;
}

}  // namespace

void NGameDecodeRequest(NOSCodec& in, NGameRequest& req)
{
    // Many paths below return early, so fields of an earlier request must not survive in req.
    req = NGameRequest();
    unsigned char lead;
    if (!in.Peek8(lead))
        return;
    switch (lead) {
    case MsgJoin: {
        req.kind = ReqJoin;
        std::string text;
        if ((req.hasKey = in.PeekString(text)))
            req.key = CutAtNul(text);
        // The name follows the key, so it is read only when the key was whole; a failed PeekString
        // leaves the cursor on the key.
        if (req.hasKey && (req.hasName = in.PeekString(text)))
            req.name = CutAtNul(text);
        break;
    }
    case MsgLeave:
        req.kind = ReqLeave;
        break;
    case MsgVersion:
        if (SecondByteIsZero(in))
            req.kind = ReqVersion;
        break;
    case MsgMemberList:
        if (SecondByteIsZero(in))
            req.kind = ReqMemberList;
        break;
    case MsgRelay: {
        unsigned char mode;
        if (!in.Peek8(mode) || (mode != RelayToMember && mode != RelayToAll))
            break;
        // The kind is set before the target is read. A relay cut off inside its target therefore
        // stays ReqRelay, with hasTarget false and no data, and NGameRelayDataAllowed turns it
        // down.
        req.kind = ReqRelay;
        req.mode = mode;
        if (mode == RelayToMember) {
            unsigned long target;
            if (!(req.hasTarget = in.Peek32(target)))
                break;
            req.target = static_cast<uint32_t>(target);
        }
        // The data is the rest of the payload and is not copied, so it lasts only until the
        // codec's receive buffer changes. For the bytes 1, 0, 0, 0, 0, 7, 'h', 'i' the target is 7
        // and dataLength is 2.
        req.data = in.ReadPointer();
        req.dataLength = in.Unread();
        break;
    }
    default:
        break;
    }
}

int NGameCheckJoin(const NGameRequest& req, const std::string& joinKey)
{
    // The key is judged first, so a join with both key and name wrong gets JoinBadKey.
    if (!req.hasKey || req.key != joinKey)
        return JoinBadKey;
    // The size is that of the name after the cut at NUL: 64 bytes pass, 65 do not, and a name that
    // begins with NUL counts as empty.
    if (!req.hasName || req.name.empty() || req.name.size() > kNGameMaxName)
        return JoinBadName;
    // Zero would not do for success, because JoinBadName is 0.
    return -1;
}

bool NGameRelayDataAllowed(const uint8_t* data, size_t length)
{
    if (!data || length == 0 || length > kNGameMaxRelayData)
        return false;
    return data[0] != 0 && data[0] != MsgMemberLeft && data[0] != MsgMemberJoined;
}

void NGamePokeJoinAccepted(NOSCodec& out, uint32_t id)
{
    out.Poke8(static_cast<unsigned char>(0));
    out.Poke8(static_cast<unsigned char>(MsgJoin));
    out.Poke8(static_cast<unsigned char>(1));
    out.Poke32(static_cast<unsigned long>(id));
}

void NGamePokeJoinRefused(NOSCodec& out, NJoinErrorEnum why)
{
    out.Poke8(static_cast<unsigned char>(0));
    out.Poke8(static_cast<unsigned char>(MsgJoin));
    out.Poke8(static_cast<unsigned char>(0));
    out.Poke8(static_cast<unsigned char>(why));
}

void NGamePokeVersion(NOSCodec& out, const std::string* text)
{
    out.Poke8(static_cast<unsigned char>(0));
    out.Poke8(static_cast<unsigned char>(MsgVersion));
    out.Poke8(static_cast<unsigned char>(0));
    if (text && text->size() <= kNOSMaxString) {
        out.Poke8(static_cast<unsigned char>(1));
        out.PokeBytesString(reinterpret_cast<const uint8_t*>(text->data()), text->size());
    } else {
        out.Poke8(static_cast<unsigned char>(0));
    }
}

void NGamePokeNotDelivered(NOSCodec& out, uint32_t target)
{
    out.Poke8(static_cast<unsigned char>(0));
    out.Poke8(static_cast<unsigned char>(MsgRelay));
    out.Poke8(static_cast<unsigned char>(0));
    out.Poke8(static_cast<unsigned char>(0));
    out.Poke32(static_cast<unsigned long>(target));
}

void NGamePokeJoined(NOSCodec& out, uint32_t id, const std::string& name)
{
    out.Poke8(static_cast<unsigned char>(MsgMemberJoined));
    out.Poke32(static_cast<unsigned long>(id));
    out.PokeBytesString(reinterpret_cast<const uint8_t*>(name.data()), name.size());
}

void NGamePokeLeft(NOSCodec& out, uint32_t id)
{
    out.Poke8(static_cast<unsigned char>(MsgMemberLeft));
    out.Poke32(static_cast<unsigned long>(id));
}

uint32_t NGameIdPool::Acquire()
{
    // The pool never holds 2^32 - 1 ids at once (connections are capped), so this ends.
    for (;;) {
        const uint32_t id = m_next++;
        // After 4294967295 the counter wraps to 0, which is not a valid id, so it goes on from 1.
        if (m_next == 0)
            m_next = 1;
        // The insert both tests and claims the id. With 1 and 2 held and the counter back at 1,
        // two inserts fail and 3 is returned.
        if (id != 0 && m_used.insert(id).second)
            return id;
    }
}
