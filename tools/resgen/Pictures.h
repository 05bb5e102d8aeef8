#pragma once

#include "tools/resgen/ImageWrite.h"

#include <string>
#include <vector>

// The stand-in pictures of the host, the logo plug-in and the resource library.
// Every picture is a pure function of its arguments, so the generator's output is the
// same on every run and tests can rebuild any picture in memory.

constexpr int kLogoWidth = 272;
constexpr int kLogoHeight = 80;

// The maker's logo for the block fade: emblem and name on white, 256-colour palette.
IndexedImage MakeLogoPicture();

// "NOW LOADING" on white, 128 x 32, 256-colour palette.
IndexedImage MakeNowLoadingPicture();

// The launcher's picture for a game without one, 256 x 192.
RgbaImage MakeDefaultGamePicture();

// The about dialog's banner, 300 x 60.
RgbaImage MakeBannerPicture();

// The fourteen feature codes, in the launcher's order.
const std::vector<std::string>& FeatureCodes();

// A 32 x 32 icon with the code's letter and number on a colour of its group.
RgbaImage MakeFeatureIcon(const std::string& code);

// The host's icon at 16, 32 and 48 pixels.
std::vector<RgbaImage> MakeHostIcon();

// A pointing hand, 32 x 32, with its hot spot at the fingertip.
RgbaImage MakeLinkCursor(int* hotX, int* hotY);
