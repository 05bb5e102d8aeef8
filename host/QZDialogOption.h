#pragma once

#include "nlib/NDlgControls.h"

#include <windows.h>

class QZSystem;

// The render divisor and its two labels, enabled together.
struct SkipDivisorControls {
    NDLGEDIT edit;
    NDLGSPIN spin;
    NDLGSTATIC label;
    NDLGSTATIC tail;
};

// The settings dialog over "config.ini"; only OK writes the file.
class QZDialogOption {
public:
    explicit QZDialogOption(QZSystem* system);
    virtual ~QZDialogOption();
    bool Init(HWND dialog);
    bool Save();
    void UpdateEnables(int radioId);

private:
    QZDialogOption(const QZDialogOption&) = delete;
    QZDialogOption& operator=(const QZDialogOption&) = delete;

    QZSystem* system;
    SkipDivisorControls divisor;
    NDLGCHECK showInfo;
    NDLGCHECK useQpc;
    NDLGCHECK confirmExit;
    NDLGRADIO mode;
};

INT_PTR CALLBACK OptionDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
