/*
 * Exposes a network client as free functions that share one process-wide object. Connecting
 * creates it on first use; before that, and again after shutdown, the other calls do nothing or
 * return a failure value. A caller pokes values into the send buffer, sends them as one message,
 * then receives one and peeks at its values. Nothing here locks the shared pointer, so calls from
 * different threads must be ordered by the caller.
 */
#define QZSC_BUILDING
#include "net/client/QZSockC.h"

#include "net/client/NOSClient.h"

#include <cstdarg>
#include <cstring>
#include <new>

namespace {

NOSClient* g_client = nullptr;

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}

bool QZSC_Connect(const char* host, unsigned short port)
{
    // A client left by an earlier call, even one whose connect failed, is used again rather than
    // replaced.
    if (!g_client)
        g_client = new (std::nothrow) NOSClient();
    if (!g_client)
        return false;
    return g_client->Connect(host, port, SOCK_STREAM);
}

void QZSC_ShutDown()
{
    if (!g_client)
        return;
    g_client->Close();
    delete g_client;
    // Sends later calls down the no-client path and lets QZSC_Connect make a new object.
    g_client = nullptr;
}

QZSCReturnEnum QZSC_Send(int ms)
{
    return g_client ? static_cast<QZSCReturnEnum>(g_client->Send(ms)) : ReturnError;
}

QZSCReturnEnum QZSC_Recv(int ms)
{
    return g_client ? static_cast<QZSCReturnEnum>(g_client->Recv(ms)) : ReturnError;
}

void QZSC_ClearSendBuffer()
{
    if (g_client)
        g_client->ClearSendBuffer();
}

void QZSC_ClearRecvBuffer()
{
    if (g_client)
        g_client->ClearRecvBuffer();
}

// The type picks the overload on both sides: Poke8 with char defines QZSC_Poke8(char), which calls
// the client's Poke8 with a char.
#define QZSC_VOID_FORWARD(name, type) \
    void QZSC_##name(type v)          \
    {                                 \
        if (g_client)                 \
            g_client->name(v);        \
    }
// With no client the && stops before the call, so a reference argument keeps its value.
#define QZSC_BOOL_FORWARD(name, type) \
    bool QZSC_##name(type v)          \
    {                                 \
        return g_client && g_client->name(v); \
    }
#define QZSC_ARRAY_FORWARD(name, type)    \
    bool QZSC_##name(type p, int count)   \
    {                                     \
        return g_client && g_client->name(p, count); \
    }

QZSC_VOID_FORWARD(Poke8, char)
QZSC_VOID_FORWARD(Poke8, unsigned char)
QZSC_VOID_FORWARD(Poke16, short)
QZSC_VOID_FORWARD(Poke16, unsigned short)
QZSC_VOID_FORWARD(Poke32, int)
QZSC_VOID_FORWARD(Poke32, unsigned long)
QZSC_ARRAY_FORWARD(PokeArray8, const char*)
QZSC_ARRAY_FORWARD(PokeArray8, const unsigned char*)
QZSC_ARRAY_FORWARD(PokeArray16, const short*)
QZSC_ARRAY_FORWARD(PokeArray16, const unsigned short*)
QZSC_ARRAY_FORWARD(PokeArray32, const int*)
QZSC_ARRAY_FORWARD(PokeArray32, const unsigned long*)
QZSC_BOOL_FORWARD(PokeString, const char*)
QZSC_BOOL_FORWARD(Peek8, char&)
QZSC_BOOL_FORWARD(Peek8, unsigned char&)
QZSC_BOOL_FORWARD(Peek16, short&)
QZSC_BOOL_FORWARD(Peek16, unsigned short&)
QZSC_BOOL_FORWARD(Peek32, int&)
QZSC_BOOL_FORWARD(Peek32, unsigned long&)
QZSC_ARRAY_FORWARD(PeekArray8, char*)
QZSC_ARRAY_FORWARD(PeekArray8, unsigned char*)
QZSC_ARRAY_FORWARD(PeekArray16, short*)
QZSC_ARRAY_FORWARD(PeekArray16, unsigned short*)
QZSC_ARRAY_FORWARD(PeekArray32, int*)
QZSC_ARRAY_FORWARD(PeekArray32, unsigned long*)

bool QZSC_PokeStringFormat(const char* format, ...)
{
    if (!g_client || !format)
        return false;
    // wvsprintfA takes no buffer size; its documented output limit is 1024 bytes, so this array
    // must not be made smaller.
    char buf[1024];
    std::memset(buf, 0, sizeof buf);
    va_list args;
    va_start(args, format);
    // wvsprintfA reports a failure as a negative count; any other count is a result,
    // however much shorter than the format it is.
    const int n = wvsprintfA(buf, format, args);
    va_end(args);
    if (n < 0)
        return false;
    buf[sizeof buf - 1] = '\0';
    return g_client->PokeString(buf);
}
