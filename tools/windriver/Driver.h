#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Everything crossing the command line and stdout is UTF-8; window texts are read
// through the wide calls, so Wine converts them from the target's code page (932).
std::string ToUtf8(const std::wstring& w);
std::wstring FromUtf8(const std::string& s);

// "0x0001002A" both ways; decimal is accepted too.
std::string HandleText(HWND hwnd);
bool ParseHandle(const std::string& s, HWND& out);
bool ParseLong(const std::string& s, long& out);

// The title the window manager knows; never waits on the window's thread.
std::string WindowTitle(HWND hwnd);
// WM_GETTEXT, which the system copies across processes: a control's live text.
std::string ControlText(HWND hwnd);
std::string ClassOf(HWND hwnd);
bool ClassIs(HWND hwnd, const char* name);

// Depth-first search below parent, so controls inside child panes are found too.
HWND FindControl(HWND parent, int id);

// How long a sent message may run before the driver gives up waiting (a modal loop
// the message opened keeps it running); it has been delivered all the same.
extern UINT g_sendTimeout;
enum class Sent { Done, StillRunning, Gone, Failed };
Sent SendWithTimeout(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, DWORD_PTR* result = nullptr);

// One line on stdout; newlines and tabs inside fields are escaped to keep it one line.
void Out(const std::string& line);
std::string Escape(const std::string& s);
int Fail(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The Windows error in words, for messages.
std::string LastErrorText(DWORD err);

// Input and pictures (DriverInput.cpp, DriverShot.cpp); argv-style arguments after
// the command name, returning the exit code.
int CmdKeys(const std::vector<std::string>& args);
int CmdClickXY(const std::vector<std::string>& args);
int CmdShot(const std::vector<std::string>& args);
