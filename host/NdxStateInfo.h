/*
 * Defines the record that NdxStateInfo fills and the class itself; the record owns its two parts
 * and frees them when the class deletes it.
 */
#pragma once

#include <windows.h>
#include <d3d9.h>

#include <cstdint>
#include <string>

struct NdxVideoCapsType {
    bool directDrawCreated;
    // Set when GetDeviceCaps succeeded; without it caps holds no device data.
    bool direct3DCaps;
    uint32_t freeMemory[3], totalMemory[3];  // all, local, non-local video memory
    D3DCAPS9 caps;
};

struct NdxSIStateInfoType {
    NdxSIStateInfoType() : versionText(nullptr), videoCaps(nullptr) {}
    virtual ~NdxSIStateInfoType()
    {
        delete versionText;
        delete videoCaps;
    }
    // Null until Collect, or when allocation failed; readers must check.
    std::string* versionText;
    NdxVideoCapsType* videoCaps;
};

// DirectX version and DirectDraw 7 / Direct3D 9 capabilities, for the report.
class NdxStateInfo {
public:
    NdxStateInfo();
    virtual ~NdxStateInfo();
    bool Init();
    bool Collect();
    void Release();
    const NdxSIStateInfoType* Info() const { return info; }

private:
    NdxStateInfo(const NdxStateInfo&) = delete;
    NdxStateInfo& operator=(const NdxStateInfo&) = delete;

    void GetVersionText();
    void GetVideoCaps();

    // Owned; null before Init and after Release.
    NdxSIStateInfoType* info;
};
