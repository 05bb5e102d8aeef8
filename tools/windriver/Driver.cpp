/*
 * Shared helpers for the driver's commands: they convert and parse text, look up windows and
 * controls, send messages with a time limit and print results. Reading a control goes through
 * SendWithTimeout and falls back to the window title when no answer comes. Results go to stdout,
 * while Fail reports on stderr and supplies the exit code.
 */
#include "Driver.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Milliseconds for each single send, so ControlText, which sends twice, can wait up to double
// this.
UINT g_sendTimeout = 1000;

// The first call measures and the second converts. Passing the length explicitly leaves out a
// terminator and keeps embedded nulls. A failed conversion returns an empty string, just as empty
// input does.
std::string ToUtf8(const std::wstring& w)
{
    if (w.empty())
        return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string s(static_cast<size_t>(n), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &s[0], n, nullptr,
                            nullptr) != n)
        return std::string();
    return s;
}

std::wstring FromUtf8(const std::string& s)
{
    if (s.empty())
        return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring w(static_cast<size_t>(n), L'\0');
    if (MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &w[0], n) != n)
        return std::wstring();
    return w;
}

std::string HandleText(HWND hwnd)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08lX", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(hwnd)));
    return buf;
}

bool ParseLong(const std::string& s, long& out)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    // A bare "0x" is not taken as hex; it then fails because decimal parsing stops at the x. Hex
    // uses strtoul because long has 32 bits on Windows and strtol would clamp values from
    // 0x80000000 up.
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    // Base 0 would read a leading zero as octal.
    const long v = hex ? static_cast<long>(std::strtoul(s.c_str() + 2, &end, 16))
                       : std::strtol(s.c_str(), &end, 10);
    if (!end || *end != '\0')
        return false;
    out = v;
    return true;
}

bool ParseHandle(const std::string& s, HWND& out)
{
    long v = 0;
    if (!ParseLong(s, v) || v == 0)
        return false;
    // Going through unsigned long stops a value with the top bit set from being sign-extended in a
    // 64-bit build.
    out = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(static_cast<unsigned long>(v)));
    return true;
}

std::string WindowTitle(HWND hwnd)
{
    wchar_t buf[1024];
    const int n = InternalGetWindowText(hwnd, buf, 1024);
    if (n <= 0)
        return std::string();
    return ToUtf8(std::wstring(buf, static_cast<size_t>(n)));
}

std::string ControlText(HWND hwnd)
{
    DWORD_PTR len = 0;
    if (SendWithTimeout(hwnd, WM_GETTEXTLENGTH, 0, 0, &len) != Sent::Done)
        return WindowTitle(hwnd);
    if (len == 0)
        return std::string();
    // The extra element is for the terminator, which WM_GETTEXT counts in the buffer size it is
    // given.
    std::wstring buf(len + 1, L'\0');
    DWORD_PTR got = 0;
    if (SendWithTimeout(hwnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(&buf[0]), &got) != Sent::Done)
        return WindowTitle(hwnd);
    // An ANSI window reports its length in bytes, so the buffer can be longer than the text.
    buf.resize(got < buf.size() ? got : buf.size() - 1);
    return ToUtf8(buf);
}

std::string ClassOf(HWND hwnd)
{
    wchar_t buf[256];
    const int n = GetClassNameW(hwnd, buf, 256);
    if (n <= 0)
        return std::string();
    return ToUtf8(std::wstring(buf, static_cast<size_t>(n)));
}

bool ClassIs(HWND hwnd, const char* name)
{
    return lstrcmpiA(ClassOf(hwnd).c_str(), name) == 0;
}

// Returns the first match. A control nested in an earlier sibling wins over a later direct child
// with the same id.
HWND FindControl(HWND parent, int id)
{
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(c) == id)
            return c;
        if (HWND inner = FindControl(c, id))
            return inner;
    }
    return nullptr;
}

// Writes *result only when it returns Done; in the other cases the caller's value is untouched.
Sent SendWithTimeout(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, DWORD_PTR* result)
{
    DWORD_PTR r = 0;
    // Cleared so that an old error code cannot be mistaken for a timeout of this call.
    SetLastError(ERROR_SUCCESS);
    if (SendMessageTimeoutW(hwnd, msg, wp, lp, SMTO_NORMAL, g_sendTimeout, &r)) {
        if (result)
            *result = r;
        return Sent::Done;
    }
    // Saved before IsWindow, which may change it, and restored below so that the caller can still
    // pass it to LastErrorText.
    const DWORD err = GetLastError();
    if (err == ERROR_TIMEOUT)
        return Sent::StillRunning;
    // A click that closes the window may destroy it before the answer comes.
    const bool gone = !IsWindow(hwnd);
    SetLastError(err);
    return gone ? Sent::Gone : Sent::Failed;
}

std::string Escape(const std::string& s)
{
    std::string r;
    r.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '\n': r += "\\n"; break;
        case '\r': r += "\\r"; break;
        case '\t': r += "\\t"; break;
        default: r += c; break;
        }
    }
    return r;
}

void Out(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

std::string LastErrorText(DWORD err)
{
    char num[32];
    std::snprintf(num, sizeof num, "error %lu", static_cast<unsigned long>(err));
    wchar_t* text = nullptr;
    // The system allocates the text, hence the LocalFree after copying. Inserts are ignored
    // because no arguments are supplied for them.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, err, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    if (n == 0 || !text)
        return num;
    std::wstring w(text, n);
    LocalFree(text);
    // System messages end in a full stop and a line break; trimming them gives "error 5: Access is
    // denied" on one line.
    while (!w.empty() && (w.back() == L'\n' || w.back() == L'\r' || w.back() == L' ' || w.back() == L'.'))
        w.pop_back();
    return std::string(num) + ": " + ToUtf8(w);
}

// Flushing stdout first keeps earlier results ahead of the message when both streams go to the
// same place. The constant result lets a command end with return Fail(...).
int Fail(const char* fmt, ...)
{
    std::fflush(stdout);
    std::fputs("windriver: ", stderr);
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
    std::fputc('\n', stderr);
    return 1;
}
