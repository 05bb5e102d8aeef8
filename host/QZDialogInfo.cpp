/*
 * Shows the system report in a modal dialog, driven by InfoDialogProc. Opening creates
 * TheInfoDialog, attaches the controls and shows a waiting text; the second WM_PAINT runs
 * BuildReport, which has NW32SYSTEM and NdxStateInfo collect and then appends the sections from
 * their records. The collectors stay alive until the dialog closes and also mark the report as
 * built. A failure at either stage goes through InitFailed and ends the dialog with -1.
 */
#include "host/QZDialogInfo.h"

#include "host/DialogFrame.h"
#include "host/InfoFormat.h"
#include "host/NW32System.h"
#include "host/NdxStateInfo.h"
#include "host/QZSystem.h"
#include "host/res/resource.h"
#include "nlib/NVersionInfo.h"
#include "nlib/NWinUtil.h"

#include <climits>
#include <new>
#include <string>
#include <vector>

namespace {

// Set from WM_INITDIALOG until closing or failure; one dialog at a time uses it.
QZDialogInfo* TheInfoDialog = nullptr;

void InitFailed(HWND dialog)
{
    MessageBoxA(dialog, "初期化に失敗しました", "初期化エラー", MB_ICONERROR);
    if (TheInfoDialog) {
        TheInfoDialog->ReleaseCollectors();
        delete TheInfoDialog;
        TheInfoDialog = nullptr;
    }
    EndDialog(dialog, -1);
}

// The QZ libraries beside the executable (the host loads nothing from the current directory).
std::string ComponentDir()
{
    return TheSystem ? TheSystem->ExeDir() : std::string();
}

}  // namespace

QZDialogInfo::QZDialogInfo() : paintCount(0), dialog(nullptr), system(nullptr), directX(nullptr) {}

QZDialogInfo::~QZDialogInfo()
{
    ReleaseCollectors();
}

// Can run repeatedly, as the pointers are nulled: closing calls it and the destructor calls it
// again.
void QZDialogInfo::ReleaseCollectors()
{
    delete system;
    system = nullptr;
    delete directX;
    directX = nullptr;
}

bool QZDialogInfo::Init(HWND dlg)
{
    ReleaseCollectors();
    dialog = dlg;
    if (!closeButton.Attach(dlg, IDOK) || !report.Attach(dlg, IDC_REPORT))
        return false;
    // Stays disabled until BuildReport ends, since the collection blocks this thread for about a
    // second or more.
    closeButton.Enable(false);
    report.SetText("調査中...\r\n");
    return true;
}

bool QZDialogInfo::BuildReport()
{
    // Both collectors outlive a run only when it was complete, so later paints stop here.
    if (system && directX)
        return true;
    HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    bool ok = false;
    system = new (std::nothrow) NW32SYSTEM();
    directX = new (std::nothrow) NdxStateInfo();
    // The order matters: Collect fails without Init, and the sections below need the non-null Info
    // that Init provides.
    if (system && directX && system->Init() && system->Collect(true, true) && directX->Init() &&
        directX->Collect()) {
        report.Clear();
        SYSTEMTIME now;
        GetLocalTime(&now);
        char date[32] = {}, time[32] = {};
        // The quoted slashes are literal, so the locale's own date separator is not used. On
        // failure the text is made empty and the brackets stay.
        if (!GetDateFormatA(LOCALE_SYSTEM_DEFAULT, 0, &now, "yyyy'/'MM'/'dd", date, sizeof date))
            date[0] = 0;
        if (!GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, 0, &now, "HH':'mm':'ss", time, sizeof time))
            time[0] = 0;
        report.AppendFormat("[ %s %s ]\r\n\r\n", date, time);
        AppendSystem();
        AppendComponents();
        AppendDirectX();
        // A huge negative amount in both directions, to bring the view back to the start of the
        // text.
        report.LineScroll(INT_MIN + 1, INT_MIN + 1);
        ok = true;
    }
    // A half-built pair would pass the test at the top as a finished report.
    if (!ok)
        ReleaseCollectors();
    closeButton.Enable(true);
    SetCursor(old);
    return ok;
}

