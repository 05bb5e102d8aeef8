/*
 * Finds the installed DirectX release in two ways and returns it packed and as text. GetVersion
 * asks the DirectX diagnostic provider over COM first and turns to the file scan only when that
 * fails. The scan hands SystemFileVersion to DxVersionFromFiles as a callback, which reads a
 * file's version resource through ReadFileVersion and leaves the judgement to the table there.
 */
#include "host/NdxVersion.h"

#include "host/InfoFormat.h"

// The import libraries lack the diagnostic provider's GUIDs; define them here.
#include <initguid.h>
#include <dxdiag.h>
#include <oleauto.h>

#include <string>
#include <vector>

HRESULT NdxVersion::GetVersion(unsigned* packed, char* text, int textSize)
{
    // Both outputs are cleared first, so after a failure they hold 0 and an empty text.
    if (packed)
        *packed = 0;
    if (text && textSize > 0)
        text[0] = 0;
    unsigned major = 0, minor = 0;
    char letter = ' ';
    // The scan resets all three values, so a half-read provider answer does not mix with its
    // result.
    if (FAILED(QueryDiagnostics(&major, &minor, &letter)) && FAILED(ScanSystemFiles(&major, &minor, &letter)))
        return E_FAIL;
    if (packed)
        *packed = PackDxVersion(major, minor, letter);
    FormatDxVersion(text, textSize, major, minor, letter);
    return S_OK;
}

namespace {

template <class T>
void SafeRelease(T*& p)
{
    if (p) {
        p->Release();
        p = nullptr;
    }
}

bool ReadUi4(IDxDiagContainer* c, const wchar_t* name, unsigned* out)
{
    VARIANT v;
    VariantInit(&v);
    const bool ok = SUCCEEDED(c->GetProp(name, &v)) && v.vt == VT_UI4;
    if (ok)
        *out = v.ulVal;
    VariantClear(&v);
    return ok;
}

bool ReadLetter(IDxDiagContainer* c, const wchar_t* name, char* out)
{
    VARIANT v;
    VariantInit(&v);
    bool ok = SUCCEEDED(c->GetProp(name, &v)) && v.vt == VT_BSTR && v.bstrVal;
    if (ok) {
        // Room for seven bytes and the terminator; a longer text makes the conversion fail. An
        // empty one means no letter and becomes a blank.
        char buf[8] = {};
        ok = WideCharToMultiByte(CP_ACP, 0, v.bstrVal, -1, buf, sizeof buf, nullptr, nullptr) > 0;
        if (ok)
            *out = buf[0] ? buf[0] : ' ';
    }
    VariantClear(&v);
    return ok;
}

bool SystemFileVersion(const char* file, uint64_t* version, void* context)
{
    // context is the sysDir string of ScanSystemFiles.
    const std::string* dir = static_cast<const std::string*>(context);
    return SUCCEEDED(NdxVersion::ReadFileVersion((*dir + "\\" + file).c_str(), version));
}

}  // namespace

HRESULT NdxVersion::QueryDiagnostics(unsigned* major, unsigned* minor, char* letter)
{
    // S_FALSE, COM already initialised on this thread, also counts as success and must be balanced
    // by CoUninitialize. A failure, such as another threading model, must not be.
    const HRESULT init = CoInitialize(nullptr);
    IDxDiagProvider* provider = nullptr;
    IDxDiagContainer* root = nullptr;
    IDxDiagContainer* system = nullptr;
    bool ok = false;
    if (SUCCEEDED(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider,
                                   reinterpret_cast<void**>(&provider)))) {
        DXDIAG_INIT_PARAMS params = {};
        params.dwSize = sizeof params;
        params.dwDxDiagHeaderVersion = DXDIAG_DX9_SDK_VERSION;
        // Skips the provider's WHQL signature checks on drivers.
        params.bAllowWHQLChecks = FALSE;
        params.pReserved = nullptr;
        if (SUCCEEDED(provider->Initialize(&params)) && SUCCEEDED(provider->GetRootContainer(&root)) &&
            SUCCEEDED(root->GetChildContainer(L"DxDiag_SystemInfo", &system))) {
            ok = ReadUi4(system, L"dwDirectXVersionMajor", major) &&
                 ReadUi4(system, L"dwDirectXVersionMinor", minor) &&
                 ReadLetter(system, L"szDirectXVersionLetter", letter);
        }
    }
    // The interfaces must be gone before CoUninitialize, which may unload their server.
    SafeRelease(system);
    SafeRelease(root);
    SafeRelease(provider);
    if (SUCCEEDED(init))
        CoUninitialize();
    return ok ? S_OK : E_FAIL;
}

HRESULT NdxVersion::ScanSystemFiles(unsigned* major, unsigned* minor, char* letter)
{
    *major = 0;
    *minor = 0;
    *letter = ' ';
    char dir[MAX_PATH + 1] = {};
    const UINT n = GetSystemDirectoryA(dir, MAX_PATH);
    // Still S_OK: the result is 0.0, which packs to 0 and which NdxStateInfo shows as
    // "NotInstalled".
    if (n == 0 || n >= MAX_PATH)
        return S_OK;
    std::string sysDir(dir);
    const DxVersionType v = DxVersionFromFiles(SystemFileVersion, &sysDir);
    *major = v.major;
    *minor = v.minor;
    *letter = v.letter;
    return S_OK;
}

HRESULT NdxVersion::ReadFileVersion(const char* path, uint64_t* version)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0)
        return E_FAIL;
    std::vector<char> data(size);
    if (!GetFileVersionInfoA(path, 0, size, data.data()))
        return E_FAIL;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &len) || !fixed ||
        len < sizeof(VS_FIXEDFILEINFO))
        return E_FAIL;
    *version = static_cast<uint64_t>(fixed->dwFileVersionMS) << 32 | fixed->dwFileVersionLS;
    return S_OK;
}
