#include "nlib/NWindow.h"

#include <commctrl.h>

NWindow* TheWindow = nullptr;
bool AppActive = false;

namespace {

bool commonControlsReady = false;

}  // namespace

NWindow::NWindow(HINSTANCE instance, const char* title, const char* className, bool allowMultiple)
    : mutex(nullptr),
      allowMultiple(allowMultiple),
      instance(instance),
      window(nullptr),
      accelerators(nullptr),
      title(title ? title : ""),
      className(className ? className : ""),
      closing(false),
      released(false),
      classRegistered(false),
      creating(false)
{
}

NWindow::~NWindow()
{
    if (TheWindow == this)
        TheWindow = nullptr;
    // With TheWindow cleared the messages of this destruction reach DefWindowProcA:
    // no virtual call into a half-destroyed object, and no WM_QUIT left behind.
    if (window && IsWindow(window))
        DestroyWindow(window);
    if (mutex)
        CloseHandle(mutex);
    if (classRegistered)
        UnregisterClassA(className.c_str(), instance);
}

bool NWindow::Create(int showCommand, int x, int y, int width, int height, int brush)
{
    if (window || !instance || title.empty() || className.empty())
        return false;

    if (!commonControlsReady) {
        InitCommonControls();
        commonControlsReady = true;
    }

    if (!allowMultiple) {
        if (mutex) {
            CloseHandle(mutex);
            mutex = nullptr;
        }
        if (HANDLE other = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, title.c_str())) {
            CloseHandle(other);
            return false;
        }
        mutex = CreateMutexA(nullptr, FALSE, title.c_str());
        // Another instance may have created it between the two calls.
        if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
            CloseHandle(mutex);
            mutex = nullptr;
            return false;
        }
    }

    TheWindow = this;

    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = NWindowClassProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(brush));
    wc.lpszClassName = className.c_str();
    OnRegisterClass(wc);
    if (!RegisterClassExA(&wc))
        return false;
    classRegistered = true;

    creating = true;
    HWND created = CreateWindowExA(GetExStyle(), className.c_str(), title.c_str(), GetStyle(), 0, 0,
                                   width, height, nullptr, nullptr, instance, nullptr);
    creating = false;
    if (!created)
        return false;
    window = created;

    const int acceleratorId = GetAcceleratorId();
    accelerators = acceleratorId >= 0 ? LoadAcceleratorsA(instance, MAKEINTRESOURCEA(acceleratorId)) : nullptr;

    // The outer size grows by what the borders take, so the client area is width x height.
    RECT client = {};
    GetClientRect(window, &client);
    MoveWindow(window, x, y, 2 * width - client.right, 2 * height - client.bottom, FALSE);

    ShowWindow(window, showCommand);
    UpdateWindow(window);
    return true;
}

int NWindow::Execute(int arg)
{
    if (OnInit(0))
        return Run(arg);
    if (window && IsWindow(window))
        DestroyWindow(window);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            break;
        if (!accelerators || !TranslateAcceleratorA(window, accelerators, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return -1;
}

void NWindow::OnRegisterClass(WNDCLASSEXA&) {}

LRESULT NWindow::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        closing = true;
        ShowWindow(hwnd, SW_HIDE);
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
            SendMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

DWORD NWindow::GetExStyle() { return 0; }
DWORD NWindow::GetStyle() { return 0xCF0000; }
int NWindow::GetAcceleratorId() { return -1; }
void NWindow::OnActivate(bool, bool) {}

int NWindow::Run(int)
{
    MSG msg = {};
    // GetMessage gives -1 on failure: that ends the loop too.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (accelerators && TranslateAcceleratorA(msg.hwnd, accelerators, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

bool NWindow::OnInit(int) { return true; }
void NWindow::OnRelease() {}

LRESULT CALLBACK NWindowClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    NWindow* w = TheWindow;
    // Another window of the class (an older one, still alive) gets the default, so
    // that its WM_DESTROY cannot release the newer object.
    if (!w || (w->window ? hwnd != w->window : !w->creating))
        return DefWindowProcA(hwnd, message, wParam, lParam);

    switch (message) {
    case WM_ACTIVATE: {
        // The high word carries the minimised state, not the activation.
        AppActive = LOWORD(wParam) != WA_INACTIVE;
        w->OnActivate(AppActive, LOWORD(wParam) == WA_CLICKACTIVE);
        w->WndProc(hwnd, message, wParam, lParam);
        return 0;
    }
    case WM_DESTROY:
        w->closing = true;
        if (!w->released) {
            w->released = true;
            w->OnRelease();
        }
        // Posted before WndProc, so that a code the subclass posts itself wins.
        PostQuitMessage(0);
        return w->WndProc(hwnd, message, wParam, lParam);
    default:
        return w->WndProc(hwnd, message, wParam, lParam);
    }
}
