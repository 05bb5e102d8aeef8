#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// A font description that draws one line of text; the fields are CreateFontA's
// arguments and are set directly by the user.
class NDcFontTextClass {
public:
    NDcFontTextClass();
    virtual ~NDcFontTextClass();

    // Creates the font, draws text at (x, y) and deletes the font again. False for a
    // null device context or text, or when the font cannot be made or selected or the
    // text not drawn.
    bool DrawText(HDC dc, int x, int y, const char* text);

    std::string faceName;
    int32_t height;
    int32_t width;
    int32_t escapement;
    int32_t orientation;
    int32_t weight;
    uint8_t italic;
    uint8_t underline;
    uint8_t strikeOut;
    int32_t charSet;
    int32_t outPrecision;
    int32_t clipPrecision;
    int32_t quality;
    int32_t pitchAndFamily;
    COLORREF textColor;
    COLORREF backColor;
    bool transparent;
};
