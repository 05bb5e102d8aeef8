/*
 * Returns a module's directory and a string resource as std::string, hiding the fixed buffers that
 * Win32 fills.
 */
#include "host/HostPaths.h"

#include "nlib/NStringUtil.h"

#include <vector>

bool GetModuleDir(HMODULE module, std::string& dir)
{
    char path[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(module, path, MAX_PATH);
    // A count of MAX_PATH means a truncated path; dir stays untouched.
    if (n == 0 || n >= MAX_PATH)
        return false;
    std::string s(path, n);
    ReplaceAll(s, "\\", "/");
    const int cut = FindLastChar(s.c_str(), '/');
    if (cut < 0)
        return false;
    // "C:/a/b.exe" is cut to "C:/a/".
    dir = s.substr(0, static_cast<size_t>(cut) + 1);
    return true;
}

std::string LoadHostString(HINSTANCE instance, UINT id, int maxChars)
{
    // One extra byte for the terminator.
    std::vector<char> buf(static_cast<size_t>(maxChars) + 1, '\0');
    const int n = LoadStringA(instance, id, buf.data(), maxChars + 1);
    return n > 0 ? std::string(buf.data(), static_cast<size_t>(n)) : std::string();
}
