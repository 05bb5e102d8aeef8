/*
 * Wraps a heap-allocated critical section whose null pointer means not created, in which case
 * entering and leaving return false.
 */
#include "net/server/NCriticalSection.h"

#include <new>

bool NCriticalSection::Create()
{
    // A second Create replaces the section, so no thread may be using the old one.
    Destroy();
    m_section = new (std::nothrow) CRITICAL_SECTION;
    if (!m_section)
        return false;
    InitializeCriticalSection(m_section);
    return true;
}

void NCriticalSection::Destroy()
{
    if (!m_section)
        return;
    DeleteCriticalSection(m_section);
    delete m_section;
    m_section = nullptr;
}

bool NCriticalSection::Enter()
{
    if (!m_section)
        return false;
    EnterCriticalSection(m_section);
    return true;
}

bool NCriticalSection::Leave()
{
    if (!m_section)
        return false;
    LeaveCriticalSection(m_section);
    return true;
}
