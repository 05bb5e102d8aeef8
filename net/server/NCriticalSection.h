/*
 * Declares a lock that exists only between Create and Destroy, and a guard that holds it for a
 * scope. The guard ignores what Enter returns, so Create must have succeeded before it keeps other
 * threads out.
 */
#pragma once

#include <windows.h>

class NCriticalSection {
public:
    NCriticalSection() = default;
    NCriticalSection(const NCriticalSection&) = delete;
    NCriticalSection& operator=(const NCriticalSection&) = delete;
    virtual ~NCriticalSection() { Destroy(); }
    bool Create();
    void Destroy();
    bool Enter();
    bool Leave();

private:
    CRITICAL_SECTION* m_section = nullptr;
};

// Holds a section for one scope.
class NLockHold {
public:
    explicit NLockHold(NCriticalSection& cs) : m_cs(cs) { m_cs.Enter(); }
    ~NLockHold() { m_cs.Leave(); }
    NLockHold(const NLockHold&) = delete;
    NLockHold& operator=(const NLockHold&) = delete;

private:
    NCriticalSection& m_cs;
};
