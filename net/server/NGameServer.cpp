/*
 * Runs the game sessions. Each connection has GameSessionProc on its own thread, which pumps the
 * socket, decodes requests and hands them to one shared NGameServer. That object keeps the member
 * map, which the handlers read and change under m_lock. Members point to NGameLink objects on the
 * session threads' stacks, so a session must call Leave before its link goes away. Output goes
 * onto each receiver's queue, so holding the lock while sending does not mean waiting for a slow
 * peer.
 */
#include "net/server/NGameServer.h"

#include "nlib/NVersionInfo.h"

#include <new>

namespace {

std::vector<uint8_t> FrameOf(const NOSCodec& payload)
{
    std::vector<uint8_t> out;
    // Replies and notices stay far below the sender's limit (names are capped).
    NOSAppendFrame(out, payload.SendBuffer().data(), payload.SendBuffer().size());
    return out;
}

bool ModuleFileVersion(HMODULE module, std::string& text)
{
    text.clear();
    if (!module)
        return false;
    char path[MAX_PATH + 1] = {};
    if (GetModuleFileNameA(module, path, MAX_PATH) == 0)
        return false;
    return GetVersionInfoString(text, nullptr, path, NVK_FileVersion);
}

}  // namespace

// Must succeed before a session runs, as the handlers use m_lock without checking it.
bool NGameServer::CreateLock()
{
    ClearMembers();
    m_lock = new (std::nothrow) NCriticalSection;
    if (!m_lock || !m_lock->Create()) {
        ClearMembers();
        return false;
    }
    return true;
}

// Takes no lock and deletes the lock itself, so it may run only when no session is left. The links
// are not deleted, as they belong to their sessions.
void NGameServer::ClearMembers()
{
    delete m_lock;
    m_lock = nullptr;
    for (auto& m : m_members)
        delete m.second;
    m_members.clear();
}

void NGameServer::Reply(NGameLink& link, const NOSCodec& payload)
{
    const std::vector<uint8_t> f = FrameOf(payload);
    link.Enqueue(f.data(), f.size());
}

// Checks key and name first, then the name against the current members, and keeps the first reason
// found; a negative value means accepted. A link that is already a member gets JoinNameTaken for
// its own name and JoinBadName for a new one.
bool NGameServer::Join(NGameLink& link, const NGameRequest& req)
{
    const int early = NGameCheckJoin(req, m_key);
    NOSCodec out;
    // Held to the end, so that two joins with one name cannot both pass, and the acceptance is
    // queued before other members' notices.
    NLockHold hold(*m_lock);
    int why = early;
    if (why < 0) {
        for (auto& m : m_members)
            if (m.second->name == req.name)
                why = JoinNameTaken;
    }
    if (why < 0 && m_members.count(link.Id()))
        why = JoinBadName;
    NGameMember* member = nullptr;
    if (why < 0) {
        member = new (std::nothrow) NGameMember(&link, req.name);
        if (!member)
            why = JoinBadName;
    }
    if (why >= 0) {
        if (why == JoinBadKey)
            ++link.refusedKeys;
        NGamePokeJoinRefused(out, static_cast<NJoinErrorEnum>(why));
        Reply(link, out);
        return false;
    }
    // Entered before the notice loop, so the newcomer is also told of its own joining, after its
    // acceptance.
    m_members[link.Id()] = member;
    NGamePokeJoinAccepted(out, link.Id());
    Reply(link, out);
    out.ClearSendBuffer();
    NGamePokeJoined(out, link.Id(), req.name);
    const std::vector<uint8_t> notice = FrameOf(out);
    for (auto& m : m_members)
        m.second->link->Enqueue(notice.data(), notice.size());
    return true;
}

// Does nothing for a link that never joined. The member is erased before the loop, so the leaver
// gets no notice, and afterwards no other thread can reach the link through the map.
void NGameServer::Leave(NGameLink& link)
{
    NOSCodec out;
    NGamePokeLeft(out, link.Id());
    const std::vector<uint8_t> notice = FrameOf(out);
    NLockHold hold(*m_lock);
    auto it = m_members.find(link.Id());
    if (it == m_members.end())
        return;
    delete it->second;
    m_members.erase(it);
    for (auto& m : m_members)
        m.second->link->Enqueue(notice.data(), notice.size());
}

