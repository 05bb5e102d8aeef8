#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Every entry matching a wildcard pattern, in the file system's order ("." and ".." left out).
bool FindFiles(std::vector<std::string>& out, const char* pattern, bool withDirectory, bool append);

// Centres a window in the reference window's rectangle, or in the desktop work area.
bool CenterWindowInWorkArea(HWND window, HWND reference, bool repaint);

// Opens or closes the window's input-method editor.
void SetImeOpen(HWND window, bool open);
