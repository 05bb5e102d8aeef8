#pragma once

#include <string>

// Decisions of the host's start-up and game runs that need no window.

// The decimal integer at the start of text, as atoi reads it ("1, 0, 0, 0" gives 1,
// empty or non-numeric text gives 0), clamped to the int range. At most maxChars
// characters are read when maxChars is not negative.
int LeadingInt(const char* text, int maxChars = -1);

// Frame rate from a module's PrivateBuild text: values below 1 become 60.
int FrameRateFromPrivateBuild(const char* privateBuild);

// A module runs only when its interface version does not exceed the host's.
bool ModuleVersionAccepted(const char* hostVersionText, const char* productVersion);

// The window title: every "\r\n" of the product name becomes one blank.
std::string BaseTitleFromProductName(const char* productName);

// Safe-mode start: true when start-up continues (not in safe mode, or the user said yes).
bool ContinueAfterSafeModeCheck(int cleanBootMetric, bool userSaysYes);

// Of two modules of one name, the newer replaces the registered one only when its
// FileVersion text compares greater byte by byte.
bool FileVersionReplaces(const std::string& newer, const std::string& registered);

// A module file: a name of at least four characters ending in ".qzd" in any ASCII case.
bool IsModuleFileName(const char* name);

// A manual file: a name ending in ".chm" in any ASCII case.
bool IsManualFileName(const char* name);

// The registry name of a module file: its name without the last four characters.
std::string GameNameOf(const char* moduleFileName);
