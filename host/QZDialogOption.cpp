/*
 * Lets the user edit the timing, information and exit settings kept in the shared settings object.
 * OptionDialogProc creates one QZDialogOption per opening, whose Init copies the stored values
 * into the controls. OK calls Save, which copies them back and writes them out, while Cancel drops
 * the edits. Both ways out end in CloseOption, which deletes the object and closes the dialog.
 */
#include "host/QZDialogOption.h"

#include "host/DialogFrame.h"
#include "host/QZSystem.h"
#include "host/res/resource.h"
#include "nlib/NIniCtrl2.h"

#include <new>

namespace {

QZDialogOption* TheOptionDialog = nullptr;

// Clearing the pointer matters for the next opening, because WM_INITDIALOG creates and initialises
// an object only when none exists.
void CloseOption(HWND dialog, INT_PTR result)
{
    delete TheOptionDialog;
    TheOptionDialog = nullptr;
    EndDialog(dialog, result);
}

}  // namespace

QZDialogOption::QZDialogOption(QZSystem* sys) : system(sys) {}

QZDialogOption::~QZDialogOption() {}

// Each stored value is applied only if GetInt finds it, so a missing one leaves its control as it
// was. Without a settings object nothing is attached and the result is false.
bool QZDialogOption::Init(HWND dialog)
{
    NIniCtrl2* ini = system ? system->Settings() : nullptr;
    if (!ini)
        return false;
    int value = 0;

    showInfo.Attach(dialog, IDC_SHOW_INFO);
    if (ini->GetInt(value, "Plugin", "ShowInfo"))
        showInfo.SetCheck(value != 0);

    mode.SetDialog(dialog);
    mode.Add(IDC_SYNC_RENDER);
    mode.Add(IDC_SYNC_UPDATE);
    if (ini->GetInt(value, "Plugin", "SyncRender"))
        mode.Select(value != 0 ? IDC_SYNC_RENDER : IDC_SYNC_UPDATE);

    divisor.edit.Attach(dialog, IDC_DIVISOR);
    divisor.edit.Clear();
    divisor.spin.Attach(dialog, IDC_DIVISOR_SPIN);
    // Limits the divisor offered by the spin control to 2 through 5.
    divisor.spin.SetRange(2, 5);
    if (ini->GetInt(value, "Plugin", "SyncStart"))
        divisor.spin.SetPos(value);
    divisor.label.Attach(dialog, IDC_DIVISOR_LABEL);
    divisor.tail.Attach(dialog, IDC_DIVISOR_TAIL);

    useQpc.Attach(dialog, IDC_USE_QPC);
    if (ini->GetInt(value, "Plugin", "UseQpc"))
        useQpc.SetCheck(value != 0);

    confirmExit.Attach(dialog, IDC_CHECK_EXIT);
    if (ini->GetInt(value, "System", "CheckExit"))
        confirmExit.SetCheck(value != 0);

    // Follows the radio button really selected, so the divisor starts disabled when no mode was
    // chosen.
    UpdateEnables(mode.GetSelected());
    return true;
}

// Reads every control back, including a disabled divisor, so its value is kept while the other
// mode is in use. The result is that of the final write.
bool QZDialogOption::Save()
{
    NIniCtrl2* ini = system ? system->Settings() : nullptr;
    if (!ini)
        return false;
    ini->SetInt("Plugin", "ShowInfo", showInfo.IsChecked() ? 1 : 0);
    ini->SetInt("Plugin", "SyncRender", mode.GetSelected() == IDC_SYNC_RENDER ? 1 : 0);
    // The cast keeps the low 16 bits of the position as a signed number.
    ini->SetInt("Plugin", "SyncStart", static_cast<short>(divisor.spin.GetPos()));
    ini->SetInt("Plugin", "UseQpc", useQpc.IsChecked() ? 1 : 0);
    ini->SetInt("System", "CheckExit", confirmExit.IsChecked() ? 1 : 0);
    return ini->Save();
}

// The divisor applies only in the IDC_SYNC_UPDATE mode, so its four controls are enabled for that
// id and disabled for any other.
void QZDialogOption::UpdateEnables(int radioId)
{
    const bool enable = radioId == IDC_SYNC_UPDATE;
    divisor.edit.Enable(enable);
    divisor.spin.Enable(enable);
    divisor.label.Enable(enable);
    divisor.tail.Enable(enable);
}

INT_PTR CALLBACK OptionDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        InitDialogFrame(dialog, false);
        if (!TheOptionDialog) {
            TheOptionDialog = new (std::nothrow) QZDialogOption(TheSystem);
            if (!TheOptionDialog || !TheOptionDialog->Init(dialog)) {
                MessageBoxA(dialog, "初期化に失敗しました", "初期化エラー", MB_ICONERROR);
                CloseOption(dialog, -1);
                return TRUE;
            }
        }
        SetFocus(dialog);
        return FALSE;
    case WM_COMMAND:
        // The whole of wp is compared, not just the low word, so a case matches only when the high
        // word is zero, as it is for BN_CLICKED. Other notifications from the same controls are
        // ignored.
        switch (wp) {
        case IDOK:
            // A failed write is told, and the dialog stays for another try or Cancel.
            if (TheOptionDialog && !TheOptionDialog->Save()) {
                MessageBoxA(dialog, "設定を保存できませんでした。", "保存エラー", MB_ICONERROR);
                return TRUE;
            }
            CloseOption(dialog, 0);
            return TRUE;
        case IDCANCEL:
            CloseOption(dialog, 0);
            return TRUE;
        case IDC_SYNC_RENDER:
        case IDC_SYNC_UPDATE:
            if (TheOptionDialog)
                TheOptionDialog->UpdateEnables(static_cast<int>(wp));
            return FALSE;
        case IDC_USE_QPC:
            // Asks only when the box has just been ticked, and No takes the tick away again.
            // CheckDlgButton sends no click notification, so this does not ask twice.
            if (IsDlgButtonChecked(dialog, IDC_USE_QPC) == BST_CHECKED &&
                MessageBoxA(dialog,
                            "より高精度な処理周期を保証できますが、\n"
                            "動的にクロックを変更する、またはしているＣＰＵの場合、\n"
                            "ゲームが正常に動作しません。\n\nよろしいですか？",
                            "確認", MB_ICONWARNING | MB_YESNO) == IDNO)
                CheckDlgButton(dialog, IDC_USE_QPC, BST_UNCHECKED);
            return FALSE;
        }
        return FALSE;
    }
    return FALSE;
}
