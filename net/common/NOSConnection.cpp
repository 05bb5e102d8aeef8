/*
 * Carries framed messages over one socket, with select bounding the waits. Sending wraps the send
 * buffer in a frame and writes it out piece by piece; receiving gathers bytes in a stream buffer
 * until a whole frame can be copied out for the peeks. Recv serves a caller that wants one
 * message, while Pump and NextMessage split reading and taking for a loop. Close here ends the
 * socket only; Winsock is ended separately by StopWinsock.
 */
#include "net/common/NOSConnection.h"

namespace {

const int kStepWaitMs = 60000;
const int kChunk = 4096;

}  // namespace

NOSConnection::~NOSConnection()
{
    NOSConnection::Close();
}

int NOSConnection::Wait(bool forRead, int ms)
{
    if (m_socket == INVALID_SOCKET)
        return ReturnError;
    // A negative time becomes a poll, since select rejects a negative timeval.
    if (ms < 0)
        ms = 0;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(m_socket, &set);
    timeval tv;
    // 1500 ms becomes 1 second and 500000 microseconds.
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    const int r = select(0, forRead ? &set : nullptr, forRead ? nullptr : &set, nullptr, &tv);
    if (r == SOCKET_ERROR)
        return ReturnError;
    // select leaves the socket in the set only if it is ready. Readable also covers a closed peer,
    // which ReadChunk then reports as -1.
    return FD_ISSET(m_socket, &set) ? ReturnDone : ReturnTimeOut;
}

bool NOSConnection::SendAll(const uint8_t* data, int length)
{
    int done = 0;
    while (done < length) {
        // The step wait starts anew for each piece, so it limits a stall and not the whole
        // transfer.
        if (Wait(false, kStepWaitMs) != ReturnDone)
            return false;
        const int n = send(m_socket, reinterpret_cast<const char*>(data + done), length - done, 0);
        if (n == SOCKET_ERROR) {
            if (WSAGetLastError() == WSAEWOULDBLOCK)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

int NOSConnection::ReadChunk()
{
    char buf[kChunk];
    const int n = recv(m_socket, buf, kChunk, 0);
    // Having no bytes yet is not a failure, so it gives 0; an orderly close, where recv returns 0,
    // gives -1 below.
    if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK)
        return 0;
    if (n <= 0)
        return -1;
    m_stream.Append(reinterpret_cast<const uint8_t*>(buf), static_cast<size_t>(n));
    return n;
}

bool NOSConnection::TakeFrame()
{
    const uint8_t* p;
    size_t n;
    if (!m_stream.Next(p, n))
        return false;
    // Copied out because the pointer from Next does not survive the next call on the stream
    // buffer.
    SetRecvPayload(p, n);
    return true;
}

int NOSConnection::Send(int ms)
{
    int result = ReturnError;
    if (m_socket != INVALID_SOCKET) {
        // ms limits only this first wait; SendAll then uses its own step wait.
        result = Wait(false, ms);
        if (result == ReturnDone) {
            m_frame.clear();
            if (!NOSAppendFrame(m_frame, m_send.data(), m_send.size()) ||
                !SendAll(m_frame.data(), static_cast<int>(m_frame.size())))
                result = ReturnError;
        }
    }
    // Cleared whatever the result, so after a timeout the message must be poked again.
    ClearSendBuffer();
    return result;
}

int NOSConnection::Recv(int ms)
{
    // Whole messages that came in before this call are dropped, so the one returned was completed
    // after it.
    ClearRecvBuffer();
    if (m_socket == INVALID_SOCKET)
        return ReturnError;
    const int first = Wait(true, ms);
    if (first != ReturnDone)
        return first;
    for (;;) {
        if (ReadChunk() < 0) {
            m_stream.Clear();
            ResetRecv();
            return ReturnError;
        }
        if (TakeFrame())
            return ReturnDone;
        // The rest of a message that has begun gets the long step wait, and stays
        // buffered if it runs out, so that a later Recv still finds its boundary.
        if (Wait(true, kStepWaitMs) != ReturnDone) {
            ResetRecv();
            return ReturnError;
        }
    }
}

void NOSConnection::ClearRecvBuffer()
{
    while (m_socket != INVALID_SOCKET && Wait(true, 0) == ReturnDone) {
        // A closed peer keeps the socket readable, so without this break the loop would not end.
        if (ReadChunk() <= 0)
            break;
        m_stream.DropComplete();
    }
    m_stream.DropComplete();
    ResetRecv();
}

int NOSConnection::Pump(int ms)
{
    const int w = Wait(true, ms);
    if (w == ReturnError)
        return -1;
    return w == ReturnDone ? ReadChunk() : 0;
}

bool NOSConnection::SetNoDelay()
{
    BOOL on = TRUE;
    return setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on),
                      sizeof on) == 0;
}

bool NOSConnection::StartSocket(int type)
{
    WSADATA data;
    if (WSAStartup(m_winsockVersion, &data) != 0)
        return false;
    m_winsockStarted = true;
    m_socket = socket(AF_INET, type, 0);
    return m_socket != INVALID_SOCKET;
}

int NOSConnection::StopWinsock()
{
    if (!m_winsockStarted)
        return 0;
    // Reset first, so each successful WSAStartup is matched by one WSACleanup and a second call
    // returns 0.
    m_winsockStarted = false;
    return WSACleanup();
}

bool NOSConnection::SetNonBlocking()
{
    u_long on = 1;
    return m_socket != INVALID_SOCKET && ioctlsocket(m_socket, FIONBIO, &on) == 0;
}

int NOSConnection::Close()
{
    // Lets the destructor run after an explicit Close, and a repeated call returns -1.
    if (m_socket == INVALID_SOCKET)
        return -1;
    ClearSendBuffer();
    // Ends sending but leaves receiving open for the drain below, since closing with unread bytes
    // can reset the connection.
    shutdown(m_socket, 1);
    ClearRecvBuffer();
    shutdown(m_socket, 2);
    const int r = closesocket(m_socket);
    m_socket = INVALID_SOCKET;
    // The start of an unfinished message must not be joined to bytes of a later socket.
    m_stream.Clear();
    ResetRecv();
    return r;
}