// The sender must be a member. RelayToAll includes the sender and counts as delivered even if a
// queue refuses the frame; RelayToMember needs an existing target whose queue takes it.
bool NGameServer::Relay(NGameLink& link, const NGameRequest& req)
{
    std::vector<uint8_t> frame;
    bool deliverable = (req.mode == RelayToAll || req.hasTarget) &&
                       NGameRelayDataAllowed(req.data, req.dataLength) &&
                       NOSAppendFrame(frame, req.data, req.dataLength);
    bool delivered = false;
    NLockHold hold(*m_lock);
    if (deliverable && m_members.count(link.Id())) {
        if (req.mode == RelayToAll) {
            for (auto& m : m_members)
                m.second->link->Enqueue(frame.data(), frame.size());
            delivered = true;
        } else {
            auto it = m_members.find(req.target);
            delivered = it != m_members.end() && it->second->link->Enqueue(frame.data(), frame.size());
        }
    }
    // Only a relay to one member is answered on failure; a request without a target id is answered
    // with id 0.
    if (!delivered && req.mode == RelayToMember) {
        NOSCodec out;
        NGamePokeNotDelivered(out, req.hasTarget ? req.target : 0);
        Reply(link, out);
    }
    return delivered;
}

void NGameServer::SendVersion(NGameLink& link)
{
    std::string text;
    // Read before the lock is taken, so that file access does not hold up other sessions.
    const bool read = ModuleFileVersion(m_module, text);
    NOSCodec out;
    NGamePokeVersion(out, read ? &text : nullptr);
    NLockHold hold(*m_lock);
    Reply(link, out);
}

// A link that has not joined gets no answer. The payload is four lead bytes, a 32-bit count, then
// id and length-prefixed name per member: names "ab" and "xyz" give 8 + 8 + 9 = 25 bytes.
void NGameServer::SendMemberList(NGameLink& link)
{
    NOSCodec out;
    NLockHold hold(*m_lock);
    if (!m_members.count(link.Id()))
        return;
    out.Poke8(static_cast<unsigned char>(0));
    out.Poke8(static_cast<unsigned char>(MsgMemberList));
    out.Poke8(static_cast<unsigned char>(0));
    out.Poke8(static_cast<unsigned char>(1));
    out.Poke32(static_cast<unsigned long>(m_members.size()));
    for (auto& m : m_members) {
        out.Poke32(static_cast<unsigned long>(m.first));
        out.PokeBytesString(reinterpret_cast<const uint8_t*>(m.second->name.data()),
                            m.second->name.size());
    }
    Reply(link, out);
}

void GameSessionProc(NOSServer** current, NOSConnection& conn, const sockaddr_in&, uint32_t id,
                     void* user)
{
    NGameServer* gs = static_cast<NGameServer*>(user);
    const NGameLimits& lim = gs->Limits();
    NGameLink link(conn, id, lim.queueBytes, lim.stallMs);
    if (!link.Start())
        return;
    conn.SetNoDelay();
    const DWORD accepted = GetTickCount();
    DWORD frameStart = 0;
    bool joined = false;
    bool end = false;
    NGameRequest req;
    while (!end && !(*current)->IsStopping() && !link.Dead()) {
        // Sampled before Pump, to tell a frame that begins in this round from one already under
        // way.
        const bool wasArriving = conn.MessageArriving();
        const int n = conn.Pump(100);
        if (n < 0)
            break;
        bool completed = false;
        while (!end && conn.NextMessage()) {
            completed = true;
            NGameDecodeRequest(conn, req);
            switch (req.kind) {
            case ReqJoin:
                // Join stands first, so that a repeated join is still handled and answered; its
                // refusal leaves joined true.
                joined = gs->Join(link, req) || joined;
                break;
            case ReqLeave:
                end = true;
                break;
            case ReqVersion:
                gs->SendVersion(link);
                break;
            case ReqMemberList:
                gs->SendMemberList(link);
                break;
            case ReqRelay:
                gs->Relay(link, req);
                break;
            case ReqIgnored:
                break;
            }
        }
        const DWORD now = GetTickCount();
        // A frame's clock starts with its first byte; a trickling peer cannot hold
        // the connection open by sending a byte now and then.
        if (!conn.MessageArriving())
            frameStart = 0;
        else if (!wasArriving || completed)
            frameStart = now;
        // With frameMs 10000, a frame begun at tick 5000 and still incomplete at 15001 ends the
        // session. Unsigned subtraction stays right when GetTickCount wraps.
        if (frameStart && now - frameStart > lim.frameMs)
            break;
        if (!joined && now - accepted > lim.joinMs)
            break;
        if (link.refusedKeys >= lim.maxRefusedKeys)
            break;
    }
    // Leave comes first, so that no other session can queue to the link while it stops and is
    // destroyed.
    gs->Leave(link);
    link.Stop();
}
