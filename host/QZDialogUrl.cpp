/*
 * Runs the about dialog and the no-game dialog, which both show a clickable web address. The two
 * procedures share UrlDialogProc, which creates the dialog object, has it replace the window
 * procedures of its controls, and deletes it on closing. The replacement procedures are plain
 * functions, so the address, cursor and previous procedures they need sit in file-level variables.
 * Release must put the old procedures back while the controls still exist, and before the resource
 * library goes.
 */
#include "host/QZDialogUrl.h"

#include "host/DialogFrame.h"
#include "host/HostPaths.h"
#include "host/QZDialogInfo.h"
#include "host/QZSystem.h"
#include "host/res/resource.h"
#include "nlib/NDcFontText.h"
#include "nlib/NFile.h"

#include <mmsystem.h>
#include <shellapi.h>

#include <new>
#include <string>

namespace {

// One of these dialogs is open at a time (they are modal), so the link state is shared.
std::string LinkAddress;
HCURSOR LinkCursor = nullptr;
// The previous procedures of the two replaced controls. Null means nothing is replaced, which is
// what both Release methods test before restoring.
WNDPROC LinkStaticOldProc = nullptr;
WNDPROC BannerOldProc = nullptr;

QZDialogAbout* TheAboutDialog = nullptr;
QZDialogEmpty* TheEmptyDialog = nullptr;

HINSTANCE DialogInstance(HWND w)
{
    return reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(w, GWLP_HINSTANCE));
}

void OpenLink()
{
    ShellExecuteA(nullptr, "open", LinkAddress.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// Draws the address itself and does not pass on the messages it handles, so the static control
// neither paints over the text nor resets the cursor. The rest goes to the old procedure.
LRESULT CALLBACK UrlStaticProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        if (dc) {
            NDcFontTextClass font;
            font.faceName = "Times New Roman";
            font.height = 14;
            font.underline = 1;
            font.textColor = RGB(255, 128, 0);
            font.transparent = true;
            font.DrawText(dc, 0, 0, LinkAddress.c_str());
        }
        // Must follow BeginPaint even when no device context was obtained, or the area would not
        // be properly closed off for painting.
        EndPaint(w, &ps);
        return 0;
    }
    case WM_SETCURSOR:
        SetCursor(LinkCursor);
        return 0;
    case WM_LBUTTONDOWN:
        OpenLink();
        return 0;
    }
    return CallWindowProcA(LinkStaticOldProc, w, msg, wp, lp);
}

// Makes the banner act as a link too, but leaves painting to the picture control, which shows the
// bitmap.
LRESULT CALLBACK BannerLinkProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_SETCURSOR:
        SetCursor(LinkCursor);
        return 0;
    case WM_LBUTTONDOWN:
        OpenLink();
        return 0;
    }
    return CallWindowProcA(BannerOldProc, w, msg, wp, lp);
}

// The no-game dialog's report button: the report over this dialog.
void ShowInfoOver(HWND dialog)
{
    HINSTANCE inst = DialogInstance(dialog);
    if (!inst)
        return;
    DialogBoxParamA(inst, MAKEINTRESOURCEA(IDD_SYSINFO), dialog, InfoDialogProc, 0);
    SetFocus(dialog);
}

