#pragma once

#include <windows.h>

// What every host dialog does when it opens: centred in the work area, the host's
// icon, the input method off, and with setTitle the caption "Velmora Version " + the
// executable's FileVersion.
void InitDialogFrame(HWND dialog, bool setTitle);
