/*
 * Draws a line of text with a GDI font that lives only for the duration of the call. The public
 * fields describe the font, and DrawText builds it from them anew each time, so a changed field
 * takes effect at the next draw.
 */
#include "nlib/NDcFontText.h"

#include <cstring>

NDcFontTextClass::NDcFontTextClass()
    : faceName("ＭＳ Ｐゴシック"),
      height(0),
      width(0),
      escapement(0),
      orientation(0),
      weight(0),
      italic(0),
      underline(0),
      strikeOut(0),
      charSet(SHIFTJIS_CHARSET),
      outPrecision(OUT_DEFAULT_PRECIS),
      clipPrecision(CLIP_DEFAULT_PRECIS),
      quality(PROOF_QUALITY),
      pitchAndFamily(FF_MODERN | DEFAULT_PITCH),
      textColor(RGB(0, 0, 0)),
      backColor(RGB(255, 255, 255)),
      transparent(true)
{
}

NDcFontTextClass::~NDcFontTextClass() {}

bool NDcFontTextClass::DrawText(HDC dc, int x, int y, const char* text)
{
    if (!dc || !text)
        return false;
    HFONT font = CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                             static_cast<DWORD>(charSet), static_cast<DWORD>(outPrecision),
                             static_cast<DWORD>(clipPrecision), static_cast<DWORD>(quality),
                             static_cast<DWORD>(pitchAndFamily), faceName.c_str());
    if (!font)
        return false;
    HGDIOBJ old = SelectObject(dc, font);
    // The font was not selected, so it can be deleted without putting anything back.
    if (!old || old == HGDI_ERROR) {
        DeleteObject(font);
        return false;
    }
    // After a failure the && chain skips the remaining calls but still reaches the cleanup below.
    bool drawn = SetTextColor(dc, textColor) != CLR_INVALID;
    if (transparent)
        drawn = drawn && SetBkMode(dc, TRANSPARENT) != 0;
    else
        drawn = drawn && SetBkMode(dc, OPAQUE) != 0 && SetBkColor(dc, backColor) != CLR_INVALID;
    drawn = drawn && TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text))) != FALSE;
    // The old font goes back first, since a font must not be deleted while selected. Colours and
    // background mode stay changed in dc.
    SelectObject(dc, old);
    DeleteObject(font);
    return drawn;
}
