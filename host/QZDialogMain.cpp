/*
 * Runs the launcher dialog, from filling the list of registered games to reporting how the user
 * left it. MainDialogProc creates one shared QZDialogMain in WM_INITDIALOG, runs Init and then
 * OnSelect on it, and deletes it in WM_DESTROY. Commands go through OnCommand, which stores the
 * outcome in exitCode before it destroys the window, because WM_DESTROY posts that value as the
 * quit code. A change of selection runs OnSelect again, which reads the picture, exports and
 * version texts out of the module file and refreshes the controls.
 */
#include "host/QZDialogMain.h"

#include "host/DialogFrame.h"
#include "host/HostPaths.h"
#include "host/QZDialogInfo.h"
#include "host/QZDialogOption.h"
#include "host/QZDialogUrl.h"
#include "host/QZSystem.h"
#include "host/res/resource.h"
#include "nlib/NFile.h"
#include "nlib/NIniCtrl2.h"
#include "nlib/NStringUtil.h"
#include "nlib/NVersionInfo.h"

#include <shellapi.h>

#include <new>

namespace {

// Set from WM_INITDIALOG until WM_DESTROY and null otherwise, so a command that arrives outside
// that span is ignored by OnCommand.
QZDialogMain* TheMainDialog = nullptr;

// The codes a module may name in its SpecialBuild text. A new code needs an entry here and an icon
// of the matching name in the resource library.
const char* const kFeatureCodes[] = {"J00", "J01", "J02", "J03", "J04", "J05", "J06",
                                     "P01", "P02", "P03", "P04", "S00", "S01", "X09"};

std::string OneLine(std::string s)
{
    ReplaceAll(s, "\r\n", " ");
    return s;
}

// Puts the caret at the start and scrolls up by the full line count, so a long text shows its
// first line and not its end.
void ShowText(NDLGEDIT& edit, const std::string& text)
{
    edit.Clear();
    edit.SetText(text.c_str());
    edit.SetSel(0, 0);
    edit.LineScroll(0, -edit.GetLineCount());
}

HINSTANCE SystemInstance()
{
    return TheSystem ? TheSystem->Instance() : nullptr;
}

// DestroyWindow sends WM_DESTROY before it returns, so TheMainDialog is already deleted when this
// comes back. Callers must not touch the dialog object afterwards.
void Fail(HWND dialog, const char* text, const char* caption)
{
    MessageBoxA(dialog, text, caption, MB_ICONERROR);
    DestroyWindow(dialog);
}

}  // namespace

QZDialogMain::QZDialogMain(QZSystem* sys)
    : exitCode(-1), confirmExit(false), manual(nullptr), system(sys), resources(nullptr), gamePicture(nullptr)
{
}

QZDialogMain::~QZDialogMain()
{
    SetGamePicture(nullptr, false);
    delete resources;
    resources = nullptr;
}

// Maps each code to its resource name by prefixing it: "J00" becomes "IDI_ICON_J00".
void QZDialogMain::BuildIconTable()
{
    icons.clear();
    for (const char* code : kFeatureCodes)
        icons[code] = std::string("IDI_ICON_") + code;
}

const char* QZDialogMain::GetSelectedName() const
{
    return games.GetItemText(games.GetSelection());
}

// With a null bitmap the control is cleared by a direct message. The destructor uses this so that
// the control lets go of the picture before it is deleted.
void QZDialogMain::SetGamePicture(HBITMAP bitmap, bool owned)
{
    // The control is pointed at the new picture before the old one is deleted.
    if (bitmap)
        picture.SetBitmap(bitmap);
    else if (HWND h = picture.GetHwnd())
        SendMessageA(h, STM_SETIMAGE, IMAGE_BITMAP, 0);
    if (gamePicture)
        DeleteObject(gamePicture);
    // Only an owned bitmap is remembered for deletion. The default picture belongs to
    // defaultPicture and is passed with owned false, so it survives any number of selections.
    gamePicture = owned ? bitmap : nullptr;
}

// Prepares everything OnSelect relies on: the icon table, the game list with a selection, the
// resource library, the default picture and the attached controls. It must therefore succeed
// before the first OnSelect. Each failure throws a bool that is caught below and turned into a
// false result.
bool QZDialogMain::Init(HWND dialog)
{
    bool ok = false;
    try {
        if (!system)
            throw false;
        BuildIconTable();
        games.Attach(dialog, IDC_GAME_LIST);
        games.Clear();
        for (const auto& entry : system->Games())
            games.AddString(entry.first);
        // The remembered game by its exact name; the first game otherwise.
        if (!games.SelectExact(system->SelectedGame().c_str()) && games.GetCount() > 0)
            SendMessageA(games.GetHwnd(), LB_SETCURSEL, 0, 0);

        const std::string name = LoadHostString(system->Instance(), IDS_RESOURCE_LIBRARY, 15);
        resources = new (std::nothrow) NDLLFILE();
        if (!resources)
            throw false;
        resources->Open(system->ExeDir().c_str(), name.c_str());
        // The default picture is required, because OnSelect falls back to it for a module without
        // a "TOPIMG" bitmap.
        if (!LoadNcmpPicture(defaultPicture, nullptr, resources->GetModule(), "NCMP_DEFBMP"))
            throw false;

        keyHelp.Attach(dialog, IDC_KEY_HELP);
        keyHelp.Clear();
        manualButton.Attach(dialog, IDC_MANUAL);
        manualMenu.Attach(dialog, IDM_MENU_MANUAL);
        // The manual stays unavailable until OnSelect finds a game with a manual path. Button and
        // menu item are switched together.
        manualButton.Enable(false);
        manualMenu.SetEnabled(false);
        manual = nullptr;

        productName.Attach(dialog, IDC_PRODUCT_NAME);
        version.Attach(dialog, IDC_VERSION);
        copyright.Attach(dialog, IDC_COPYRIGHT);
        comments.Attach(dialog, IDC_COMMENTS);
        picture.Attach(dialog, IDC_PICTURE);
        ShowCheckExit(dialog);
        ok = true;
    } catch (bool) {
        ok = false;
    }
    return ok;
}

