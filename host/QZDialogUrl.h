#pragma once

#include "nlib/NDCBitmap.h"
#include "nlib/NDlgControls.h"

#include <windows.h>

class NDLLFILE;

// A dialog whose static control becomes a clickable link to the maker's web address.
// The resource library stays loaded while the dialog is open: the link cursor is one
// of its resources.
class QZDialogUrlBase {
public:
    explicit QZDialogUrlBase(HWND dialog);
    virtual ~QZDialogUrlBase();
    virtual bool Init(int linkId);
    virtual void Release();

protected:
    // The resource library beside the executable; null when it cannot be loaded.
    HMODULE ResourceLibrary();

    HWND linkStatic;
    HWND dialog;
    NDLLFILE* resources;
};

class QZDialogAbout : public QZDialogUrlBase {
public:
    explicit QZDialogAbout(HWND dialog);
    ~QZDialogAbout() override;
    bool Init(int linkId) override;
    void Release() override;

private:
    HWND bannerWindow;
    NDCBITMAP bannerBitmap;
    NDLGIMAGE banner;
};

class QZDialogEmpty : public QZDialogUrlBase {
public:
    explicit QZDialogEmpty(HWND dialog) : QZDialogUrlBase(dialog) {}
};

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK EmptyDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
