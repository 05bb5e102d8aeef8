/*
 * Starts the selected game from what its module file says about itself. Version strings decide
 * whether the module is accepted, its frame rate and its title, while the settings supply timing
 * and display choices. All of this is gathered before QZGame is created, so a refused module gets
 * no window.
 */
#include "host/RunGame.h"

#include "host/HostPaths.h"
#include "host/HostRules.h"
#include "host/QZGame.h"
#include "host/QZSystem.h"
#include "host/res/resource.h"
#include "nlib/NIniCtrl2.h"
#include "nlib/NVersionInfo.h"

bool RunGame(HINSTANCE instance)
{
    if (!TheSystem)
        return false;
    const char* path = TheSystem->GetSelectedModulePath();
    if (!path)
        return false;
    // A copy, so later steps do not depend on the registry entry staying unchanged.
    const std::string modulePath = path;

    const std::string hostVersion = LoadHostString(instance, IDS_INTERFACE_VERSION, 3);
    std::string productVersion, privateBuild, productName;
    GetVersionInfoString(productVersion, nullptr, modulePath.c_str(), NVK_ProductVersion);
    if (!ModuleVersionAccepted(hostVersion.c_str(), productVersion.c_str()))
        return false;
    GetVersionInfoString(privateBuild, nullptr, modulePath.c_str(), NVK_PrivateBuild);
    const int fps = FrameRateFromPrivateBuild(privateBuild.c_str());

    int syncRender = 1, syncStart = 3, showInfo = 0, useQpc = 0;
    NIniCtrl2* ini = TheSystem->Settings();
    ini->GetInt(syncRender, "Plugin", "SyncRender");
    ini->GetInt(syncStart, "Plugin", "SyncStart");
    ini->GetInt(showInfo, "Plugin", "ShowInfo");
    ini->GetInt(useQpc, "Plugin", "UseQpc");
    // The setting is turned round: SyncRender 0 gives mode 1, and any other value gives mode 0.
    const int syncMode = syncRender == 0 ? 1 : 0;

    GetVersionInfoString(productName, nullptr, modulePath.c_str(), NVK_ProductName);
    const std::string base = BaseTitleFromProductName(productName.c_str());
    std::string title = base;
    if (showInfo != 0)
        FormatInfoTitle(title, base.c_str(), -1, -1, false, 0, 0);

    QZGame* game = new QZGame(instance, base.c_str(), title.c_str(), TheSystem->SelectedGame().c_str(), 0,
                              syncMode, useQpc != 0, false);
    // The SyncStart setting is handed over as the render divisor.
    if (!game->Init(modulePath.c_str(), fps, syncStart, showInfo != 0)) {
        delete game;
        return false;
    }
    game->Execute(0);
    // Restores the current directory before the launcher comes back.
    game->Cleanup();
    delete game;
    return true;
}
