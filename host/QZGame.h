#pragma once

#include "nlib/NWindowFM.h"

#include <string>

class NDLLFILE;

// A module's entry points; the four required ones first. Missing ones are null.
struct NModuleEntryPoints {
    typedef bool(__stdcall* FrameMoveFn)(int now);
    typedef bool(__stdcall* RenderFn)();
    typedef int(__stdcall* InitFn)(HWND window);
    typedef void(__stdcall* ReleaseFn)();
    typedef bool(__stdcall* MessageProcFn)(HWND, UINT, WPARAM, LPARAM);
    typedef void(__stdcall* ChangeActivateFn)(bool active);
    typedef int(__stdcall* ChangeDeviceFn)();
    typedef void(__stdcall* ScreenShotFn)();
    typedef bool(__stdcall* CloseWindowFn)();

    FrameMoveFn frameMove;
    RenderFn render;
    InitFn init;
    ReleaseFn release;
    MessageProcFn messageProc;
    ChangeActivateFn changeActivate;
    ChangeDeviceFn changeDevice;
    ScreenShotFn screenShot;
    CloseWindowFn closeWindow;
};

extern NModuleEntryPoints GameEntryPoints;

// The show-info title of the game window; display or sync mode -1 gives the form without figures.
void FormatInfoTitle(std::string& out, const char* base, int displayMode, int syncMode,
                     bool usePerformanceCounter, int updates, int renders);

// The game window: binds a module's entry points and drives it in the frame loop.
class QZGame : public NWindowFM {
public:
    QZGame(HINSTANCE instance, const char* baseTitle, const char* windowTitle, const char* className,
           int displayMode, int syncMode, bool usePerformanceCounter, bool allowMultiple);
    ~QZGame() override;

    bool Init(const char* modulePath, int fps, int renderDivisor, bool showInfo);
    // Frees the module and restores the current directory saved by Init.
    void Cleanup();
    bool BindEntryPoints();
    bool OnCommand(HWND window, WPARAM wParam);

protected:
    void OnRegisterClass(WNDCLASSEXA& wc) override;
    LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    DWORD GetStyle() override;
    int GetAcceleratorId() override;
    void OnActivate(bool active, bool byClick) override;
    bool OnInit(int arg) override;
    void OnRelease() override;
    bool FrameMove(int64_t now) override;
    bool Render() override;
    void OnSecond() override;

private:
    bool CallModuleMessageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    NDLLFILE* module;
    std::string savedDir;
    std::string baseTitle;
    std::string modulePath;
    HICON classIcon;
    bool showInfo;
};
