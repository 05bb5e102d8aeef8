/*
 * Prepares a dialog with Win32 calls alone; it keeps no state, and no step reports a failure to
 * the caller.
 */
#include "host/DialogFrame.h"

#include "host/res/resource.h"
#include "nlib/NVersionInfo.h"
#include "nlib/NWinUtil.h"

#include <string>

void InitDialogFrame(HWND dialog, bool setTitle)
{
    CenterWindowInWorkArea(dialog, nullptr, true);
    HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
    // Without the icon resource both WM_SETICON messages are skipped.
    if (HICON icon = LoadIconA(inst, MAKEINTRESOURCEA(IDI_DIALOG))) {
        SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    SetImeOpen(dialog, false);
    if (!setTitle)
        return;
    char path[MAX_PATH + 1] = {};
    std::string version;
    if (GetModuleFileNameA(nullptr, path, MAX_PATH) != 0)
        GetVersionInfoString(version, nullptr, path, NVK_FileVersion);
    // If the path lookup fails, version is still empty and the caption ends after "Version ".
    SetWindowTextA(dialog, ("Velmora Version " + version).c_str());
}
