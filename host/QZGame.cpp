/*
 * Runs one game module inside a window: it loads the module, binds its exported functions and
 * forwards window events and frame steps to them. Init does the loading, binding and window
 * creation in that order, and Cleanup undoes the loading on failure, on a new Init and in the
 * destructor. The bound functions sit in the global GameEntryPoints, which the handlers called by
 * the window base class use. Four exports are required, and the optional ones are tested for null
 * before each call.
 */
#include "host/QZGame.h"

#include "host/res/resource.h"
#include "nlib/NFile.h"
#include "nlib/NWinUtil.h"

#include <cstdio>
#include <cstring>
#include <vector>

NModuleEntryPoints GameEntryPoints;

// Builds the title line with modes and counts, or with dashes when either mode is still -1. With
// modes 0 and 0, 60 updates and 30 renders it shows "WIN MODE", "同期" and "処理 60 : 描画 30". A null
// base leaves out unchanged, and text beyond the buffer is cut off.
void FormatInfoTitle(std::string& out, const char* base, int displayMode, int syncMode,
                     bool usePerformanceCounter, int updates, int renders)
{
    if (!base)
        return;
    char buf[512];
    if (displayMode == -1 || syncMode == -1) {
        std::snprintf(buf, sizeof buf, "%s [ －－ : 処理 － : 描画 － ]", base);
    } else {
        std::snprintf(buf, sizeof buf, "%s [ %s %s %s : 処理 %d : 描画 %d ]", base,
                      displayMode == 0 ? "WIN MODE" : "FULL MODE", syncMode == 0 ? "同期" : "処理優先",
                      usePerformanceCounter ? "高分解能パフォーマンスタイマー" : "マルチメディアタイマー",
                      updates, renders);
    }
    out = buf;
}

QZGame::QZGame(HINSTANCE inst, const char* base, const char* windowTitle, const char* cls, int display,
               int sync, bool qpc, bool multiple)
    : NWindowFM(inst, windowTitle, cls, display, sync, qpc, multiple),
      module(nullptr),
      baseTitle(base ? base : ""),
      classIcon(nullptr),
      showInfo(false)
{
}

QZGame::~QZGame()
{
    Cleanup();
}

// Deletes the module, then returns to the directory saved by Init. Both fields are reset, so it
// can be called repeatedly.
void QZGame::Cleanup()
{
    if (module) {
        delete module;
        module = nullptr;
    }
    if (!savedDir.empty()) {
        SetCurrentDirectoryA(savedDir.c_str());
        savedDir.clear();
    }
}

// Clean-up comes first, so a second Init starts from the original directory with no module.
// Binding precedes window creation, so a module lacking a required export never gets a window.
bool QZGame::Init(const char* path, int fps, int divisor, bool info)
{
    if (!path)
        return false;
    Cleanup();

    // The first call returns the size with the terminator, the second the length without it:
    // "C:\Game" gives 8, then 7. A result above need means the directory grew longer in between,
    // and then nothing is saved.
    const DWORD need = GetCurrentDirectoryA(0, nullptr);
    if (need > 0) {
        std::vector<char> dir(need + 1, '\0');
        const DWORD got = GetCurrentDirectoryA(need + 1, dir.data());
        if (got > 0 && got <= need)
            savedDir.assign(dir.data(), got);
    }

    showInfo = info;
    classIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_VELMORA));
    // Rates below 1 are raised to 1.
    SetFps(static_cast<unsigned>(fps < 1 ? 1 : fps));
    renderDivisor = divisor;
    modulePath = path;

    module = new NDLLFILE();
    module->Open(nullptr, modulePath.c_str());
    if (!BindEntryPoints()) {
        Cleanup();
        return false;
    }

    // The preset rectangle stands if the system call fails and puts the window at 0, 0. A work
    // area of 1920 by 1040 gives x = (1920 - 640) / 2 = 640 and y = (1040 - 480) / 2 = 280.
    RECT work{0, 0, 640, 480};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const int x = work.left + (work.right - work.left - 640) / 2;
    const int y = work.top + (work.bottom - work.top - 480) / 2;
    if (!Create(SW_HIDE, x, y, 640, 480, BLACK_BRUSH)) {
        Cleanup();
        return false;
    }
    return true;
}

// The required pointers are cleared first, so without a module the check below fails instead of
// seeing functions of an earlier one. A missing required export is reported to the user and makes
// Init fail.
bool QZGame::BindEntryPoints()
{
    NModuleEntryPoints& e = GameEntryPoints;
    e.frameMove = nullptr;
    e.render = nullptr;
    e.init = nullptr;
    e.release = nullptr;
    if (module) {
        e.frameMove = reinterpret_cast<NModuleEntryPoints::FrameMoveFn>(module->GetProc("DLL_FrameMove"));
        e.render = reinterpret_cast<NModuleEntryPoints::RenderFn>(module->GetProc("DLL_Render"));
        e.init = reinterpret_cast<NModuleEntryPoints::InitFn>(module->GetProc("DLL_Init"));
        e.release = reinterpret_cast<NModuleEntryPoints::ReleaseFn>(module->GetProc("DLL_Release"));
    }
    if (!e.frameMove || !e.render || !e.init || !e.release) {
        char text[MAX_PATH + 64];
        std::snprintf(text, sizeof text, "%s が不正です。", modulePath.c_str());
        MessageBoxA(window, text, "ゲームデータチェック", MB_OK | MB_ICONERROR);
        return false;
    }
    // These five are optional, so any of them may be null and callers must test before calling.
    e.messageProc = reinterpret_cast<NModuleEntryPoints::MessageProcFn>(module->GetProc("DLL_EX_MessageProc"));
    e.changeActivate =
        reinterpret_cast<NModuleEntryPoints::ChangeActivateFn>(module->GetProc("DLL_EX_ChangeActivate"));
    e.changeDevice = reinterpret_cast<NModuleEntryPoints::ChangeDeviceFn>(module->GetProc("DLL_EX_ChangeDevice"));
    e.screenShot = reinterpret_cast<NModuleEntryPoints::ScreenShotFn>(module->GetProc("DLL_EX_ScreenShot"));
    e.closeWindow = reinterpret_cast<NModuleEntryPoints::CloseWindowFn>(module->GetProc("DLL_EX_CloseWindow"));
    return true;
}

