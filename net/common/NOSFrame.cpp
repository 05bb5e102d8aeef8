/*
 * Adds a length header to outgoing payloads and cuts incoming bytes back into payloads. Taking a
 * frame only advances a start offset; the bytes before it are erased later, when more are appended
 * or whole frames are dropped.
 */
#include "net/common/NOSFrame.h"

bool NOSAppendFrame(std::vector<uint8_t>& out, const uint8_t* payload, size_t length)
{
    if (length > kNOSMaxSendPayload || (length && !payload))
        return false;
    // A length of 300 is written as 01 2C.
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.push_back(static_cast<uint8_t>(length));
    out.insert(out.end(), payload, payload + length);
    return true;
}

void NOSStreamBuffer::Append(const uint8_t* data, size_t length)
{
    if (!length)
        return;
    Compact();
    m_data.insert(m_data.end(), data, data + length);
}

bool NOSStreamBuffer::Next(const uint8_t*& payload, size_t& length)
{
    const size_t avail = m_data.size() - m_start;
    if (avail < kNOSFrameHeader)
        return false;
    const size_t len = (static_cast<size_t>(m_data[m_start]) << 8) | m_data[m_start + 1];
    // avail is at least 2 here, so this cannot wrap. With 6 bytes buffered and a length of 5, only
    // 4 have arrived, and m_start stays on the header for the next try.
    if (avail - kNOSFrameHeader < len)
        return false;
    payload = m_data.data() + m_start + kNOSFrameHeader;
    length = len;
    m_start += kNOSFrameHeader + len;
    return true;
}

size_t NOSStreamBuffer::DropComplete()
{
    size_t dropped = 0;
    const uint8_t* p;
    size_t n;
    while (Next(p, n))
        ++dropped;
    Compact();
    return dropped;
}

void NOSStreamBuffer::Clear()
{
    m_data.clear();
    m_start = 0;
}

void NOSStreamBuffer::Compact()
{
    // Moving the unread tail down keeps the storage at about one frame plus one read.
    if (m_start == 0)
        return;
    m_data.erase(m_data.begin(), m_data.begin() + static_cast<std::ptrdiff_t>(m_start));
    m_start = 0;
}
