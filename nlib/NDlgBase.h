#pragma once

#include <windows.h>

// One wrapper object per dialog control: it knows its dialog and its control id,
// never owns the control, and does nothing while detached.
class NDLGBASE {
public:
    NDLGBASE();
    virtual ~NDLGBASE();
    virtual bool IsValid() const = 0;
    virtual bool Attach(HWND dialog, int id);

    HWND GetHwnd() const;
    bool Enable(bool enable);
    bool Show(bool show);
    HWND GetDialog() const { return dialog; }
    int GetId() const { return id; }

protected:
    bool IsAttached() const { return dialog != nullptr && id >= 0; }

    HWND dialog;
    int id;

private:
    NDLGBASE(const NDLGBASE&) = delete;
    NDLGBASE& operator=(const NDLGBASE&) = delete;
};

class NDLGBASE2 : public NDLGBASE {
public:
    bool IsValid() const override { return IsAttached(); }
};

// Controls with a text.
class NDLGBASE3 : public NDLGBASE2 {
public:
    virtual void SetText(const char* text);
};
