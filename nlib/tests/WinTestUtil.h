#pragma once

#include <windows.h>

#include <string>

// The folder of the running test program, with a trailing "\\".
inline std::string ProgramDir()
{
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.find_last_of('\\') + 1);
}
