/*
 * Declares the owner of one running server and the runnable whose thread accepts its clients.
 */
#pragma once

#include "net/server/NGameServer.h"
#include "net/server/NOSServer.h"
#include "net/server/NThread.h"

class NGameServerModule;

/* Reads server and game through the module at each step, so both must outlive the accept thread. */
class NOSAcceptRunnable : public NOSRunnable {
public:
    explicit NOSAcceptRunnable(NGameServerModule* module) : m_module(module) {}
    ~NOSAcceptRunnable() override { End(); }
    bool Step() override;
    void End() override {}

private:
    NGameServerModule* m_module;
};

class NGameServerModule {
public:
    explicit NGameServerModule(HMODULE module) : m_module(module) {}
    virtual ~NGameServerModule() { Close(); }
    bool Create(unsigned short port, const char* key, const NGameLimits& limits);
    virtual void Close();

    NOSServer* server = nullptr;
    NGameServer* game = nullptr;

private:
    /* Used for the version reply and to keep the library loaded. */
    HMODULE m_module;
    NThread* m_thread = nullptr;
    NOSAcceptRunnable* m_runnable = nullptr;
};
