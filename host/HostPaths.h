#pragma once

#include <windows.h>

#include <string>

// The directory of the module's file, with "/" separators and a trailing "/".
bool GetModuleDir(HMODULE module, std::string& dir);

// A string-table entry of the host, at most maxChars characters.
std::string LoadHostString(HINSTANCE instance, UINT id, int maxChars);
