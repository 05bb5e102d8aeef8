// The logo plug-in's entry points: the module contract's four required calls over
// the one NBlockFadeLogo of the process.
#include "logo/NBlockFadeLogo.h"

#include <new>

namespace {

NBlockFadeLogo* TheLogo = nullptr;

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        if (!TheLogo)
            TheLogo = new (std::nothrow) NBlockFadeLogo(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        delete TheLogo;
        TheLogo = nullptr;
    }
    return TRUE;
}

bool __stdcall DLL_FrameMove(int /*now*/)
{
    return TheLogo && TheLogo->FrameMove();
}

bool __stdcall DLL_Render()
{
    return TheLogo && TheLogo->Render();
}

int __stdcall DLL_Init(HWND window)
{
    return TheLogo && TheLogo->Init(window) ? 1 : 0;
}

void __stdcall DLL_Release()
{
    if (TheLogo)
        TheLogo->Release();
}

}  // extern "C"
