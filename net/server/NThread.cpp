/*
 * Runs a runnable on a Windows thread: Step is called until it returns false or a stop is
 * requested, then End is called once on the same thread. Stopping is cooperative, because the flag
 * is read only between steps, so a long Step must notice a stop by its own means. Stop waits for
 * the thread before freeing the lock and parameters its loop uses.
 */
#include "net/server/NThread.h"

#include "nlib/NException.h"

#include <new>

bool NThread::Start(NOSRunnable* runnable, bool suspended, HMODULE holdModule)
{
    HMODULE held = nullptr;
    try {
        if (!runnable)
            throw new NException<bool>(false);
        Stop();
        m_param = new (std::nothrow) Param{this, runnable, nullptr};
        m_lock = new (std::nothrow) NCriticalSection;
        if (!m_param || !m_lock || !m_lock->Create())
            throw new NException<bool>(false);
        if (holdModule) {
            char path[MAX_PATH + 1] = {};
            // Loading the module by its path adds a reference, which keeps it in memory.
            if (!GetModuleFileNameA(holdModule, path, MAX_PATH) || !(held = LoadLibraryA(path)))
                throw new NException<bool>(false);
            m_param->module = held;
        }
        // Once the thread exists it owns that reference, so only the failure path below frees it.
        m_handle = CreateThread(nullptr, 0, NThreadProc, m_param, suspended ? CREATE_SUSPENDED : 0,
                                &m_id);
        if (!m_handle)
            throw new NException<bool>(false);
        return true;
    } catch (NException<bool>* e) {
        const bool r = e->value;
        delete e;
        if (held)
            FreeLibrary(held);
        Stop();
        return r;
    }
}

void NThread::RequestStop()
{
    if (!m_handle)
        return;
    NLockHold hold(*m_lock);
    m_stopRequested = true;
}

bool NThread::StopRequested()
{
    if (!m_handle || !m_lock)
        return false;
    NLockHold hold(*m_lock);
    return m_stopRequested;
}

bool NThread::HasEnded()
{
    return !m_handle || WaitForSingleObject(m_handle, 0) == WAIT_OBJECT_0;
}

bool NThread::WaitEnded(DWORD ms)
{
    return !m_handle || WaitForSingleObject(m_handle, ms) == WAIT_OBJECT_0;
}

// Must not be called on the thread itself, which would then wait for its own end.
void NThread::Stop()
{
    if (m_handle) {
        RequestStop();
        DWORD w;
        do
            w = WaitForSingleObject(m_handle, INFINITE);
        while (w != WAIT_OBJECT_0 && w != WAIT_FAILED);
        CloseHandle(m_handle);
        m_handle = nullptr;
    }
    delete m_lock;
    m_lock = nullptr;
    delete m_param;
    m_param = nullptr;
    m_stopRequested = false;
}

DWORD WINAPI NThread::NThreadProc(void* param)
{
    Param* p = static_cast<Param*>(param);
    DWORD code = 0;
    for (;;) {
        if (p->thread->StopRequested()) {
            code = 1;
            break;
        }
        if (!p->runnable->Step())
            break;
    }
    p->runnable->End();
    // Freeing and exiting are one call, because after the last reference is gone there is no code
    // here to return to.
    if (p->module)
        FreeLibraryAndExitThread(p->module, code);
    return code;
}
