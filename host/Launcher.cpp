#include "host/Launcher.h"

#include "host/DialogFrame.h"
#include "host/QZSystem.h"
#include "host/res/resource.h"

#include <string>

namespace {

struct LauncherState {
    QZSystem* system;
    int exitCode;
};

LauncherState g_launcher;

void SelectRemembered(HWND dlg)
{
    HWND list = GetDlgItem(dlg, IDC_GAME_LIST);
    int index = 0, select = 0;
    for (const auto& game : g_launcher.system->Games()) {
        SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(game.first.c_str()));
        if (game.first == g_launcher.system->SelectedGame())
            select = index;
        ++index;
    }
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
}

void RunSelected(HWND dlg)
{
    HWND list = GetDlgItem(dlg, IDC_GAME_LIST);
    const LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (sel == LB_ERR)
        return;
    int i = 0;
    for (const auto& game : g_launcher.system->Games()) {
        if (i++ == sel) {
            g_launcher.system->SetSelectedGame(game.first.c_str());
            g_launcher.exitCode = 1;
            DestroyWindow(dlg);
            return;
        }
    }
}

INT_PTR CALLBACK LauncherProc(HWND dlg, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        InitDialogFrame(dlg, true);
        SelectRemembered(dlg);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK:
        case IDM_RUN:
            RunSelected(dlg);
            return TRUE;
        case IDC_GAME_LIST:
            if (HIWORD(wp) == LBN_DBLCLK)
                RunSelected(dlg);
            return TRUE;
        case IDCANCEL:
        case IDM_QUIT:
            g_launcher.exitCode = 0;
            DestroyWindow(dlg);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        g_launcher.exitCode = 0;
        DestroyWindow(dlg);
        return TRUE;
    case WM_DESTROY:
        PostQuitMessage(g_launcher.exitCode);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK NoGameProc(HWND dlg, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        InitDialogFrame(dlg, true);
        SetFocus(dlg);
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

}  // namespace

HWND CreateLauncher(HINSTANCE instance, QZSystem* system)
{
    g_launcher.system = system;
    g_launcher.exitCode = -1;
    HWND dlg = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_LAUNCHER), nullptr, LauncherProc, 0);
    if (dlg)
        ShowWindow(dlg, SW_SHOW);
    return dlg;
}

int ShowNoGameDialog(HINSTANCE instance)
{
    const INT_PTR r = DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_NOGAME), nullptr, NoGameProc, 0);
    return r == -1 ? -1 : static_cast<int>(r);
}