void QZDialogInfo::AppendSystem()
{
    const NW32SystemInfoType& s = *system->Info();
    report.SetText("【プラットフォーム】\r\n\r\n");
    report.AppendFormat("　ＯＳ\t\t: %s\r\n", s.osText.c_str());
    report.AppendFormat("　ブートモード\t: %s\r\n", BootModeText(s.bootMode));
    report.SetText("\r\n\r\n");

    report.SetText("【デスクトップ】\r\n\r\n");
    report.AppendFormat("　画面サイズ\t: %d x %d\r\n", s.screenWidth, s.screenHeight);
    report.AppendFormat("　ワークエリア\t: ( %d, %d ) - ( %d, %d )\r\n", static_cast<int>(s.workArea.left),
                        static_cast<int>(s.workArea.top), static_cast<int>(s.workArea.right),
                        static_cast<int>(s.workArea.bottom));
    report.SetText("\r\n\r\n");

    char memory[kMemorySizeTextSize];
    FormatMemorySize(memory, s.memoryTotal, s.memoryAvailable);
    report.SetText("【システム】\r\n\r\n");
    report.AppendFormat("　物理メモリ\t: %s\r\n", memory);
    report.AppendFormat("　マウスボタン数\t: %d\r\n", s.mouseButtons);
    report.SetText("\r\n\r\n");

    report.SetText("【ＣＰＵ】\r\n\r\n");
    report.AppendFormat("　クロックスピード\t: %s\r\n", FormatClock(s.cpuClock).c_str());
    report.AppendFormat("　ベンダー\t\t: %s\r\n", s.cpuVendor.c_str());
    report.AppendFormat("　タイプ\t\t: %d\r\n", s.cpuType);
    report.AppendFormat("　ファミリ\t\t: %d\r\n", s.cpuFamily);
    report.AppendFormat("　モデル\t\t: %d\r\n", s.cpuModel);
    report.AppendFormat("　ステッピング\t: %d\r\n", s.cpuStepping);
    report.SetText("\r\n\r\n");

    report.SetText("【ドライブ】\r\n\r\n");
    for (const NW32DriveType& d : s.drives)
        report.AppendFormat("　%s\t\t: %s\r\n", FullWidthDriveLetter(d.root.c_str()).c_str(), d.type.c_str());
    report.SetText("\r\n\r\n");

    report.SetText("【ディスプレイデバイス】\r\n\r\n");
    report.AppendFormat("　デバイス名\t: %s\r\n", s.displayName.c_str());
    report.AppendFormat("　デバイスファイル\t: %s\r\n", s.displayDriver.c_str());
    report.AppendFormat("　バージョン\t: %s\r\n", s.displayVersion.c_str());
    report.SetText("\r\n\r\n");
}

void QZDialogInfo::AppendComponents()
{
    std::string version;
    report.SetText("【Velmora】\r\n\r\n");
    GetWindowModuleVersionInfoString(version, dialog, NVK_FileVersion);
    report.AppendFormat("　Velmora.exe\t: %s\r\n", version.c_str());
    const std::string dir = ComponentDir();
    std::vector<std::string> names;
    // The pattern is the directory joined directly to "QZ*.DLL", so dir has to end with a
    // separator.
    FindFiles(names, (dir + "QZ*.DLL").c_str(), false, false);
    for (const std::string& name : names) {
        // Emptied so that a file without version information does not show the previous file's
        // number.
        version.clear();
        GetVersionInfoString(version, dir.c_str(), name.c_str(), NVK_FileVersion);
        report.AppendFormat("　%s\t: %s\r\n", name.c_str(), version.c_str());
    }
    report.SetText("\r\n\r\n");

    version.clear();
    report.SetText("【Intel(R) C++ Runtime】\r\n\r\n");
    GetVersionInfoString(version, nullptr, "libmmd.dll", NVK_FileVersion);
    report.AppendFormat("　libmmd.dll\t: %s\r\n", version.c_str());
    report.SetText("\r\n\r\n");
}

