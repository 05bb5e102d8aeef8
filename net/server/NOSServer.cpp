/*
 * Accepts connections and gives each its own id, thread and session routine. After Open,
 * AcceptOnce is called in a loop; a round waits for a client, frees ended sessions and starts at
 * most one new one. The stop lock guards the flag that sessions poll, the accept lock tells Close
 * whether a round is under way, and the list lock guards the clients and their ids. Close raises
 * the flag, waits out the current round and gives all sessions one shared grace period before it
 * shuts their sockets.
 */
#include "net/server/NOSServer.h"

#include "nlib/NException.h"

#include <cstring>
#include <new>

NOSServer* g_currentServer = nullptr;

namespace {

// Also bounds how long a waiting accept round can overlook a stop.
const int kAcceptWaitMs = 1500;
const DWORD kMaxBackoffMs = 1000;

}  // namespace

// Takes over the socket: End closes it from now on, so the caller must not.
NOSClientRunnable::NOSClientRunnable(SOCKET s, const sockaddr_in& peer, NOSSessionProc proc, void* user,
                                     uint32_t id)
    : m_peer(peer), m_proc(proc), m_user(user), m_id(id)
{
    m_conn.Attach(s);
}

NOSClientRunnable::~NOSClientRunnable()
{
    End();
}

// The whole session is one step, and false ends the thread after it. The thread's own stop flag
// therefore counts only before the session begins; a running session has to poll IsStopping.
bool NOSClientRunnable::Step()
{
    m_proc(&g_currentServer, m_conn, m_peer, m_id, m_user);
    return false;
}

// Runs on the session thread and again from the destructor. The lock keeps ForceShutdown from
// using a handle that is just being closed.
void NOSClientRunnable::End()
{
    NLockHold hold(m_sockLock);
    m_conn.Close();
}

void NOSClientRunnable::ForceShutdown()
{
    NLockHold hold(m_sockLock);
    if (m_conn.HasSocket())
        shutdown(m_conn.Socket(), 2);
}

NOSServer::~NOSServer()
{
    NOSServer::Close();
}

bool NOSServer::Open(unsigned short port, int type, int maxClients, DWORD graceMs)
{
    Close();
    g_currentServer = this;
    try {
        // The locks come before the socket, because Close uses them whenever m_socket is valid.
        m_acceptLock = new (std::nothrow) NCriticalSection;
        m_stopLock = new (std::nothrow) NCriticalSection;
        m_listLock = new (std::nothrow) NCriticalSection;
        if (!m_acceptLock || !m_stopLock || !m_listLock || !m_acceptLock->Create() ||
            !m_stopLock->Create() || !m_listLock->Create())
            throw new NException<bool>(false);
        if (!StartSocket(type))
            throw new NException<bool>(false);
        sockaddr_in addr;
        std::memset(&addr, 0, sizeof addr);
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_ANY);
        addr.sin_port = htons(port);
        if (bind(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            listen(m_socket, 5) != 0)
            throw new NException<bool>(false);
        m_maxClients = maxClients > 0 ? maxClients : 1;
        m_graceMs = graceMs;
        NLockHold hold(*m_stopLock);
        // Cleared last; until here AcceptOnce would return AcceptRetStopping.
        m_stopRequested = false;
        return true;
    } catch (NException<bool>* e) {
        const bool r = e->value;
        delete e;
        Close();
        return r;
    }
}

bool NOSServer::IsStopRequested()
{
    // Without its locks the server is closed, which counts as stopping.
    if (!m_stopLock)
        return true;
    NLockHold hold(*m_stopLock);
    return m_stopRequested;
}

bool NOSServer::IsStopping()
{
    return IsStopRequested();
}

// Close loops until this is false, so every way out of AcceptOnce after setting it must clear it.
void NOSServer::SetAccepting(bool on)
{
    NLockHold hold(*m_acceptLock);
    m_acceptInProgress = on;
}

bool NOSServer::Accepting()
{
    NLockHold hold(*m_acceptLock);
    return m_acceptInProgress;
}

