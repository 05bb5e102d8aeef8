#pragma once

#include "nlib/NDCBitmap.h"
#include "nlib/NDlgControls.h"
#include "nlib/NMenuItemCtrl.h"

#include <windows.h>

#include <map>
#include <string>
#include <vector>

class NDLLFILE;
class QZSystem;

// Feature code of a module's SpecialBuild -> icon resource of the resource library.
typedef std::map<std::string, std::string> FeatureIconTable;

// The launcher: the registered games with the selected one's picture, texts, key help
// and feature icons. Its result, posted with WM_QUIT when it is destroyed: 1 run the
// selected game, 0 leave, -1 failed.
class QZDialogMain {
public:
    explicit QZDialogMain(QZSystem* system);
    virtual ~QZDialogMain();

    bool Init(HWND dialog);
    bool OnSelect(HWND dialog);
    bool ShowBuildIcons(HWND dialog, const std::vector<std::string>& codes);
    void ShowCheckExit(HWND dialog);
    void BuildIconTable();
    const char* GetSelectedName() const;

    int exitCode;
    bool confirmExit;
    const std::string* manual;

private:
    QZDialogMain(const QZDialogMain&) = delete;
    QZDialogMain& operator=(const QZDialogMain&) = delete;

    void SetGamePicture(HBITMAP bitmap, bool owned);

    QZSystem* system;
    FeatureIconTable icons;
    NDLGBUTTON manualButton;
    NMenuItemCtrl manualMenu;
    NDLGEDIT keyHelp;
    NDLGLIST games;
    NDLGEDIT productName, version, copyright, comments;
    NDCBITMAP defaultPicture;
    NDLGIMAGE picture;
    // The resource library stays loaded while the launcher shows its icons.
    NDLLFILE* resources;
    HBITMAP gamePicture;  // the selected module's "TOPIMG", owned
};

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
