#pragma once

#include <windows.h>

// One item, by command, of a window's menu.
class NMenuItemCtrl {
public:
    NMenuItemCtrl();
    virtual ~NMenuItemCtrl();
    bool Attach(HWND window, int command);
    bool GetInfo(MENUITEMINFOA& info, UINT mask) const;
    // Grays and disables, or enables; other state bits are kept.
    bool SetEnabled(bool enabled);
    bool IsValid() const { return menu != nullptr && command >= 0; }

private:
    NMenuItemCtrl(const NMenuItemCtrl&) = delete;
    NMenuItemCtrl& operator=(const NMenuItemCtrl&) = delete;

    HMENU menu;
    int command;
};
