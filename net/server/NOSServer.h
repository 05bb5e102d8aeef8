/*
 * Declares a listening connection and the objects it creates for each client. The server owns its
 * NOSClientThread objects, and each of these pairs a thread with the runnable that holds the
 * client's socket. The server's flags, client list and ids are shared between threads, each behind
 * its own lock.
 */
#pragma once

#include "net/common/NGameProtocol.h"
#include "net/common/NOSConnection.h"
#include "net/server/NCriticalSection.h"
#include "net/server/NThread.h"

#include <cstdint>
#include <vector>

class NOSServer;

// AcceptRetNone covers both a wait without a client and a client turned away because the server is
// full.
enum NOSAcceptRetEnum { AcceptRetError = 0, AcceptRetAccepted = 1, AcceptRetNone = 2, AcceptRetStopping = 3 };

// The session routine: runs once per accepted connection on its own thread.
typedef void (*NOSSessionProc)(NOSServer** current, NOSConnection& conn, const sockaddr_in& peer,
                               uint32_t id, void* user);

class NOSClientRunnable : public NOSRunnable {
public:
    NOSClientRunnable(SOCKET s, const sockaddr_in& peer, NOSSessionProc proc, void* user, uint32_t id);
    ~NOSClientRunnable() override;
    bool Step() override;
    void End() override;
    // Must succeed before the thread starts, as End and ForceShutdown take this lock.
    bool Create() { return m_sockLock.Create(); }
    // Makes blocked calls on the socket return; the session then ends by itself.
    void ForceShutdown();
    uint32_t Id() const { return m_id; }

private:
    NOSConnection m_conn;
    sockaddr_in m_peer;
    NOSSessionProc m_proc;
    void* m_user;
    uint32_t m_id;
    NCriticalSection m_sockLock;
};

class NOSClientThread {
public:
    NOSClientThread(SOCKET s, const sockaddr_in& peer, NOSSessionProc proc, void* user, uint32_t id)
        : runnable(s, peer, proc, user, id) {}
    // The thread has to end here: members are destroyed in reverse order, so runnable goes before
    // thread and must no longer be in use.
    virtual ~NOSClientThread() { thread.Stop(); }
    NThread thread;
    NOSClientRunnable runnable;
};

class NOSServer : public NOSConnection {
public:
    ~NOSServer() override;
    bool Open(unsigned short port, int type, int maxClients, DWORD graceMs);
    NOSAcceptRetEnum AcceptOnce(NOSSessionProc proc, void* user);
    bool IsStopping();
    int Close() override;

private:
    bool IsStopRequested();
    void SetAccepting(bool on);
    bool Accepting();
    void Reap();

    NCriticalSection* m_acceptLock = nullptr;
    NCriticalSection* m_stopLock = nullptr;
    NCriticalSection* m_listLock = nullptr;
    std::vector<NOSClientThread*> m_clients;
    bool m_acceptInProgress = false;
    // True until Open succeeds, so a server that is not open accepts nothing.
    bool m_stopRequested = true;
    int m_maxClients = 128;
    DWORD m_graceMs = 2000;
    DWORD m_backoffMs = 0;
    // Guarded by m_listLock, like m_clients; an id becomes free only after its session thread has
    // ended.
    NGameIdPool m_ids;
};

extern NOSServer* g_currentServer;
