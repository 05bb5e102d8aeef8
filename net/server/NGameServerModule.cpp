/*
 * Puts a server together and takes it apart. Create opens the listening socket, sets up the game
 * and starts the accept thread last, so no client is accepted before the game exists. A failure at
 * any step goes through Close, which checks each pointer and so copes with a half-built server.
 */
#include "net/server/NGameServerModule.h"

#include "nlib/NException.h"

#include <new>

bool NOSAcceptRunnable::Step()
{
    // Only a stop ends the accept loop; after an error or a round without a client the next round
    // follows.
    return m_module->server->AcceptOnce(GameSessionProc, m_module->game) != AcceptRetStopping;
}

bool NGameServerModule::Create(unsigned short port, const char* key, const NGameLimits& limits)
{
    Close();
    try {
        NGameLimits lim = limits;
        // 0 becomes 1, and a value above kNGameMaxMembers is cut to it.
        if (lim.maxClients <= 0 || lim.maxClients > kNGameMaxMembers)
            lim.maxClients = lim.maxClients <= 0 ? 1 : kNGameMaxMembers;
        server = new (std::nothrow) NOSServer;
        if (!server || !server->Open(port, SOCK_STREAM, lim.maxClients, lim.graceMs))
            throw new NException<bool>(false);
        game = new (std::nothrow) NGameServer(m_module, key ? key : "", lim);
        if (!game || !game->CreateLock())
            throw new NException<bool>(false);
        m_runnable = new (std::nothrow) NOSAcceptRunnable(this);
        m_thread = new (std::nothrow) NThread;
        // The accept thread keeps the library loaded while the server runs.
        if (!m_runnable || !m_thread || !m_thread->Start(m_runnable, false, m_module))
            throw new NException<bool>(false);
        return true;
    } catch (NException<bool>* e) {
        const bool r = e->value;
        delete e;
        Close();
        return r;
    }
}

// The order matters: the accept thread ends before its runnable is deleted, and the server ends
// its sessions before the game they use is deleted.
void NGameServerModule::Close()
{
    if (m_thread) {
        m_thread->Stop();
        delete m_thread;
        m_thread = nullptr;
    }
    if (m_runnable) {
        m_runnable->End();
        delete m_runnable;
        m_runnable = nullptr;
    }
    if (server) {
        server->Close();
        delete server;
        server = nullptr;
    }
    if (game) {
        game->ClearMembers();
        delete game;
        game = nullptr;
    }
}
