/*
 * Reads one named string from the version resource of a file, or of the module behind a window.
 * The window variant finds the file name and passes it on without a directory. Failed checks throw
 * a heap-allocated exception that the same function catches, deletes and turns into false with an
 * empty out.
 */
#include "nlib/NVersionInfo.h"

#include "nlib/NException.h"
#include "nlib/NStringUtil.h"

#include <cstdio>
#include <vector>

namespace {

// Indexed by NVersionKeyEnum, so both lists must keep the same order.
const char* const kKeyNames[NVK_Count] = {
    "CompanyName",  "FileDescription", "LegalCopyright",  "Comments",
    "ProductName",  "InternalName",    "OriginalFilename", "FileVersion",
    "ProductVersion", "LegalTrademarks", "PrivateBuild",   "SpecialBuild",
};

}  // namespace

bool GetVersionInfoString(std::string& out, const char* dir, const char* file, NVersionKeyEnum key)
{
    out.clear();
    try {
        if (!file || key < 0 || key >= NVK_Count)
            throw new NException<bool>(false);
        // dir is joined as it stands, so it must bring its own trailing separator.
        std::string path = std::string(dir ? dir : "") + file;
        ReplaceAll(path, "/", "\\");
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
        if (size == 0)
            throw new NException<bool>(false);
        std::vector<char> block(size);
        if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data()))
            throw new NException<bool>(false);

        WORD* translation = nullptr;
        UINT tlen = 0;
        if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                            reinterpret_cast<void**>(&translation), &tlen) ||
            !translation || tlen < 2 * sizeof(WORD))
            throw new NException<bool>(false);

        char query[128];
        // Translation words 0x0409 and 0x04B0 with NVK_FileVersion give
        // \StringFileInfo\040904b0\FileVersion.
        std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", translation[0],
                      translation[1], kKeyNames[key]);
        char* value = nullptr;
        UINT vlen = 0;
        if (!VerQueryValueA(block.data(), query, reinterpret_cast<void**>(&value), &vlen) || !value)
            throw new NException<bool>(false);
        // value points into block, so the text is copied out before block is destroyed on return.
        out = value;
        return true;
    } catch (NException<bool>* e) {
        delete e;
        out.clear();
        return false;
    }
}

bool GetWindowModuleVersionInfoString(std::string& out, HWND window, NVersionKeyEnum key)
{
    out.clear();
    if (!window)
        return false;
    char name[MAX_PATH + 1] = {};
    if (GetWindowModuleFileNameA(window, name, MAX_PATH) == 0)
        return false;
    return GetVersionInfoString(out, nullptr, name, key);
}
