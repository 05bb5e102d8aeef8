/*
 * Fills one record with the DirectX version text and the video capabilities. Init creates the
 * empty record, and Collect then replaces both parts, each held by its own pointer. A failed query
 * does not make Collect fail: it shows as "UnKnown", as a false flag or as zero memory.
 */
#include "host/NdxStateInfo.h"

#include "host/NdxVersion.h"

#include <ddraw.h>

#include <cstring>
#include <new>

NdxStateInfo::NdxStateInfo() : info(nullptr) {}

NdxStateInfo::~NdxStateInfo()
{
    Release();
}

bool NdxStateInfo::Init()
{
    Release();
    info = new (std::nothrow) NdxSIStateInfoType();
    return info != nullptr;
}

void NdxStateInfo::Release()
{
    delete info;
    info = nullptr;
}

bool NdxStateInfo::Collect()
{
    if (!info)
        return false;
    GetVersionText();
    GetVideoCaps();
    return true;
}

void NdxStateInfo::GetVersionText()
{
    delete info->versionText;
    info->versionText = new (std::nothrow) std::string("UnKnown");
    if (!info->versionText)
        return;
    NdxVersion version;
    unsigned packed = 0;
    char text[10] = {};
    // On failure "UnKnown" stays; success with packed 0 means no release was recognised.
    if (FAILED(version.GetVersion(&packed, text, sizeof text)))
        return;
    *info->versionText = packed == 0 ? "NotInstalled" : text;
}

void NdxStateInfo::GetVideoCaps()
{
    delete info->videoCaps;
    info->videoCaps = new (std::nothrow) NdxVideoCapsType;
    NdxVideoCapsType* caps = info->videoCaps;
    if (!caps)
        return;
    // Makes queries that fail below read as zero and false.
    std::memset(caps, 0, sizeof *caps);

    IDirectDraw7* dd = nullptr;
    if (SUCCEEDED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr)) && dd) {
        caps->directDrawCreated = true;
        // This order fixes the array indexes and must match the labels in
        // QZDialogInfo::AppendDirectX.
        static const DWORD kKinds[3] = {DDSCAPS_VIDEOMEMORY, DDSCAPS_LOCALVIDMEM, DDSCAPS_NONLOCALVIDMEM};
        for (int i = 0; i < 3; ++i) {
            DDSCAPS2 want = {};
            want.dwCaps = kKinds[i];
            DWORD total = 0, free = 0;
            if (SUCCEEDED(dd->GetAvailableVidMem(&want, &total, &free))) {
                caps->totalMemory[i] = total;
                caps->freeMemory[i] = free;
            }
        }
        dd->Release();
    }

    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (d3d) {
        // Adapter 0 is the default one; the flag tells whether caps->caps holds device data.
        if (SUCCEEDED(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps->caps)))
            caps->direct3DCaps = true;
        d3d->Release();
    }
}
