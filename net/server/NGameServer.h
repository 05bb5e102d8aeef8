/*
 * Declares the state shared by all sessions of one game server and the routine that runs a
 * session. CreateLock must succeed before sessions start, and ClearMembers may run only after they
 * have ended. In between, the handlers are called from many session threads at once and use m_lock
 * to take turns.
 */
#pragma once

#include "net/common/NGameProtocol.h"
#include "net/server/NCriticalSection.h"
#include "net/server/NGameLink.h"
#include "net/server/NOSServer.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct NGameLimits {
    int maxClients = 128;
    DWORD joinMs = 30000;
    DWORD frameMs = 10000;
    DWORD stallMs = 5000;
    DWORD graceMs = 2000;
    size_t queueBytes = 1u << 20;
    int maxRefusedKeys = 5;
};

class NGameMember {
public:
    NGameMember(NGameLink* link, const std::string& name) : link(link), name(name) {}
    virtual ~NGameMember() {}
    /* Not owned: it points into the session's stack and is valid until Leave removes this member. */
    NGameLink* link;
    std::string name;
};

typedef std::map<uint32_t, NGameMember*> NGameMemberMap;

class NGameServer {
public:
    NGameServer(HMODULE module, const std::string& key, const NGameLimits& limits)
        : m_module(module), m_key(key), m_limits(limits) {}
    virtual ~NGameServer() { ClearMembers(); }

    bool CreateLock();
    void ClearMembers();

    bool Join(NGameLink& link, const NGameRequest& req);
    void Leave(NGameLink& link);
    bool Relay(NGameLink& link, const NGameRequest& req);
    void SendVersion(NGameLink& link);
    void SendMemberList(NGameLink& link);

    const NGameLimits& Limits() const { return m_limits; }

private:
    void Reply(NGameLink& link, const NOSCodec& payload);

    HMODULE m_module;
    std::string m_key;
    NGameLimits m_limits;
    /* Guards m_members; null until CreateLock succeeds. */
    NCriticalSection* m_lock = nullptr;
    NGameMemberMap m_members;
};

void GameSessionProc(NOSServer** current, NOSConnection& conn, const sockaddr_in& peer, uint32_t id,
                     void* user);