void QZDialogInfo::AppendDirectX()
{
    const NdxSIStateInfoType& dx = *directX->Info();
    report.SetText("【ＤｉｒｅｃｔＸ】\r\n\r\n");
    report.AppendFormat("　バージョン\t: %s\r\n", dx.versionText ? dx.versionText->c_str() : "UnKnown");
    report.SetText("\r\n\r\n");
    const NdxVideoCapsType* caps = dx.videoCaps;
    // Without the capabilities record the report ends after the version.
    if (!caps)
        return;
    report.SetText("【ＤｉｒｅｃｔＧｒａｐｈｉｃｓ】\r\n\r\n");
    if (caps->directDrawCreated) {
        // Same order as the memory kinds in NdxStateInfo::GetVideoCaps: all, local, non-local.
        // Each label is itself the format, with one %s for the memory text.
        static const char* const kLabels[3] = {"　　Video Mem\t: %s\r\n", "　　L Video Mem\t: %s\r\n",
                                               "　　NL Video Mem\t: %s\r\n"};
        report.SetText("　─── Succeeded Create Direct Draw 7\r\n");
        for (int i = 0; i < 3; ++i) {
            char memory[kMemorySizeTextSize];
            FormatMemorySize(memory, caps->totalMemory[i], caps->freeMemory[i]);
            report.AppendFormat(kLabels[i], memory);
        }
    } else {
        report.SetText("　─── Failed Create Direct Draw 7\r\n");
    }
    report.SetText("\r\n");
    if (caps->direct3DCaps) {
        report.SetText("　─── Succeeded Create Direct 3D 9\r\n");
        report.AppendFormat("　　Texure Stages\t: %d\r\n", static_cast<int>(caps->caps.MaxTextureBlendStages));
        report.AppendFormat("　　Max Texure Size\t: %d x %d\r\n", static_cast<int>(caps->caps.MaxTextureWidth),
                            static_cast<int>(caps->caps.MaxTextureHeight));
    } else {
        report.SetText("　─── Failed Create Direct 3D 9\r\n");
    }
    report.SetText("\r\n\r\n");
}

// Returns TRUE for handled messages and FALSE to leave them to the dialog manager, except in
// WM_INITDIALOG, where the result concerns the focus.
INT_PTR CALLBACK InfoDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        InitDialogFrame(dialog, false);
        if (!TheInfoDialog) {
            TheInfoDialog = new (std::nothrow) QZDialogInfo();
            if (!TheInfoDialog || !TheInfoDialog->Init(dialog)) {
                InitFailed(dialog);
                return TRUE;
            }
        }
        SetFocus(dialog);
        // FALSE keeps the focus set here; TRUE would let the dialog manager set it to its default
        // control.
        return FALSE;
    case WM_PAINT:
        if (!TheInfoDialog)
            return FALSE;
        // The first paint is left pending, so the waiting text is up before the slow part.
        if (TheInfoDialog->paintCount != 1) {
            // paintCount goes from 0 to 1 and stays there. No BeginPaint validates the window, so
            // Windows sends WM_PAINT again and that one reaches BuildReport.
            ++TheInfoDialog->paintCount;
            return TRUE;
        }
        // FALSE lets the default handling validate the window, which ends the repetition.
        if (TheInfoDialog->BuildReport())
            return FALSE;
        InitFailed(dialog);
        return TRUE;
    case WM_COMMAND:
        // Comparing all of wp works because a button click has notification code 0 in the upper
        // half; Esc arrives as IDCANCEL.
        if (wp == IDOK || wp == IDCANCEL) {
            if (TheInfoDialog) {
                TheInfoDialog->ReleaseCollectors();
                delete TheInfoDialog;
                TheInfoDialog = nullptr;
            }
            // 0 tells a normal close from the -1 of InitFailed.
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}
