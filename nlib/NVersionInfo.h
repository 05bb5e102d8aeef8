#pragma once

#include <windows.h>

#include <string>

enum NVersionKeyEnum {
    NVK_CompanyName = 0,
    NVK_FileDescription,
    NVK_LegalCopyright,
    NVK_Comments,
    NVK_ProductName,
    NVK_InternalName,
    NVK_OriginalFilename,
    NVK_FileVersion,
    NVK_ProductVersion,
    NVK_LegalTrademarks,
    NVK_PrivateBuild,
    NVK_SpecialBuild,
    NVK_Count
};

// One string of a file's version block, from its first translation.
bool GetVersionInfoString(std::string& out, const char* dir, const char* file, NVersionKeyEnum key);

// The same for the module file that owns a window.
bool GetWindowModuleVersionInfoString(std::string& out, HWND window, NVersionKeyEnum key);
