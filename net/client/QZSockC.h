/*
 * Declares the calls a linking program uses to connect, fill a send buffer, exchange messages and
 * read what came back. Connecting comes first, and values must be peeked in the order and widths
 * the sender poked them, since no type tags travel with them.
 */
#pragma once

// The client library's exports, for programs that link QZSockC directly.
#include "net/common/NOSConnection.h"

// Importing is the default, so a user defines nothing. The library's own source defines
// QZSC_BUILDING before including this header, which leaves the macro empty, because dllimport
// marks functions that live in another module.
#define QZSC_API __declspec(dllimport)
#ifdef QZSC_BUILDING
#undef QZSC_API
#define QZSC_API
#endif

QZSC_API bool QZSC_Connect(const char* host, unsigned short port);
QZSC_API void QZSC_ShutDown();
QZSC_API QZSCReturnEnum QZSC_Send(int ms);
QZSC_API QZSCReturnEnum QZSC_Recv(int ms);
QZSC_API void QZSC_ClearSendBuffer();
QZSC_API void QZSC_ClearRecvBuffer();
// Overloads that share a name depend on C++ linkage, so these cannot become extern "C".
QZSC_API void QZSC_Poke8(char v);
QZSC_API void QZSC_Poke8(unsigned char v);
QZSC_API void QZSC_Poke16(short v);
QZSC_API void QZSC_Poke16(unsigned short v);
QZSC_API void QZSC_Poke32(int v);
QZSC_API void QZSC_Poke32(unsigned long v);
QZSC_API bool QZSC_PokeArray8(const char* p, int count);
QZSC_API bool QZSC_PokeArray8(const unsigned char* p, int count);
QZSC_API bool QZSC_PokeArray16(const short* p, int count);
QZSC_API bool QZSC_PokeArray16(const unsigned short* p, int count);
QZSC_API bool QZSC_PokeArray32(const int* p, int count);
QZSC_API bool QZSC_PokeArray32(const unsigned long* p, int count);
QZSC_API bool QZSC_PokeString(const char* text);
QZSC_API bool QZSC_PokeStringFormat(const char* format, ...);
QZSC_API bool QZSC_Peek8(char& v);
QZSC_API bool QZSC_Peek8(unsigned char& v);
QZSC_API bool QZSC_Peek16(short& v);
QZSC_API bool QZSC_Peek16(unsigned short& v);
QZSC_API bool QZSC_Peek32(int& v);
QZSC_API bool QZSC_Peek32(unsigned long& v);
QZSC_API bool QZSC_PeekArray8(char* p, int count);
QZSC_API bool QZSC_PeekArray8(unsigned char* p, int count);
QZSC_API bool QZSC_PeekArray16(short* p, int count);
QZSC_API bool QZSC_PeekArray16(unsigned short* p, int count);
QZSC_API bool QZSC_PeekArray32(int* p, int count);
QZSC_API bool QZSC_PeekArray32(unsigned long* p, int count);
