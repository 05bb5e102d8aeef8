#pragma once

#include <windows.h>

class QZSystem;

// The launcher: a modeless dialog listing the registered games. When it is destroyed
// it posts WM_QUIT with 1 (run the selected game), 0 (leave) or -1 (it failed).
HWND CreateLauncher(HINSTANCE instance, QZSystem* system);

// The no-game dialog, modal; its result is the process's exit code.
int ShowNoGameDialog(HINSTANCE instance);
