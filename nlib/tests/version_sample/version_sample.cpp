// A library that carries a version block, for the version reader's tests.
#include <windows.h>

namespace {

HINSTANCE g_instance;

LRESULT CALLBACK SampleProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(w, m, wp, lp);
}

}  // namespace

extern "C" __declspec(dllexport) int VersionSampleAnswer()
{
    return 42;
}

// A hidden window whose class belongs to this library.
extern "C" __declspec(dllexport) HWND VersionSampleCreateWindow()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = SampleProc;
    wc.hInstance = g_instance;
    wc.lpszClassName = "VersionSampleWindow";
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return nullptr;
    return CreateWindowA("VersionSampleWindow", "sample", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                         nullptr, g_instance, nullptr);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_instance = instance;
    return TRUE;
}
