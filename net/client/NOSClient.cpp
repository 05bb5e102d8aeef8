/*
 * Opens an IPv4 connection to a host given by address or name. Connect first closes what was open,
 * and each failure it throws reaches one handler that closes again and returns false.
 */
#include "net/client/NOSClient.h"

#include "nlib/NException.h"

#include <cstring>

NOSClient::~NOSClient()
{
    NOSClient::Close();
}

bool NOSClient::Connect(const char* host, unsigned short port, int type)
{
    Close();
    try {
        if (!host)
            throw new NException<bool>(false);
        if (!StartSocket(type))
            throw new NException<bool>(false);
        sockaddr_in addr;
        std::memset(&addr, 0, sizeof addr);
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = inet_addr(host);
        // inet_addr gives INADDR_NONE for text that is not a dotted address; such a host is looked
        // up by name and its first address used.
        if (addr.sin_addr.s_addr == INADDR_NONE) {
            hostent* he = gethostbyname(host);
            if (!he || he->h_addrtype != AF_INET || !he->h_addr_list || !he->h_addr_list[0])
                throw new NException<bool>(false);
            std::memcpy(&addr.sin_addr, he->h_addr_list[0], sizeof addr.sin_addr);
        }
        if (connect(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            throw new NException<bool>(false);
        // Stream sockets only: a datagram socket has no delay to switch off.
        if (type == SOCK_STREAM)
            SetNoDelay();
        return true;
    } catch (NException<bool>* e) {
        const bool r = e->value;
        // Thrown by pointer, so the handler must free it.
        delete e;
        Close();
        return r;
    }
}

int NOSClient::Close()
{
    NOSConnection::Close();
    return StopWinsock();
}