// Shared body of both dialogs. The pointer is taken by reference so that creation and deletion
// update the file-level variable itself. The result of Init is not checked, so the dialog opens
// even if the link or banner could not be set up.
template <class T>
INT_PTR UrlDialogProc(T*& global, HWND dialog, UINT msg, WPARAM wp, bool isEmpty)
{
    switch (msg) {
    case WM_INITDIALOG:
        InitDialogFrame(dialog, true);
        if (!global) {
            global = new (std::nothrow) T(dialog);
            if (global)
                global->Init(IDC_LINK);
        }
        if (isEmpty)
            PlaySoundA("SystemExclamation", nullptr, SND_ALIAS | SND_ASYNC);
        SetFocus(dialog);
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
            // Deleted before EndDialog, while the controls still exist, so the destructor can
            // restore their window procedures.
            delete global;
            global = nullptr;
            EndDialog(dialog, 0);
            return TRUE;
        }
        if (isEmpty && LOWORD(wp) == IDC_SHOW_SYSINFO) {
            ShowInfoOver(dialog);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

}  // namespace

QZDialogUrlBase::QZDialogUrlBase(HWND dlg) : linkStatic(nullptr), dialog(dlg), resources(nullptr) {}

QZDialogUrlBase::~QZDialogUrlBase()
{
    // Repeats the base clean-up without harm after a derived Release, because every field is null
    // by then. The derived part must be released by the derived destructor, as virtual calls no
    // longer reach it here.
    QZDialogUrlBase::Release();
}

// Opens the library on first use and keeps it in resources until Release. Later calls return the
// same module without opening it again, even if the first attempt failed.
HMODULE QZDialogUrlBase::ResourceLibrary()
{
    if (!resources) {
        resources = new (std::nothrow) NDLLFILE();
        if (!resources)
            return nullptr;
        const std::string name = LoadHostString(DialogInstance(dialog), IDS_RESOURCE_LIBRARY, 127);
        const std::string dir = TheSystem ? TheSystem->ExeDir() : std::string();
        resources->Open(dir.c_str(), name.c_str());
    }
    return resources->GetModule();
}

// The NDLGSTATIC is just a helper for this call. What stays is the window handle in linkStatic,
// which Release needs.
bool QZDialogUrlBase::Init(int linkId)
{
    NDLGSTATIC* link = new (std::nothrow) NDLGSTATIC();
    if (!link)
        return false;
    link->Attach(dialog, linkId);
    linkStatic = link->GetHwnd();
    // Set before the window procedure is replaced, since UrlStaticProc paints this text and opens
    // it on a click.
    LinkAddress = LoadHostString(DialogInstance(dialog), IDS_MAKER_URL, 127);
    link->SetText(LinkAddress.c_str());
    if (linkStatic) {
        LinkStaticOldProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(linkStatic, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(UrlStaticProc)));
    }
    HMODULE lib = ResourceLibrary();
    LinkCursor = lib ? LoadCursorA(lib, "IDC_00") : nullptr;
    delete link;
    return true;
}

void QZDialogUrlBase::Release()
{
    if (LinkStaticOldProc && linkStatic && IsWindow(linkStatic))
        SetWindowLongPtrA(linkStatic, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LinkStaticOldProc));
    LinkStaticOldProc = nullptr;
    linkStatic = nullptr;
    // The cursor belongs to the library: forget it before the library goes.
    LinkCursor = nullptr;
    delete resources;
    resources = nullptr;
}

QZDialogAbout::QZDialogAbout(HWND dlg) : QZDialogUrlBase(dlg), bannerWindow(nullptr) {}

// Calls its own Release first, so the banner has its old procedure back before it is told to drop
// the bitmap.
QZDialogAbout::~QZDialogAbout()
{
    QZDialogAbout::Release();
    // The picture control must not keep showing a bitmap that is about to be deleted.
    if (HWND h = banner.GetHwnd())
        SendMessageA(h, STM_SETIMAGE, IMAGE_BITMAP, 0);
    bannerBitmap.Release();
}

// The base call comes first because it sets up the link on its own. If the banner picture cannot
// be loaded, the result is false but the link keeps working.
bool QZDialogAbout::Init(int linkId)
{
    if (!QZDialogUrlBase::Init(linkId))
        return false;
    if (!LoadNcmpPicture(bannerBitmap, nullptr, ResourceLibrary(), "NCMP_XJBANNER"))
        return false;
    banner.Attach(dialog, IDC_BANNER);
    banner.SetBitmap(bannerBitmap.GetHandle());
    bannerWindow = banner.GetHwnd();
    if (bannerWindow) {
        BannerOldProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(bannerWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BannerLinkProc)));
    }
    return true;
}

// Undoes the banner before the base part and clears both fields, so a second call does nothing.
void QZDialogAbout::Release()
{
    if (BannerOldProc && bannerWindow && IsWindow(bannerWindow))
        SetWindowLongPtrA(bannerWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BannerOldProc));
    BannerOldProc = nullptr;
    bannerWindow = nullptr;
    QZDialogUrlBase::Release();
}

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    return UrlDialogProc(TheAboutDialog, dialog, msg, wp, false);
}

INT_PTR CALLBACK EmptyDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    return UrlDialogProc(TheEmptyDialog, dialog, msg, wp, true);
}
