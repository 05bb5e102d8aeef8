/*
 * Wraps separate Win32 tasks that share no state: listing files by pattern, centring a window, and
 * switching a window's input-method editor.
 */
#include "nlib/NWinUtil.h"

#include "nlib/NStringUtil.h"

#include <imm.h>

#include <cstring>

bool FindFiles(std::vector<std::string>& out, const char* pattern, bool withDirectory, bool append)
{
    if (!pattern)
        return false;
    if (!append)
        out.clear();
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(pattern, &fd);
    // A search that finds nothing still counts as success and adds no entries.
    if (h == INVALID_HANDLE_VALUE)
        return true;

    std::string dir = pattern;
    ReplaceAll(dir, "\\", "/");
    // Keeps the pattern up to its last slash: "data\*.txt" leaves "data/", and without a slash -1
    // + 1 empties it.
    dir.resize(static_cast<size_t>(FindLastChar(dir.c_str(), '/') + 1));

    do {
        if (std::strcmp(fd.cFileName, ".") == 0 || std::strcmp(fd.cFileName, "..") == 0)
            continue;
        out.push_back(withDirectory ? dir + fd.cFileName : std::string(fd.cFileName));
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return true;
}

bool CenterWindowInWorkArea(HWND window, HWND reference, bool repaint)
{
    if (!window)
        return false;
    RECT r;
    if (reference) {
        if (!GetWindowRect(reference, &r))
            return false;
    } else if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0)) {
        return false;
    }
    RECT w;
    if (!GetWindowRect(window, &w))
        return false;
    const int width = w.right - w.left;
    const int height = w.bottom - w.top;
    // The rectangle's own origin counts too: a work area that starts right of or
    // below a taskbar still centres the window inside it.
    const int x = r.left + ((r.right - r.left - width) >> 1);
    // A rectangle from 40 to 1040 and a height of 600 give 40 + 200 = 240. A window taller than
    // the rectangle gets a negative offset and sticks out on both sides.
    const int y = r.top + ((r.bottom - r.top - height) >> 1);
    return MoveWindow(window, x, y, width, height, repaint ? TRUE : FALSE) != FALSE;
}

void SetImeOpen(HWND window, bool open)
{
    HIMC imc = ImmGetContext(window);
    if (!imc)
        return;
    ImmSetOpenStatus(imc, open ? TRUE : FALSE);
    // Pairs with ImmGetContext, which needs a release for each context it returns.
    ImmReleaseContext(window, imc);
}
