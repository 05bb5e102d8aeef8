#pragma once

#include <windows.h>

#include <cstdint>

// The installed DirectX version: from the diagnostic provider, else from the
// versions of the system directory's DirectX files.
class NdxVersion {
public:
    NdxVersion() {}
    virtual ~NdxVersion() {}
    HRESULT GetVersion(unsigned* packed, char* text, int textSize);
    HRESULT QueryDiagnostics(unsigned* major, unsigned* minor, char* letter);
    HRESULT ScanSystemFiles(unsigned* major, unsigned* minor, char* letter);
    static HRESULT ReadFileVersion(const char* path, uint64_t* version);
};
