/*
 * Converts between C++ values and the big-endian bytes of a message. Pokes append to the send
 * buffer, and peeks read the received payload from a cursor that moves only when a read succeeds.
 * Setting a new payload puts the cursor back at the start. Each peek checks the unread length
 * before any byte is taken, and arrays are read whole or not at all. Arrays carry no count on the
 * wire, while strings carry a 16-bit length.
 */
#include "net/common/NOSCodec.h"

#include <cstring>

void NOSCodec::SetRecvPayload(const uint8_t* data, size_t length)
{
    // The bytes are copied, so the payload outlives the caller's buffer.
    m_recv.assign(data, data + length);
    m_cursor = 0;
}

void NOSCodec::ResetRecv()
{
    m_recv.clear();
    m_cursor = 0;
}

void NOSCodec::Poke16(unsigned short v)
{
    m_send.push_back(static_cast<uint8_t>(v >> 8));
    m_send.push_back(static_cast<uint8_t>(v));
}

void NOSCodec::Poke32(unsigned long v)
{
    // Sends the low 32 bits, highest byte first, whatever the width of unsigned long: 0x01020304
    // goes out as 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8)
        m_send.push_back(static_cast<uint8_t>(v >> shift));
}

bool NOSCodec::PokeArray8(const char* p, int count)
{
    return PokeArray8(reinterpret_cast<const unsigned char*>(p), count);
}

bool NOSCodec::PokeArray8(const unsigned char* p, int count)
{
    // An empty array counts as a failure and appends nothing.
    if (!p || count <= 0)
        return false;
    m_send.insert(m_send.end(), p, p + count);
    return true;
}

bool NOSCodec::PokeArray16(const short* p, int count)
{
    // The cast keeps the bit pattern, so -2 is sent as FF FE and PeekArray16 restores it.
    return PokeArray16(reinterpret_cast<const unsigned short*>(p), count);
}

bool NOSCodec::PokeArray16(const unsigned short* p, int count)
{
    if (!p || count <= 0)
        return false;
    for (int i = 0; i < count; ++i)
        Poke16(p[i]);
    return true;
}

bool NOSCodec::PokeArray32(const int* p, int count)
{
    if (!p || count <= 0)
        return false;
    for (int i = 0; i < count; ++i)
        Poke32(p[i]);
    return true;
}

bool NOSCodec::PokeArray32(const unsigned long* p, int count)
{
    if (!p || count <= 0)
        return false;
    for (int i = 0; i < count; ++i)
        Poke32(p[i]);
    return true;
}

bool NOSCodec::PokeString(const char* text)
{
    if (!text)
        return false;
    // The terminating NUL is not sent; the length field marks the end.
    return PokeBytesString(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

bool NOSCodec::PokeBytesString(const uint8_t* data, size_t length)
{
    // Checked before the length is written, so a refused string leaves no stray field in the
    // buffer. A null pointer is accepted when length is 0.
    if (length > kNOSMaxString || (length && !data))
        return false;
    Poke16(static_cast<unsigned short>(length));
    m_send.insert(m_send.end(), data, data + length);
    return true;
}

bool NOSCodec::Fits(int count, size_t size) const
{
    // Divide rather than multiply: count x size may not fit in any integer type here.
    return count > 0 && static_cast<size_t>(count) <= Unread() / size;
}

// Does no bounds check: the caller must have made sure that size bytes are unread, and size may be
// at most 4. Each step shifts the earlier bytes up, so 01 02 becomes 0x01 and then 0x0102.
uint32_t NOSCodec::Get(size_t size)
{
    uint32_t v = 0;
    for (size_t i = 0; i < size; ++i)
        v = (v << 8) | m_recv[m_cursor + i];
    m_cursor += size;
    return v;
}

bool NOSCodec::Peek8(char& v)
{
    // Reading into a local first leaves v unchanged when nothing is left.
    unsigned char u;
    if (!Peek8(u))
        return false;
    v = static_cast<char>(u);
    return true;
}

bool NOSCodec::Peek8(unsigned char& v)
{
    if (Unread() < 1)
        return false;
    v = static_cast<unsigned char>(Get(1));
    return true;
}

bool NOSCodec::Peek16(short& v)
{
    unsigned short u;
    if (!Peek16(u))
        return false;
    v = static_cast<short>(u);
    return true;
}

bool NOSCodec::Peek16(unsigned short& v)
{
    if (Unread() < 2)
        return false;
    v = static_cast<unsigned short>(Get(2));
    return true;
}

bool NOSCodec::Peek32(int& v)
{
    if (Unread() < 4)
        return false;
    v = static_cast<int>(Get(4));
    return true;
}

bool NOSCodec::Peek32(unsigned long& v)
{
    if (Unread() < 4)
        return false;
    v = Get(4);
    return true;
}

bool NOSCodec::PeekArray8(char* p, int count)
{
    return PeekArray8(reinterpret_cast<unsigned char*>(p), count);
}

bool NOSCodec::PeekArray8(unsigned char* p, int count)
{
    if (!p || !Fits(count, 1))
        return false;
    std::memcpy(p, ReadPointer(), static_cast<size_t>(count));
    m_cursor += static_cast<size_t>(count);
    return true;
}

bool NOSCodec::PeekArray16(short* p, int count)
{
    return PeekArray16(reinterpret_cast<unsigned short*>(p), count);
}

bool NOSCodec::PeekArray16(unsigned short* p, int count)
{
    if (!p || !Fits(count, 2))
        return false;
    for (int i = 0; i < count; ++i)
        p[i] = static_cast<unsigned short>(Get(2));
    return true;
}

bool NOSCodec::PeekArray32(int* p, int count)
{
    if (!p || !Fits(count, 4))
        return false;
    for (int i = 0; i < count; ++i)
        p[i] = static_cast<int>(Get(4));
    return true;
}

bool NOSCodec::PeekArray32(unsigned long* p, int count)
{
    if (!p || !Fits(count, 4))
        return false;
    for (int i = 0; i < count; ++i)
        p[i] = Get(4);
    return true;
}

bool NOSCodec::PeekString(std::string& text)
{
    if (Unread() < 2)
        return false;
    text.clear();
    // The length is read without moving the cursor, so a string that is cut short leaves the
    // cursor on its length field, though text has been emptied by then.
    const size_t n = (static_cast<size_t>(m_recv[m_cursor]) << 8) | m_recv[m_cursor + 1];
    // At least 2 bytes are unread here, so the subtraction cannot wrap. For 00 05 'a' 'b', n is 5
    // but only 2 bytes follow, and the read fails.
    if (Unread() - 2 < n)
        return false;
    text.assign(reinterpret_cast<const char*>(ReadPointer() + 2), n);
    m_cursor += 2 + n;
    return true;
}
