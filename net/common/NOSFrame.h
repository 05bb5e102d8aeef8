#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A message on the stream: a 16-bit big-endian payload length, then the payload.
const size_t kNOSFrameHeader = 2;
const size_t kNOSMaxSendPayload = 0x7FFF;
const size_t kNOSMaxRecvPayload = 0xFFFF;

// Appends header and payload as one block, so that a frame goes out in one send.
// False (nothing appended) when the payload is longer than a sender may write.
bool NOSAppendFrame(std::vector<uint8_t>& out, const uint8_t* payload, size_t length);

// Bytes read from a stream, cut into whole frames; a frame still arriving stays put.
class NOSStreamBuffer {
public:
    void Append(const uint8_t* data, size_t length);
    // The next whole frame's payload, valid until the next call of any member.
    bool Next(const uint8_t*& payload, size_t& length);
    // Drops every whole frame waiting, keeping the start of one still arriving.
    size_t DropComplete();
    bool HasPartial() const { return m_start < m_data.size(); }
    size_t Buffered() const { return m_data.size() - m_start; }
    void Clear();

private:
    void Compact();

    std::vector<uint8_t> m_data;
    size_t m_start = 0;
};
