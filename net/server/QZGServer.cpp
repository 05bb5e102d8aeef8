/*
 * Exports a single game server through globals that hold the server and its limits. The limits are
 * copied by QZGS_Create, so a later change takes effect at the next create. The globals have no
 * lock, so two threads must not call the exports at once.
 */
#include "net/server/QZGServer.h"

#include "net/server/NGameServerModule.h"

#include <new>

namespace {

HMODULE g_module = nullptr;
NGameServerModule* g_server = nullptr;
NGameLimits g_limits;

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    return TRUE;
}

// Calling this while the server runs restarts it, since the module's Create closes the old one
// first.
bool QZGS_Create(unsigned short port, const char* key)
{
    if (!g_server)
        g_server = new (std::nothrow) NGameServerModule(g_module);
    if (!g_server)
        return false;
    return g_server->Create(port, key, g_limits);
}

void QZGS_Shutdown()
{
    if (!g_server)
        return;
    g_server->Close();
    delete g_server;
    g_server = nullptr;
}

extern "C" bool QZGS_SetLimit(int which, int value)
{
    // As an unsigned timeout or size, a negative value would become a huge one.
    if (value < 0)
        return false;
    const DWORD ms = static_cast<DWORD>(value);
    switch (which) {
    case QZGSLimitMaxClients: g_limits.maxClients = value; return true;
    case QZGSLimitJoinMs: g_limits.joinMs = ms; return true;
    case QZGSLimitFrameMs: g_limits.frameMs = ms; return true;
    case QZGSLimitStallMs: g_limits.stallMs = ms; return true;
    case QZGSLimitGraceMs: g_limits.graceMs = ms; return true;
    case QZGSLimitQueueBytes: g_limits.queueBytes = static_cast<size_t>(value); return true;
    default: return false;
    }
}