void NOSServer::Reap()
{
    NLockHold hold(*m_listLock);
    for (size_t i = 0; i < m_clients.size();) {
        NOSClientThread* c = m_clients[i];
        if (c->thread.HasEnded()) {
            c->thread.Stop();
            m_ids.Release(c->runnable.Id());
            delete c;
            // i stays as it is, since the next client moves into the erased place.
            m_clients.erase(m_clients.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

NOSAcceptRetEnum NOSServer::AcceptOnce(NOSSessionProc proc, void* user)
{
    if (IsStopRequested())
        return AcceptRetStopping;
    SetAccepting(true);
    NOSAcceptRetEnum result = AcceptRetNone;
    NOSClientThread* client = nullptr;
    try {
        if (!proc || m_socket == INVALID_SOCKET)
            throw new NException<NOSAcceptRetEnum>(AcceptRetError);
        const int w = Wait(true, kAcceptWaitMs);
        if (w == ReturnError)
            throw new NException<NOSAcceptRetEnum>(AcceptRetError);
        // The stop may have come during the wait, so it is checked again before a client is taken.
        if (IsStopping()) {
            SetAccepting(false);
            return AcceptRetStopping;
        }
        // Done before the count is checked, so that places of ended sessions are free for this
        // client.
        Reap();
        if (w == ReturnDone) {
            sockaddr_in peer;
            std::memset(&peer, 0, sizeof peer);
            int len = sizeof peer;
            const SOCKET s = accept(m_socket, reinterpret_cast<sockaddr*>(&peer), &len);
            if (s == INVALID_SOCKET) {
                // A failing accept (out of handles, say) would otherwise spin the loop.
                m_backoffMs = m_backoffMs ? (m_backoffMs * 2 > kMaxBackoffMs ? kMaxBackoffMs : m_backoffMs * 2) : 10;
                // Failures in a row wait 10, 20, 40 and so on up to 640 ms, then 1000 ms each; a
                // successful accept starts over.
                Sleep(m_backoffMs);
                throw new NException<NOSAcceptRetEnum>(AcceptRetError);
            }
            m_backoffMs = 0;
            uint32_t id = 0;
            {
                NLockHold hold(*m_listLock);
                if (static_cast<int>(m_clients.size()) < m_maxClients)
                    id = m_ids.Acquire();
            }
            // A full server gives no id, and the connection is closed without a message.
            if (!id) {
                closesocket(s);
                SetAccepting(false);
                return AcceptRetNone;
            }
            client = new (std::nothrow) NOSClientThread(s, peer, proc, user, id);
            if (!client) {
                closesocket(s);
                NLockHold hold(*m_listLock);
                m_ids.Release(id);
                throw new NException<NOSAcceptRetEnum>(AcceptRetError);
            }
            // The client owns the socket now, so the handler below deletes the client and does not
            // close s.
            if (!client->runnable.Create() || !client->thread.Start(&client->runnable, false))
                throw new NException<NOSAcceptRetEnum>(AcceptRetError);
            NLockHold hold(*m_listLock);
            m_clients.push_back(client);
            result = AcceptRetAccepted;
        }
    } catch (NException<NOSAcceptRetEnum>* e) {
        result = e->value;
        delete e;
        if (client) {
            const uint32_t id = client->runnable.Id();
            delete client;
            NLockHold hold(*m_listLock);
            m_ids.Release(id);
        }
    }
    SetAccepting(false);
    return result;
}

int NOSServer::Close()
{
    if (m_socket != INVALID_SOCKET) {
        {
            NLockHold hold(*m_stopLock);
            m_stopRequested = true;
        }
        while (Accepting())
            Sleep(10);
        NOSConnection::Close();
    }
    if (m_listLock) {
        // Held until all sessions have ended, so a session routine that needed this lock would
        // never finish.
        NLockHold hold(*m_listLock);
        for (NOSClientThread* c : m_clients)
            c->thread.RequestStop();
        // Sessions end on their own within a poll; one that does not (a peer that
        // never reads, say) has its socket shut after the grace period.
        const DWORD start = GetTickCount();
        for (NOSClientThread* c : m_clients) {
            const DWORD spent = GetTickCount() - start;
            // The grace period is shared: with 2000 ms, if the first client takes 1500, the second
            // gets at most 500. Once it is used up, the rest are only checked.
            c->thread.WaitEnded(spent < m_graceMs ? m_graceMs - spent : 0);
        }
        for (NOSClientThread* c : m_clients)
            if (!c->thread.HasEnded())
                c->runnable.ForceShutdown();
        for (NOSClientThread* c : m_clients) {
            // Waits without a limit, which is why stuck sessions had their sockets shut first.
            c->thread.Stop();
            m_ids.Release(c->runnable.Id());
            delete c;
        }
        m_clients.clear();
    }
    // Deleted only now, since sessions use m_stopLock through IsStopping until they end.
    delete m_acceptLock;
    delete m_stopLock;
    delete m_listLock;
    m_acceptLock = m_stopLock = m_listLock = nullptr;
    {
        m_stopRequested = true;
    }
    NOSConnection::Close();
    return StopWinsock();
}
