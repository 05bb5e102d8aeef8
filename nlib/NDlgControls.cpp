/*
 * Drives standard dialog controls through window messages, reading positions, checks and
 * selections back from the control when asked. The list also keeps a copy of its item texts, which
 * must match the box index for index. The radio group has no single control: it takes SetDialog,
 * then Add for each button, and works on the stored ids.
 */
#include "nlib/NDlgControls.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

bool NDLGCHECK::SetCheck(bool checked)
{
    if (!IsValid())
        return false;
    return CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED) != FALSE;
}

bool NDLGCHECK::IsChecked() const
{
    if (!IsValid())
        return false;
    // The third state, BST_INDETERMINATE, is not 0 either and so counts as checked.
    return IsDlgButtonChecked(dialog, id) != 0;
}

void NDLGEDIT::SetText(const char* text)
{
    HWND h = GetHwnd();
    // A selected range is overwritten by the new text. FALSE means the insertion cannot be undone
    // by the user.
    if (h && text)
        SendMessageA(h, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

void NDLGEDIT::Clear()
{
    SetDlgItemTextA(dialog, id, "");
}

void NDLGEDIT::AppendFormat(const char* format, ...)
{
    if (!format)
        return;
    char buf[1024];
    va_list args;
    va_start(args, format);
    // Some C runtimes answer -1 without a terminator when the text is cut.
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    buf[sizeof buf - 1] = 0;
    SetText(buf);
}

bool NDLGEDIT::SetSel(int start, int end)
{
    HWND h = GetHwnd();
    if (!h)
        return false;
    // The edit control gives -1 a meaning: 0 and -1 select the whole text, and a start of -1
    // removes the selection.
    SendMessageA(h, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    return true;
}

int NDLGEDIT::GetLineCount() const
{
    HWND h = GetHwnd();
    // An empty edit control still reports 1 line, so 0 means there is no control.
    return h ? static_cast<int>(SendMessageA(h, EM_GETLINECOUNT, 0, 0)) : 0;
}

bool NDLGEDIT::LineScroll(int columns, int lines)
{
    HWND h = GetHwnd();
    if (!h)
        return false;
    return SendMessageA(h, EM_LINESCROLL, static_cast<WPARAM>(columns), static_cast<LPARAM>(lines)) != 0;
}

bool NDLGIMAGE::SetBitmap(HBITMAP bitmap)
{
    HWND h = GetHwnd();
    if (!h || !bitmap)
        return false;
    SendMessageA(h, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    return true;
}

bool NDLGIMAGE::SetIcon(HICON icon)
{
    HWND h = GetHwnd();
    if (!h || !icon)
        return false;
    SendMessageA(h, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    return true;
}

NDLGLIST::~NDLGLIST()
{
    Clear();
}

void NDLGLIST::Clear()
{
    if (!IsValid())
        return;
    // The copy and the box are emptied together; the copy goes even when the control's window no
    // longer exists.
    texts.clear();
    if (HWND h = GetHwnd())
        SendMessageA(h, LB_RESETCONTENT, 0, 0);
}

bool NDLGLIST::AddString(const char* text)
{
    HWND h = GetHwnd();
    if (!h || !text)
        return false;
    // LB_INSERTSTRING with -1 appends even in a sorted list box, which keeps box indexes equal to
    // those in texts. The copy is extended only after the box has accepted the item.
    const LRESULT r = SendMessageA(h, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    if (r == LB_ERR || r == LB_ERRSPACE)
        return false;
    texts.push_back(text);
    return true;
}

bool NDLGLIST::AddString(const std::string& text)
{
    return AddString(text.c_str());
}

bool NDLGLIST::SelectString(const char* text)
{
    HWND h = GetHwnd();
    if (!h || !text)
        return false;
    // The search starts after item 0 and wraps round, so item 0 is tried last: with "abc" and
    // "abd", "ab" selects "abd".
    return SendMessageA(h, LB_SELECTSTRING, 0, reinterpret_cast<LPARAM>(text)) != LB_ERR;
}

bool NDLGLIST::SelectExact(const char* text)
{
    HWND h = GetHwnd();
    if (!h || !text)
        return false;
    // Among equal texts the first one added is selected.
    auto it = std::find(texts.begin(), texts.end(), std::string(text));
    if (it == texts.end())
        return false;
    return SendMessageA(h, LB_SETCURSEL, static_cast<WPARAM>(it - texts.begin()), 0) != LB_ERR;
}

int NDLGLIST::GetSelection() const
{
    HWND h = GetHwnd();
    if (!h)
        return -1;
    const LRESULT r = SendMessageA(h, LB_GETCURSEL, 0, 0);
    return r == LB_ERR ? -1 : static_cast<int>(r);
}

const char* NDLGLIST::GetItemText(int index) const
{
    // The range check also takes the -1 of GetSelection, which gives "". A returned item pointer
    // holds only until the list is next changed.
    if (index < 0 || index >= static_cast<int>(texts.size()))
        return "";
    return texts[static_cast<size_t>(index)].c_str();
}

bool NDLGSPIN::Attach(HWND dlg, int controlId)
{
    if (!NDLGBASE2::Attach(dlg, controlId))
        return false;
    // 5 lies within 0 to 10, so the range set next does not move it. Both results are dropped:
    // Attach gives true even if the dialog has no such control.
    SetPos(5);
    SetRange(0, 10);
    return true;
}

bool NDLGSPIN::SetPos(int pos)
{
    HWND h = GetHwnd();
    if (!h)
        return false;
    // Only the low 16 bits travel: -1 goes out as 0xFFFF, which the control reads as -1 again.
    SendMessageA(h, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(pos & 0xFFFF), 0));
    return true;
}

bool NDLGSPIN::SetRange(short lower, short upper)
{
    HWND h = GetHwnd();
    if (!h || !(lower < upper))
        return false;
    // The message wants the upper limit in the low word and the lower limit in the high word.
    SendMessageA(h, UDM_SETRANGE, 0, MAKELPARAM(upper, lower));
    return true;
}

int NDLGSPIN::GetPos() const
{
    HWND h = GetHwnd();
    if (!h)
        return 0;
    // The position is the low word; the cast to short restores the sign, so 0xFFFF gives -1.
    return static_cast<short>(LOWORD(SendMessageA(h, UDM_GETPOS, 0, 0)));
}

NDLGRADIO::~NDLGRADIO() {}

bool NDLGRADIO::IsValid() const
{
    return dialog != nullptr && !ids.empty();
}

bool NDLGRADIO::SetDialog(HWND dlg)
{
    if (!dlg)
        return false;
    // Ids already added are kept and now refer to buttons of this dialog.
    dialog = dlg;
    return true;
}

bool NDLGRADIO::Add(int buttonId)
{
    if (!dialog || buttonId < 0 || Contains(buttonId))
        return false;
    ids.push_back(buttonId);
    CheckDlgButton(dialog, buttonId, BST_UNCHECKED);
    return true;
}

bool NDLGRADIO::Contains(int buttonId) const
{
    return std::find(ids.begin(), ids.end(), buttonId) != ids.end();
}

bool NDLGRADIO::Select(int buttonId)
{
    if (!IsValid() || !Contains(buttonId))
        return false;
    // Every button is written, so whichever was checked before, only buttonId stays checked.
    for (int b : ids)
        CheckDlgButton(dialog, b, b == buttonId ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

int NDLGRADIO::GetSelected() const
{
    if (!IsValid())
        return -1;
    for (int b : ids)
        if (IsDlgButtonChecked(dialog, b) == BST_CHECKED)
            return b;
    return -1;
}