// Prefers the module's own "ICON" and falls back to the host icon. It relies on modulePath and
// classIcon, which Init sets before calling Create.
void QZGame::OnRegisterClass(WNDCLASSEXA& wc)
{
    HICON icon = nullptr;
    {
        NDLLFILE iconFile;
        if (iconFile.Open(nullptr, modulePath.c_str()))
            icon = LoadIconA(iconFile.GetModule(), "ICON");
    }
    if (!icon)
        icon = classIcon;
    wc.hIcon = icon;
    wc.hIconSm = icon;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
}

DWORD QZGame::GetStyle()
{
    return WS_SYSMENU;
}

int QZGame::GetAcceleratorId()
{
    return IDR_GAME_ACCEL;
}

bool QZGame::CallModuleMessageProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    // Nothing reaches the module after its release.
    if (IsReleased() || !GameEntryPoints.messageProc)
        return false;
    return GameEntryPoints.messageProc(w, msg, wp, lp);
}

// The module sees each message first, and a true result ends the handling. A module that takes
// WM_CLOSE or WM_DESTROY thereby also replaces the steps below.
LRESULT QZGame::WndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (CallModuleMessageProc(w, msg, wp, lp))
        return 0;
    switch (msg) {
    case WM_CREATE:
        CenterWindowInWorkArea(w, nullptr, true);
        SetImeOpen(w, false);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_CLOSE:
        // The module can refuse to close by returning false. Without that export, or after
        // release, the window closes at once.
        if (!IsReleased() && GameEntryPoints.closeWindow && !GameEntryPoints.closeWindow())
            return 0;
        if (HMENU menu = GetMenu(w))
            DestroyMenu(menu);
        DestroyWindow(w);
        return 0;
    case WM_KEYUP:
        // Print Screen is caught on release because Windows normally sends no key-down message for
        // it.
        if (LOWORD(wp) == VK_SNAPSHOT && !IsReleased() && GameEntryPoints.screenShot)
            GameEntryPoints.screenShot();
        return 0;
    case WM_COMMAND:
        OnCommand(w, wp);
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

bool QZGame::OnCommand(HWND w, WPARAM wp)
{
    switch (LOWORD(wp)) {
    case IDM_GAME_CHANGE_DEVICE:
        if (!IsReleased() && GameEntryPoints.changeDevice) {
            // A result of 0 or 1 is the new display mode. Any other value ends the game by
            // destroying the window directly, without the closeWindow question asked in WM_CLOSE.
            const int mode = GameEntryPoints.changeDevice();
            if (mode == 0 || mode == 1)
                SetMode(mode);
            else
                DestroyWindow(w);
        }
        return true;
    case IDM_GAME_CLOSE:
        // Goes through WM_CLOSE so that the module is asked as for any other close.
        SendMessageA(w, WM_CLOSE, 0, 0);
        return true;
    }
    return false;
}

void QZGame::OnActivate(bool, bool)
{
    if (!IsReleased() && GameEntryPoints.changeActivate)
        GameEntryPoints.changeActivate(AppActive);
}

// The module's init returns the display mode it started in, 0 or 1. Any other value counts as
// failure.
bool QZGame::OnInit(int)
{
    const int r = GameEntryPoints.init(window);
    if (r != 0 && r != 1)
        return false;
    SetMode(r);
    return true;
}

void QZGame::OnRelease()
{
    if (GameEntryPoints.release)
        GameEntryPoints.release();
}

// A tick count of 4294967301, which is 2^32 + 5, arrives as 5. From 2147483648 on the module sees
// negative numbers, until the value wraps to 0.
bool QZGame::FrameMove(int64_t now)
{
    // The module gets the low 32 bits of the tick count, as a plain integer.
    return GameEntryPoints.frameMove(static_cast<int>(static_cast<uint32_t>(now)));
}

bool QZGame::Render()
{
    return GameEntryPoints.render();
}

// Rewrites the title with the current counts only if Init was asked to show them. Otherwise the
// title is left alone.
void QZGame::OnSecond()
{
    if (!showInfo)
        return;
    std::string text;
    FormatInfoTitle(text, baseTitle.c_str(), displayMode, syncMode, usePerformanceCounter, updates, renders);
    SetWindowTextA(window, text.c_str());
}
