// A game module for tests: implements the module contract and appends every call
// to a log. Its answers come from environment variables:
//   LOGMOD_LOG          log file (default: logmodule.log beside the module)
//   LOGMOD_INIT         DLL_Init's result (default 0)
//   LOGMOD_FRAMES       DLL_FrameMove returns false on this call (default never)
//   LOGMOD_RENDERS      DLL_Render returns false on this call (default never)
//   LOGMOD_DEVICE       DLL_EX_ChangeDevice's results, comma-separated, the last repeating
//   LOGMOD_CLOSE        DLL_EX_CloseWindow's results, comma-separated, the last repeating (default 1)
//   LOGMOD_SCRIPT       messages posted to the window before the n-th DLL_FrameMove:
//                       "frame:message:wparam[:lparam];..." (numbers in C notation)
//   LOGMOD_CONSUME      message numbers DLL_EX_MessageProc consumes, comma-separated
//   LOGMOD_QUIET_FRAMES set: frame and render calls are counted, not logged
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

HMODULE g_module;
HWND g_window;
FILE* g_log;
int g_frames, g_renders, g_devices, g_closes;
bool g_quiet;

int EnvInt(const char* name, int def)
{
    const char* v = std::getenv(name);
    return (v && *v) ? std::atoi(v) : def;
}

std::vector<int> EnvList(const char* name)
{
    std::vector<int> out;
    const char* v = std::getenv(name);
    while (v && *v) {
        out.push_back(static_cast<int>(std::strtol(v, nullptr, 0)));
        v = std::strchr(v, ',');
        if (v)
            ++v;
    }
    return out;
}

// The n-th entry of a comma-separated list, the last one repeating; def when empty.
int Nth(const char* name, int n, int def)
{
    const std::vector<int> v = EnvList(name);
    if (v.empty())
        return def;
    return v[static_cast<size_t>(n) < v.size() ? static_cast<size_t>(n) : v.size() - 1];
}

void PostScripted(int frame)
{
    const char* v = std::getenv("LOGMOD_SCRIPT");
    while (v && *v) {
        char* end = nullptr;
        const long f = std::strtol(v, &end, 0);
        long parts[3] = {0, 0, 0};
        for (long& part : parts) {
            if (*end != ':')
                break;
            part = std::strtol(end + 1, &end, 0);
        }
        if (f == frame)
            PostMessageA(g_window, static_cast<UINT>(parts[0]), static_cast<WPARAM>(parts[1]),
                         static_cast<LPARAM>(parts[2]));
        v = std::strchr(end, ';');
        if (v)
            ++v;
    }
}

void Log(const char* format, ...)
{
    if (!g_log) {
        std::string path;
        if (const char* p = std::getenv("LOGMOD_LOG")) {
            path = p;
        } else {
            char self[MAX_PATH] = {};
            GetModuleFileNameA(g_module, self, MAX_PATH);
            path = self;
            path = path.substr(0, path.find_last_of("\\/") + 1) + "logmodule.log";
        }
        g_log = std::fopen(path.c_str(), "ab");
        if (!g_log)
            return;
    }
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    std::fprintf(g_log, "%lld ", static_cast<long long>(t.QuadPart));
    va_list args;
    va_start(args, format);
    std::vfprintf(g_log, format, args);
    va_end(args);
    std::fputc('\n', g_log);
    std::fflush(g_log);
}

}  // namespace

extern "C" {

__declspec(dllexport) int __stdcall DLL_Init(HWND window)
{
    g_frames = g_renders = g_devices = g_closes = 0;
    g_window = window;
    g_quiet = std::getenv("LOGMOD_QUIET_FRAMES") != nullptr;
    char title[256] = {};
    GetWindowTextA(window, title, sizeof title);
    RECT r{};
    GetClientRect(window, &r);
    char cwd[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, cwd);
    const int result = EnvInt("LOGMOD_INIT", 0);
    Log("Init window=%d title=%s client=%ldx%ld visible=%d -> %d", window != nullptr, title,
        r.right - r.left, r.bottom - r.top, IsWindowVisible(window) ? 1 : 0, result);
    // A module may change the current directory; the host must restore it.
    SetCurrentDirectoryA("C:\\");
    return result;
}

__declspec(dllexport) bool __stdcall DLL_FrameMove(int now)
{
    ++g_frames;
    PostScripted(g_frames);
    const bool ok = g_frames != EnvInt("LOGMOD_FRAMES", -1);
    if (!g_quiet || !ok)
        Log("FrameMove %d now=%d -> %d", g_frames, now, ok);
    return ok;
}

__declspec(dllexport) bool __stdcall DLL_Render()
{
    ++g_renders;
    const bool ok = g_renders != EnvInt("LOGMOD_RENDERS", -1);
    if (!g_quiet || !ok)
        Log("Render %d -> %d", g_renders, ok);
    return ok;
}

#ifndef LOGMOD_NO_RELEASE
__declspec(dllexport) void __stdcall DLL_Release()
{
    char title[256] = {};
    GetWindowTextA(g_window, title, sizeof title);
    Log("Release frames=%d renders=%d title=%s", g_frames, g_renders, title);
}
#endif

#ifndef LOGMOD_NO_EX
__declspec(dllexport) bool __stdcall DLL_EX_MessageProc(HWND, UINT msg, WPARAM wp, LPARAM)
{
    for (int m : EnvList("LOGMOD_CONSUME"))
        if (static_cast<UINT>(m) == msg) {
            Log("MessageProc 0x%04x wparam=%u consumed", msg, static_cast<unsigned>(wp));
            return true;
        }
    if (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CLOSE || msg == WM_DESTROY ||
        msg == WM_COMMAND || msg == WM_ACTIVATE)
        Log("MessageProc 0x%04x wparam=%u", msg, static_cast<unsigned>(wp));
    return false;
}

__declspec(dllexport) void __stdcall DLL_EX_ChangeActivate(bool active)
{
    Log("ChangeActivate %d", active);
}

__declspec(dllexport) int __stdcall DLL_EX_ChangeDevice()
{
    const int r = Nth("LOGMOD_DEVICE", g_devices++, 0);
    Log("ChangeDevice -> %d", r);
    return r;
}

__declspec(dllexport) void __stdcall DLL_EX_ScreenShot()
{
    Log("ScreenShot");
}

__declspec(dllexport) bool __stdcall DLL_EX_CloseWindow()
{
    const bool r = Nth("LOGMOD_CLOSE", g_closes++, 1) != 0;
    Log("CloseWindow -> %d", r);
    return r;
}
#endif

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    else if (reason == DLL_PROCESS_DETACH && g_log)
        std::fclose(g_log);
    return TRUE;
}
