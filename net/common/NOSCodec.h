#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The longest string a sender writes: with its length field it fills a whole message.
const size_t kNOSMaxString = 32765;

// The byte side of a connection: the send buffer the pokes fill, and the received
// payload with the read cursor the peeks advance. Every value is big-endian.
class NOSCodec {
public:
    void ClearSendBuffer() { m_send.clear(); }
    void SetRecvPayload(const uint8_t* data, size_t length);
    void ResetRecv();

    void Poke8(char v) { Poke8(static_cast<unsigned char>(v)); }
    void Poke8(unsigned char v) { m_send.push_back(v); }
    void Poke16(short v) { Poke16(static_cast<unsigned short>(v)); }
    void Poke16(unsigned short v);
    void Poke32(int v) { Poke32(static_cast<unsigned long>(static_cast<unsigned int>(v))); }
    void Poke32(unsigned long v);
    bool PokeArray8(const char* p, int count);
    bool PokeArray8(const unsigned char* p, int count);
    bool PokeArray16(const short* p, int count);
    bool PokeArray16(const unsigned short* p, int count);
    bool PokeArray32(const int* p, int count);
    bool PokeArray32(const unsigned long* p, int count);
    bool PokeString(const char* text);
    bool PokeBytesString(const uint8_t* data, size_t length);

    bool Peek8(char& v);
    bool Peek8(unsigned char& v);
    bool Peek16(short& v);
    bool Peek16(unsigned short& v);
    bool Peek32(int& v);
    bool Peek32(unsigned long& v);
    bool PeekArray8(char* p, int count);
    bool PeekArray8(unsigned char* p, int count);
    bool PeekArray16(short* p, int count);
    bool PeekArray16(unsigned short* p, int count);
    bool PeekArray32(int* p, int count);
    bool PeekArray32(unsigned long* p, int count);
    bool PeekString(std::string& text);

    const std::vector<uint8_t>& SendBuffer() const { return m_send; }
    const std::vector<uint8_t>& RecvBuffer() const { return m_recv; }
    size_t Unread() const { return m_recv.size() - m_cursor; }
    const uint8_t* ReadPointer() const { return m_recv.data() + m_cursor; }

protected:
    std::vector<uint8_t> m_send;
    std::vector<uint8_t> m_recv;
    size_t m_cursor = 0;

private:
    bool Fits(int count, size_t size) const;
    uint32_t Get(size_t size);
};
