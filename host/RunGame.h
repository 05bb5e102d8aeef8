#pragma once

#include <windows.h>

class QZSystem;

// Shows the start-up logo while the plug-in folder is scanned.
bool RunLogo(HINSTANCE instance, QZSystem* system);

// Runs the selected game once; true when its window ran.
bool RunGame(HINSTANCE instance);