// Refreshes the whole dialog for the selected game. The module is opened just for this call, to
// read its bitmap and look up its exports, and the object is deleted on success and failure alike.
// The result is false when the selected name is not registered or the module object cannot be
// allocated.
bool QZDialogMain::OnSelect(HWND dialog)
{
    NDLLFILE* module = nullptr;
    bool ok = false;
    try {
        const auto& registry = system->Games();
        const auto entry = registry.find(GetSelectedName());
        if (entry == registry.end())
            throw false;
        module = new (std::nothrow) NDLLFILE();
        if (!module)
            throw false;
        const std::string& path = entry->second.modulePath;
        module->Open(nullptr, path.c_str());
        HMODULE lib = module->GetModule();

        // LoadBitmapA creates a separate GDI object, so the picture outlives the module object
        // deleted below and has to be freed with DeleteObject, hence owned is true.
        HBITMAP top = lib ? LoadBitmapA(lib, "TOPIMG") : nullptr;
        if (top)
            SetGamePicture(top, true);
        else
            SetGamePicture(defaultPicture.GetHandle(), false);

        // The circle or cross tells whether the module exports the optional function. The
        // forced-quit row has a fixed circle because it depends on no export.
        const char* changeDevice = module->GetProc("DLL_EX_ChangeDevice") ? "○" : "×";
        const char* screenShot = module->GetProc("DLL_EX_ScreenShot") ? "○" : "×";
        ShowText(keyHelp, std::string("　F1\t\t画面モード切替\t\t") + changeDevice + "\r\n" +
                              "　Print Screen\tスクリーンショット\t\t" + screenShot + "\r\n" +
                              "　ALT + Q\t\t強制終了\t\t\t○");

        std::string product, fileVersion, legal, comment, special;
        GetVersionInfoString(product, nullptr, path.c_str(), NVK_ProductName);
        GetVersionInfoString(fileVersion, nullptr, path.c_str(), NVK_FileVersion);
        GetVersionInfoString(legal, nullptr, path.c_str(), NVK_LegalCopyright);
        GetVersionInfoString(comment, nullptr, path.c_str(), NVK_Comments);
        GetVersionInfoString(special, nullptr, path.c_str(), NVK_SpecialBuild);
        // Line breaks and blanks go before the split, so "J00, P01" yields "J00" and "P01", which
        // match the table keys exactly.
        ReplaceAll(special, "\r\n", "");
        ReplaceAll(special, " ", "");
        std::vector<std::string> codes;
        SplitString(codes, special.c_str(), ',');

        ShowText(productName, OneLine(product));
        ShowText(version, "Version " + OneLine(fileVersion));
        ShowText(copyright, OneLine(legal));
        ShowText(comments, comment);

        // Points into the registry entry without copying, so the registry must keep that entry for
        // as long as the manual can be opened.
        manual = entry->second.manualPath.empty() ? nullptr : &entry->second.manualPath;
        manualButton.Enable(manual != nullptr);
        manualMenu.SetEnabled(manual != nullptr);
        ShowBuildIcons(dialog, codes);
        ok = true;
    } catch (bool) {
        ok = false;
    }
    delete module;
    return ok;
}

// Fills the icon slots from left to right with the known codes. The position in codes carries over
// from slot to slot, so an unknown code leaves no gap: for "J00", "ZZZ", "P01" the first slot
// shows J00, the second skips ZZZ and shows P01, and the rest are hidden. Known codes beyond the
// last slot are dropped.
bool QZDialogMain::ShowBuildIcons(HWND dialog, const std::vector<std::string>& codes)
{
    if (!resources)
        return false;
    HMODULE lib = resources->GetModule();
    size_t next = 0;
    for (int i = 0; i < IDC_ICON_COUNT; ++i) {
        NDLGIMAGE image;
        image.Attach(dialog, IDC_ICON_FIRST + i);
        bool shown = false;
        while (next < codes.size()) {
            const auto known = icons.find(codes[next++]);
            if (known == icons.end())
                continue;
            if (lib)
                image.SetIcon(LoadIconA(lib, known->second.c_str()));
            shown = true;
            break;
        }
        image.Show(shown);
    }
    return true;
}

