#pragma once

#include "net/server/NCriticalSection.h"

#include <windows.h>

class NOSRunnable {
public:
    virtual ~NOSRunnable() {}
    virtual bool Step() = 0;
    virtual void End() = 0;
};

class NThread {
public:
    NThread() = default;
    NThread(const NThread&) = delete;
    NThread& operator=(const NThread&) = delete;
    virtual ~NThread() { Stop(); }

    // With a module, the thread holds a reference to it until it exits, so that the
    // code it runs cannot be unloaded under it.
    bool Start(NOSRunnable* runnable, bool suspended, HMODULE holdModule = nullptr);
    void RequestStop();
    bool StopRequested();
    bool HasEnded();
    // Waits up to ms for the thread to end; true when it has (or none exists).
    bool WaitEnded(DWORD ms);
    void Stop();

private:
    struct Param {
        NThread* thread;
        NOSRunnable* runnable;
        HMODULE module;
    };
    static DWORD WINAPI NThreadProc(void* param);

    Param* m_param = nullptr;
    NCriticalSection* m_lock = nullptr;
    HANDLE m_handle = nullptr;
    DWORD m_id = 0;
    bool m_stopRequested = false;
};
