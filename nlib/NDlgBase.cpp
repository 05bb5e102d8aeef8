/*
 * Looks up a control's window from its dialog and id at each call instead of storing the handle,
 * so the operations test what GetHwnd returns and do nothing on null.
 */
#include "nlib/NDlgBase.h"

#include "nlib/NException.h"

NDLGBASE::NDLGBASE() : dialog(nullptr), id(-1) {}

NDLGBASE::~NDLGBASE() {}

bool NDLGBASE::Attach(HWND dlg, int controlId)
{
    if (!dlg)
        return false;
    dialog = dlg;
    id = controlId;
    return true;
}

HWND NDLGBASE::GetHwnd() const
{
    try {
        // The throw ends in the handler below, which turns it into a null result.
        if (!IsValid())
            throw new NException<HWND>(nullptr);
        return GetDlgItem(dialog, id);
    } catch (NException<HWND>* e) {
        HWND h = e->value;
        delete e;
        return h;
    }
}

bool NDLGBASE::Enable(bool enable)
{
    HWND h = GetHwnd();
    if (!h)
        return false;
    EnableWindow(h, enable ? TRUE : FALSE);
    return true;
}

bool NDLGBASE::Show(bool show)
{
    HWND h = GetHwnd();
    if (!h)
        return false;
    ShowWindow(h, show ? SW_SHOW : SW_HIDE);
    return true;
}

void NDLGBASE3::SetText(const char* text)
{
    HWND h = GetHwnd();
    if (h && text)
        SetWindowTextA(h, text);
}
