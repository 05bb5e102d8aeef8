#include "net/server/NGameLink.h"

namespace {

// What a departing connection gets to flush what is still queued for it.
const DWORD kFinalFlushMs = 500;

}  // namespace

NGameLink::NGameLink(NOSConnection& conn, uint32_t id, size_t queueLimit, DWORD stallMs)
    : m_conn(conn), m_id(id), m_limit(queueLimit), m_stallMs(stallMs)
{
}

NGameLink::~NGameLink()
{
    Stop();
    if (m_wake)
        CloseHandle(m_wake);
}

bool NGameLink::Start()
{
    if (!m_lock.Create() || !m_conn.SetNonBlocking())
        return false;
    m_wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    return m_wake && m_writer.Start(this, false);
}

void NGameLink::Stop()
{
    m_writer.RequestStop();
    if (m_wake)
        SetEvent(m_wake);
    m_writer.Stop();
}

bool NGameLink::Enqueue(const uint8_t* frames, size_t length)
{
    bool wake = false;
    bool alive = true;
    {
        NLockHold hold(m_lock);
        if (m_dead)
            return false;
        if (m_queue.size() + length > m_limit) {
            m_dead = true;
            alive = false;
            wake = true;
        } else {
            // The writer takes the whole queue on each wake, so only the first frame
            // after it emptied needs one; the rest ride along with it.
            wake = m_queue.empty();
            m_queue.insert(m_queue.end(), frames, frames + length);
        }
    }
    if (wake)
        SetEvent(m_wake);
    return alive;
}

bool NGameLink::Dead()
{
    NLockHold hold(m_lock);
    return m_dead;
}

void NGameLink::GiveUp()
{
    {
        NLockHold hold(m_lock);
        m_dead = true;
    }
    // Wakes the session's receive so that it ends and the member leaves.
    shutdown(m_conn.Socket(), 2);
}

bool NGameLink::SendOut(DWORD stallMs)
{
    {
        NLockHold hold(m_lock);
        if (m_dead)
            m_queue.clear();
    }
    if (Dead()) {
        shutdown(m_conn.Socket(), 2);
        return false;
    }
    {
        NLockHold hold(m_lock);
        m_sending.swap(m_queue);
        m_queue.clear();
    }
    size_t done = 0;
    while (done < m_sending.size()) {
        const int n = send(m_conn.Socket(), reinterpret_cast<const char*>(m_sending.data() + done),
                           static_cast<int>(m_sending.size() - done), 0);
        if (n == SOCKET_ERROR) {
            if (WSAGetLastError() != WSAEWOULDBLOCK) {
                GiveUp();
                return false;
            }
        } else {
            done += static_cast<size_t>(n);
            if (done == m_sending.size())
                break;
        }
        // The socket is non-blocking, so a full send buffer shows here and the wait is
        // bounded. The deadline counts from the last progress: a peer that reads slowly
        // but steadily keeps its place, one that stops reading is let go.
        if (m_conn.Wait(false, static_cast<int>(stallMs)) != ReturnDone) {
            GiveUp();
            return false;
        }
    }
    m_sending.clear();
    return true;
}

bool NGameLink::Step()
{
    const DWORD w = WaitForSingleObject(m_wake, 1000);
    if (w == WAIT_FAILED)
        return false;
    return SendOut(m_stallMs);
}

void NGameLink::End()
{
    SendOut(kFinalFlushMs);
}
