// Velmora's entry point: environment checks, the logo, then the launcher and the
// games it runs, until the user leaves.
#include "host/HostPaths.h"
#include "host/HostRules.h"
#include "host/Launcher.h"
#include "host/QZSystem.h"
#include "host/RunGame.h"
#include "host/res/resource.h"

#include <cstdio>
#include <cstdlib>
#include <mmsystem.h>

namespace {

// Topmost and foreground, because these messages have no owner window that would bring them to the
// front.
const UINT kStartErrorStyle = MB_OK | MB_ICONWARNING | MB_TOPMOST | MB_SETFOREGROUND;

// A normal boot reports 0 and passes without a question. In the message box No is the default
// button, so pressing Enter does not choose to continue.
bool SafeModeCheck()
{
    const int clean = GetSystemMetrics(SM_CLEANBOOT);
    if (clean == 0)
        return true;
    const int answer = MessageBoxA(nullptr,
                                   "現在 OS が SafeMode で起動中です。\n"
                                   "このモードではアプリケーションの動作に支障をもたらす場合があります。\n"
                                   "このままアプリケーションの起動を続けますか？",
                                   "BOOT MODE WARNING",
                                   MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING | MB_SETFOREGROUND);
    return ContinueAfterSafeModeCheck(clean, answer == IDYES);
}

// The resource library must load from the executable's folder; it is freed at once.
bool ResourceLibraryPresent(HINSTANCE instance, const std::string& exeDir)
{
    const std::string name = LoadHostString(instance, IDS_RESOURCE_LIBRARY, 15);
    // With an empty name the path would be just the folder, so loading is not even tried.
    HMODULE lib = name.empty() ? nullptr : LoadLibraryA((exeDir + name).c_str());
    if (!lib) {
        char text[256];
        std::snprintf(text, sizeof text, "必要な DLL ファイル %s が見つかりませんでした。", name.c_str());
        MessageBoxA(nullptr, text, "プログラム開始エラー", kStartErrorStyle);
        return false;
    }
    FreeLibrary(lib);
    return true;
}

// Each round builds a new launcher and pumps messages until a quit message arrives. A positive
// quit code means run the selected game and come back; zero or less ends the loop and becomes the
// exit code.
int LauncherLoop(HINSTANCE instance, QZSystem* system)
{
    HACCEL accel = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDR_LAUNCHER_ACCEL));
    for (;;) {
        HWND launcher = CreateLauncher(instance, system);
        if (!launcher)
            return -1;
        MSG msg;
        int code = -1;
        for (;;) {
            const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
            // GetMessageA returns -1 on failure, which a plain true or false test would take for a
            // message.
            if (got == -1)
                break;
            if (got == 0) {
                code = static_cast<int>(msg.wParam);
                break;
            }
            if (IsWindow(launcher)) {
                // Accelerators go first, since the dialog handling below could use up the same
                // keys.
                if (accel && TranslateAcceleratorA(launcher, accel, &msg))
                    continue;
                if (IsDialogMessageA(launcher, &msg))
                    continue;
            }
            // Messages of the thread's other windows are dispatched too.
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (IsWindow(launcher))
            DestroyWindow(launcher);
        if (code <= 0)
            return code;
        // The result is not used: a game that could not start leads back to the launcher as well.
        RunGame(instance);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    if (!SafeModeCheck())
        return -1;

    std::string exeDir;
    if (!GetModuleDir(nullptr, exeDir) || !ResourceLibraryPresent(instance, exeDir))
        return -1;

    const std::string mutexName = LoadHostString(instance, IDS_SYSTEM_NAME, 63);
    TheSystem = new QZSystem(instance, mutexName.c_str());
    int exitCode = -1;
    // If the mutex could not be made or another process has it, the host leaves with -1 and shows
    // no message.
    if (TheSystem->Mutex() && !TheSystem->MutexExisted() && TheSystem->Init()) {
        std::srand(timeGetTime());
        // The logo must run before Games is looked at, because its scan state is what fills the
        // registry.
        if (!RunLogo(instance, TheSystem)) {
            MessageBoxA(nullptr, "ロゴの画面出力に問題があります。", "プログラム開始エラー",
                        kStartErrorStyle);
        } else if (TheSystem->Games().empty()) {
            exitCode = ShowNoGameDialog(instance);
        } else {
            exitCode = LauncherLoop(instance, TheSystem);
        }
    }
    // The mutex is held up to this point, so a second copy stays out during the logo, the launcher
    // and the games.
    TheSystem->Release();
    delete TheSystem;
    TheSystem = nullptr;
    return exitCode;
}
