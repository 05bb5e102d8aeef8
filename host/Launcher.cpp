/*
 * Opens two dialogs from the host's resources: the launcher returns at once and needs the caller's
 * message loop, the no-game dialog blocks until closed.
 */
#include "host/Launcher.h"

#include "host/QZDialogMain.h"
#include "host/QZDialogUrl.h"
#include "host/res/resource.h"

HWND CreateLauncher(HINSTANCE instance, QZSystem*)
{
    HWND dlg = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_LAUNCHER), nullptr, MainDialogProc, 0);
    if (dlg && IsWindow(dlg))
        ShowWindow(dlg, SW_SHOW);
    // The dialog may already have been destroyed while opening.
    return IsWindow(dlg) ? dlg : nullptr;
}

int ShowNoGameDialog(HINSTANCE instance)
{
    const INT_PTR r = DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_NOGAME), nullptr, EmptyDialogProc, 0);
    return r == -1 ? -1 : static_cast<int>(r);
}
