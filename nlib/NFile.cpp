/*
 * Checks that a named file exists, records its path and size, and leaves access to its contents to
 * the stream of Reopen. A library file is loaded by Open, or by a later GetProc or GetModule if
 * that load failed. The path is never cleared, so once it is set a further Open is refused, even
 * after a failure.
 */
#include "nlib/NFile.h"

#include "nlib/NStringUtil.h"

NFILE::NFILE() : stream(nullptr), size(-1), found(false) {}

NFILE::~NFILE()
{
    Close();
}

bool NFILE::Open(const char* dir, const char* name)
{
    if (!name || !path.empty())
        return false;
    path = std::string(dir ? dir : "") + name;
    ReplaceAll(path, "/", "\\");
    if (!Exists())
        return false;
    found = true;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    // The file is opened here only to measure it; size stays -1 if that fails.
    long end = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        end = std::ftell(f);
    std::fclose(f);
    if (end < 0)
        return false;
    size = static_cast<int>(end);
    return true;
}

bool NFILE::Exists() const
{
    if (path.empty())
        return false;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(path.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FindClose(h);
    return true;
}

void NFILE::Close()
{
    if (stream) {
        std::fclose(stream);
        stream = nullptr;
    }
}

FILE* NFILE::Reopen(const char* mode)
{
    // The previous stream is closed even when the call then returns null.
    Close();
    if (path.empty() || !mode)
        return nullptr;
    stream = std::fopen(path.c_str(), mode);
    return stream;
}

NDLLFILE::NDLLFILE() : module(nullptr) {}

NDLLFILE::~NDLLFILE()
{
    if (module) {
        FreeLibrary(module);
        module = nullptr;
    }
}

bool NDLLFILE::Open(const char* dir, const char* name)
{
    if (!NFILE::Open(dir, name))
        return false;
    return Load();
}

bool NDLLFILE::Load()
{
    // One handle is kept however often this is called, matching the single FreeLibrary in the
    // destructor.
    if (module)
        return true;
    if (!found)
        return false;
    module = LoadLibraryA(path.c_str());
    return module != nullptr;
}

void* NDLLFILE::GetProc(const char* name)
{
    if (!name || !Load())
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(module, name));
}

HMODULE NDLLFILE::GetModule()
{
    Load();
    return module;
}