// Reads whether leaving needs a confirmation and marks the quit button and menu item with "..." if
// so. Missing settings or a missing value count as no confirmation.
void QZDialogMain::ShowCheckExit(HWND dialog)
{
    int value = 0;
    confirmExit = system && system->Settings() && system->Settings()->GetInt(value, "System", "CheckExit") &&
                  value != 0;
    const std::string label = confirmExit ? "終了(&X)..." : "終了(&X)";
    NDLGBUTTON quit;
    quit.Attach(dialog, IDCANCEL);
    quit.SetText("");
    quit.SetText(label.c_str());

    HMENU menu = GetMenu(dialog);
    if (!menu)
        return;
    // The tab makes Windows draw the shortcut in its own column at the right of the menu.
    std::string item = label + "\tCtrl+X";
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_TYPE;
    info.fType = MFT_STRING;
    info.dwTypeData = &item[0];
    info.cch = static_cast<UINT>(item.size());
    // A changed menu bar is not redrawn by itself, so DrawMenuBar follows a successful change.
    if (SetMenuItemInfoA(menu, IDM_MENU_QUIT, FALSE, &info))
        DrawMenuBar(dialog);
}

namespace {

void RunModal(HWND dialog, int id, DLGPROC proc)
{
    DialogBoxParamA(SystemInstance(), MAKEINTRESOURCEA(id), dialog, proc, 0);
    SetFocus(dialog);
}

// Buttons, menu items and accelerators share cases through the low word of wp. Ids not handled
// there fall through to the test of the notification code.
INT_PTR OnCommand(HWND dialog, WPARAM wp)
{
    QZDialogMain* self = TheMainDialog;
    if (!self)
        return FALSE;
    switch (LOWORD(wp)) {
    case IDOK:
    case IDM_MENU_RUN:
    case IDM_RUN:
        // The name is read and the exit code set before DestroyWindow, since WM_DESTROY deletes
        // self during that call.
        TheSystem->SetSelectedGame(self->GetSelectedName());
        self->exitCode = 1;
        DestroyWindow(dialog);
        return TRUE;
    case IDCANCEL:
    case IDM_MENU_QUIT:
    case IDM_QUIT:
        if (self->confirmExit && MessageBoxA(dialog, "終了しますか？", "Velmora終了", MB_YESNO) != IDYES)
            return FALSE;
        self->exitCode = 0;
        DestroyWindow(dialog);
        return TRUE;
    case IDC_MANUAL:
    case IDM_MENU_MANUAL:
    case IDM_MANUAL:
        if (!self->manual)
            return FALSE;
        ShellExecuteA(nullptr, "open", self->manual->c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        return TRUE;
    case IDC_LAUNCHER_SYSINFO:
    case IDM_MENU_SYSINFO:
    case IDM_SYSINFO:
        RunModal(dialog, IDD_SYSINFO, InfoDialogProc);
        return TRUE;
    case IDC_SHOW_SETTINGS:
    case IDM_SETTINGS:
    case IDM_MENU_SETTINGS:
        RunModal(dialog, IDD_SETTINGS, OptionDialogProc);
        // The settings dialog may have changed "CheckExit", so the flag and both labels are read
        // again.
        self->ShowCheckExit(dialog);
        return TRUE;
    case IDM_MENU_ABOUT:
        RunModal(dialog, IDD_ABOUT, AboutDialogProc);
        return TRUE;
    }
    // A list box sends LBN_SELCHANGE as 1 in the high word. The id is not compared, so any control
    // not handled above that sends this code also triggers a refresh.
    if (HIWORD(wp) == 1) {
        if (self->OnSelect(dialog))
            return FALSE;
        Fail(dialog, "プラグインファイルが不正です", "プラグインファイル解析エラー");
        return TRUE;
    }
    return FALSE;
}

}  // namespace

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        InitDialogFrame(dialog, true);
        if (!TheMainDialog)
            TheMainDialog = new (std::nothrow) QZDialogMain(TheSystem);
        // The order matters: OnSelect uses the controls and default picture set up by Init, and it
        // fills the details for the initially selected game.
        if (TheMainDialog && TheMainDialog->Init(dialog) && TheMainDialog->OnSelect(dialog)) {
            SetFocus(GetDlgItem(dialog, IDC_GAME_LIST));
            // FALSE tells the dialog manager to keep the focus just set on the game list.
            return FALSE;
        }
        Fail(dialog, "初期化に失敗しました", "初期化エラー");
        return TRUE;
    case WM_ACTIVATEAPP:
        InvalidateRect(dialog, nullptr, FALSE);
        UpdateWindow(dialog);
        return FALSE;
    case WM_COMMAND:
        return OnCommand(dialog, wp);
    case WM_DESTROY: {
        // The code is copied out first because the object holding it is deleted on the next line.
        const int code = TheMainDialog ? TheMainDialog->exitCode : 0;
        delete TheMainDialog;
        TheMainDialog = nullptr;
        PostQuitMessage(code);
        return FALSE;
    }
    }
    return FALSE;
}
