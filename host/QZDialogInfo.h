#pragma once

#include "nlib/NDlgControls.h"

#include <windows.h>

class NW32SYSTEM;
class NdxStateInfo;

// The system-information report: built once, after the dialog has shown its
// waiting text, into a read-only edit.
class QZDialogInfo {
public:
    QZDialogInfo();
    virtual ~QZDialogInfo();
    bool Init(HWND dialog);
    bool BuildReport();
    void ReleaseCollectors();

    // Counts paints; the report starts at the second.
    int paintCount;

private:
    QZDialogInfo(const QZDialogInfo&) = delete;
    QZDialogInfo& operator=(const QZDialogInfo&) = delete;

    void AppendSystem();
    void AppendComponents();
    void AppendDirectX();

    HWND dialog;
    NW32SYSTEM* system;
    NdxStateInfo* directX;
    NDLGBUTTON closeButton;
    NDLGEDIT report;
};

INT_PTR CALLBACK InfoDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
