#pragma once

#include "net/common/NOSCodec.h"
#include "net/common/NOSFrame.h"

#include <windows.h>
#include <winsock.h>

#include <cstdint>
#include <vector>

enum QZSCReturnEnum { ReturnError = 0, ReturnTimeOut = 1, ReturnDone = 2 };

// One TCP stream socket with the framing: Send writes the send buffer as one
// message, Recv reads one message into the receive buffer for the peeks.
class NOSConnection : public NOSCodec {
public:
    NOSConnection() = default;
    NOSConnection(const NOSConnection&) = delete;
    NOSConnection& operator=(const NOSConnection&) = delete;
    virtual ~NOSConnection();
    virtual int Close();

    int Wait(bool forRead, int ms);
    int Send(int ms);
    int Recv(int ms);
    // Drops every whole message already waiting; the start of one still arriving stays.
    void ClearRecvBuffer();

    // The server's loop: waits up to ms for bytes and buffers what one recv gives
    // (the count, 0 for none, -1 when the peer closed or the socket failed), then
    // takes whole messages in arrival order.
    int Pump(int ms);
    bool NextMessage() { return TakeFrame(); }
    bool MessageArriving() const { return m_stream.HasPartial(); }

    void Attach(SOCKET s) { m_socket = s; }
    SOCKET Socket() const { return m_socket; }
    bool HasSocket() const { return m_socket != INVALID_SOCKET; }
    // Without it a message costs a delayed-acknowledgement round on loopback.
    bool SetNoDelay();
    // Sends and receives then return WSAEWOULDBLOCK instead of waiting, so that every
    // wait goes through Wait with its bound.
    bool SetNonBlocking();

protected:
    // Starts Winsock for this object and makes its socket; false when either fails
    // (Winsock stays started until StopWinsock, so a failure is cleaned up by Close).
    bool StartSocket(int type);
    // Ends what StartSocket started; WSACleanup's result, 0 when nothing was started.
    int StopWinsock();

    unsigned short m_winsockVersion = 0x0101;
    SOCKET m_socket = INVALID_SOCKET;
    bool m_winsockStarted = false;

private:
    bool SendAll(const uint8_t* data, int length);
    // One recv into the stream buffer: bytes read, or -1 when the peer closed or it failed.
    int ReadChunk();
    bool TakeFrame();

    NOSStreamBuffer m_stream;
    std::vector<uint8_t> m_frame;
};
