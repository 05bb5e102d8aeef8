#pragma once

#include <windows.h>

#include <map>
#include <string>

class NIniCtrl2;

// A game-registry entry: where the module and its manual are.
struct NPluginEntryType {
    std::string modulePath;
    std::string manualPath;  // empty when the module's folder has no manual
};

// The host's application object: settings, game registry, selected game.
class QZSystem {
public:
    typedef std::map<std::string, NPluginEntryType> Registry;

    QZSystem(HINSTANCE instance, const char* mutexName);
    virtual ~QZSystem();

    bool Init();
    // Init with the given folder in place of the executable's ("/" separators, trailing "/").
    bool InitAt(const std::string& dir);
    void Release();

    // Walks the plug-in folder below the executable and fills the registry.
    void ScanPlugins();
    // The same walk from any folder ("/" separators, trailing "/").
    void ScanPluginFolder(const std::string& folder);
    void ScanPluginDirectory(const char* folder, const WIN32_FIND_DATAA& entry, int depth);

    void SetSelectedGame(const char* name);
    const char* GetSelectedModulePath() const;

    HINSTANCE Instance() const { return instance; }
    HANDLE Mutex() const { return mutex; }
    bool MutexExisted() const { return mutexExisted; }
    NIniCtrl2* Settings() const { return settings; }
    const Registry& Games() const { return games; }
    const std::string& ExeDir() const { return exeDir; }
    const std::string& SelectedGame() const { return selected; }

    // Folders nested deeper than this below the plug-in folder are not walked.
    static const int kMaxScanDepth = 16;

private:
    QZSystem(const QZSystem&) = delete;
    QZSystem& operator=(const QZSystem&) = delete;

    HINSTANCE instance;
    HANDLE mutex;
    bool mutexExisted;
    NIniCtrl2* settings;
    Registry games;
    std::string exeDir;  // "/" separators, trailing "/"
    std::string selected;
};

extern QZSystem* TheSystem;
