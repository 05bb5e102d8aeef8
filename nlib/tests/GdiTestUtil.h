/*
 * Reads a GDI bitmap back as plain numbers, so that tests can compare whole pictures.
 */
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

// The pixels of a bitmap as 0x00RRGGBB, rows top-down; empty when GDI refuses.
inline std::vector<uint32_t> ReadBitmapPixels(HBITMAP bitmap, int width, int height)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height asks GDI for the top row first.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != height)
        return {};
    // GDI gives the fourth byte of such a pixel no meaning, so it must not affect a comparison.
    for (uint32_t& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}
