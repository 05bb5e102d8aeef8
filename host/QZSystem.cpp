/*
 * Keeps the host's shared state: the single-instance mutex, the settings from config.ini and the
 * registry of found games. The constructor takes the mutex, Init finds the executable's folder and
 * opens the settings, and ScanPlugins needs that folder, so it must come after Init. The scan
 * walks the tree recursively and keeps one entry per game name, which SetSelectedGame and
 * GetSelectedModulePath then use as the key.
 */
#include "host/QZSystem.h"

#include "host/HostPaths.h"
#include "host/HostRules.h"
#include "nlib/NIniCtrl2.h"
#include "nlib/NVersionInfo.h"
#include "nlib/NWinUtil.h"

#include <cstring>
#include <vector>

QZSystem* TheSystem = nullptr;

QZSystem::QZSystem(HINSTANCE inst, const char* mutexName)
    : instance(inst), mutex(nullptr), mutexExisted(false), settings(nullptr)
{
    // One call both creates the mutex and tells whether another process holds it,
    // so two processes starting together cannot both get through.
    mutex = CreateMutexA(nullptr, FALSE, mutexName ? mutexName : "");
    // The error code must be read right after the call. An existing mutex still yields a valid
    // handle, so callers have to test both the handle and this flag.
    mutexExisted = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
}

QZSystem::~QZSystem()
{
    Release();
}

bool QZSystem::Init()
{
    std::string dir;
    return GetModuleDir(instance, dir) && InitAt(dir);
}

bool QZSystem::InitAt(const std::string& dir)
{
    exeDir = dir;
    delete settings;
    settings = new NIniCtrl2();
    if (!settings->Open(exeDir.c_str(), "config.ini"))
        return false;
    // These values match the ones RunGame starts its local variables with; change both together.
    settings->Register("System", "CheckExit", 0);
    settings->Register("Plugin", "ShowInfo", 0);
    settings->Register("Plugin", "SyncRender", 1);
    settings->Register("Plugin", "SyncStart", 3);
    settings->Register("Plugin", "UseQpc", 0);
    return true;
}

// Nulls what it frees, so the destructor may run after an explicit call. Closing the mutex handle
// lets another process start.
void QZSystem::Release()
{
    if (settings) {
        settings->Clear();
        delete settings;
        settings = nullptr;
    }
    if (mutex) {
        CloseHandle(mutex);
        mutex = nullptr;
    }
}

void QZSystem::SetSelectedGame(const char* name)
{
    selected = name ? name : "";
}

// The pointer belongs to the registry entry and lasts only until that entry changes; it is null
// when the selected name is not registered.
const char* QZSystem::GetSelectedModulePath() const
{
    const auto it = games.find(selected);
    return it == games.end() ? nullptr : it->second.modulePath.c_str();
}

void QZSystem::ScanPlugins()
{
    // Below the executable, never below the current directory.
    ScanPluginFolder(exeDir + "plugins/");
}

// Adds to the registry without clearing it. A missing folder simply adds nothing.
void QZSystem::ScanPluginFolder(const std::string& folder)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
        ScanPluginDirectory(folder.c_str(), fd, 0);
    while (FindNextFileA(h, &fd));
    FindClose(h);
}

namespace {

// The first regular file of the folder whose name really ends in ".chm" (the
// wildcard alone also matches long names through their short forms).
std::string FindManual(const std::string& folder)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "*.chm").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return std::string();
    std::string found;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsManualFileName(fd.cFileName)) {
            found = folder + fd.cFileName;
            break;
        }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return found;
}

}  // namespace

void QZSystem::ScanPluginDirectory(const char* folder, const WIN32_FIND_DATAA& entry, int depth)
{
    const char* name = entry.cFileName;
    // Both names turn up in a directory listing and would send the recursion round in circles.
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return;

    // Entries directly in the start folder have depth 0. A directory at depth 15 is still entered,
    // one at depth 16 is not.
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // A junction or link could lead back up the tree.
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || depth >= kMaxScanDepth)
            return;
        const std::string sub = std::string(folder) + name + "/";
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((sub + "*.*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE)
            return;
        do
            ScanPluginDirectory(sub.c_str(), fd, depth + 1);
        while (FindNextFileA(h, &fd));
        FindClose(h);
        return;
    }

    if (!IsModuleFileName(name))
        return;
    NPluginEntryType e;
    e.manualPath = FindManual(folder);
    e.modulePath = std::string(folder) + name;
    const std::string game = GameNameOf(name);

    const auto it = games.find(game);
    // Version information is read only when two modules share a game name; otherwise the first one
    // found goes straight in.
    if (it == games.end()) {
        games.emplace(game, e);
        return;
    }
    std::string newer, registered;
    GetVersionInfoString(newer, nullptr, e.modulePath.c_str(), NVK_FileVersion);
    GetVersionInfoString(registered, nullptr, it->second.modulePath.c_str(), NVK_FileVersion);
    // Replaces the whole entry, so the manual path keeps belonging to the module beside it.
    if (FileVersionReplaces(newer, registered))
        it->second = e;
}
