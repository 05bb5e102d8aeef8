/*
 * Binds to one item of a window's menu through Attach, then reads and rewrites that item's state,
 * holding the menu handle without destroying it.
 */
#include "nlib/NMenuItemCtrl.h"

NMenuItemCtrl::NMenuItemCtrl() : menu(nullptr), command(-1) {}

NMenuItemCtrl::~NMenuItemCtrl() {}

bool NMenuItemCtrl::Attach(HWND window, int cmd)
{
    menu = nullptr;
    command = -1;
    HMENU m = window ? GetMenu(window) : nullptr;
    if (!m || cmd < 0)
        return false;
    menu = m;
    command = cmd;
    return true;
}

bool NMenuItemCtrl::GetInfo(MENUITEMINFOA& info, UINT mask) const
{
    if (!IsValid())
        return false;
    ZeroMemory(&info, sizeof info);
    info.cbSize = sizeof info;
    info.fMask = mask;
    return GetMenuItemInfoA(menu, static_cast<UINT>(command), FALSE, &info) != FALSE;
}

bool NMenuItemCtrl::SetEnabled(bool enabled)
{
    MENUITEMINFOA info;
    if (!GetInfo(info, MIIM_STATE))
        return false;
    // Clears just the two gray and disable bits, so a checked, grayed item (0x8 | 0x3) keeps 0x8.
    // fMask is still MIIM_STATE from GetInfo, so only the state is written back.
    info.fState &= ~3u;
    if (!enabled)
        info.fState |= MFS_GRAYED | MFS_DISABLED;
    return SetMenuItemInfoA(menu, static_cast<UINT>(command), FALSE, &info) != FALSE;
}
