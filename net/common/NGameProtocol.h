#pragma once

#include "net/common/NOSCodec.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

enum NGameServerMessageEnum {
    MsgRelay = 1,
    MsgMemberLeft = 78,
    MsgMemberJoined = 79,
    MsgVersion = 80,
    MsgMemberList = 84,
    MsgLeave = 126,
    MsgJoin = 127,
};

enum NRelayModeEnum { RelayToMember = 0, RelayToAll = 1 };

enum NJoinErrorEnum { JoinBadName = 0, JoinBadKey = 1, JoinNameTaken = 2 };

// A longer name could make the member list of a full server overflow one message:
// the list is 8 bytes plus id, length and name per member.
const size_t kNGameMaxName = 64;
const int kNGameMaxMembers = static_cast<int>((0x7FFF - 8) / (4 + 2 + kNGameMaxName));
const size_t kNGameMaxRelayData = 0x7FFF;

enum NGameRequestKind { ReqIgnored, ReqJoin, ReqLeave, ReqVersion, ReqMemberList, ReqRelay };

// One client request as read from a payload; texts are cut at their first NUL byte.
struct NGameRequest {
    NGameRequestKind kind = ReqIgnored;
    bool hasKey = false;
    std::string key;
    bool hasName = false;
    std::string name;
    int mode = -1;
    bool hasTarget = false;
    uint32_t target = 0;
    const uint8_t* data = nullptr;  // into the codec's receive buffer
    size_t dataLength = 0;
};

void NGameDecodeRequest(NOSCodec& in, NGameRequest& req);

// The join's refusal before the member map is consulted, or -1 when it may go on.
int NGameCheckJoin(const NGameRequest& req, const std::string& joinKey);

// Whether relay data may be forwarded: not empty, within one message, and not
// starting with a lead byte of the server's own messages, which it would forge.
bool NGameRelayDataAllowed(const uint8_t* data, size_t length);

// Replies and notices, appended to the codec's send buffer.
void NGamePokeJoinAccepted(NOSCodec& out, uint32_t id);
void NGamePokeJoinRefused(NOSCodec& out, NJoinErrorEnum why);
void NGamePokeVersion(NOSCodec& out, const std::string* text);
void NGamePokeNotDelivered(NOSCodec& out, uint32_t target);
void NGamePokeJoined(NOSCodec& out, uint32_t id, const std::string& name);
void NGamePokeLeft(NOSCodec& out, uint32_t id);

// Member ids: a counter that skips 0 and every id still held.
class NGameIdPool {
public:
    uint32_t Acquire();
    void Release(uint32_t id) { m_used.erase(id); }

private:
    uint32_t m_next = 1;
    std::set<uint32_t> m_used;
};
