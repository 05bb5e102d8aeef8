#pragma once

#include "net/common/NOSConnection.h"
#include "net/server/NCriticalSection.h"
#include "net/server/NThread.h"

#include <cstdint>
#include <vector>

// The send side of one server connection: a bounded queue of whole frames that its
// own writer thread sends, so that no other thread ever waits on this peer.
class NGameLink : public NOSRunnable {
public:
    NGameLink(NOSConnection& conn, uint32_t id, size_t queueLimit, DWORD stallMs);
    ~NGameLink() override;
    bool Start();
    void Stop();
    // Appends frames (header and payload); false, and the link is given up, when the
    // queue would overflow or the link is already dead.
    bool Enqueue(const uint8_t* frames, size_t length);
    bool Dead();

    uint32_t Id() const { return m_id; }
    NOSConnection& Connection() { return m_conn; }
    int refusedKeys = 0;

    bool Step() override;
    void End() override;

private:
    bool SendOut(DWORD stallMs);
    void GiveUp();

    NOSConnection& m_conn;
    uint32_t m_id;
    size_t m_limit;
    DWORD m_stallMs;
    NCriticalSection m_lock;
    HANDLE m_wake = nullptr;
    std::vector<uint8_t> m_queue;
    std::vector<uint8_t> m_sending;
    bool m_dead = false;
    NThread m_writer;
};
