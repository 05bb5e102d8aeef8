#pragma once

#include "logo/NBlockFadeState.h"

#include <windows.h>

// The logo plug-in's one object: draws the block fade of bitmap 101 into a back
// buffer of the window's client size and copies it to the window on every render.
class NBlockFadeLogo {
public:
    explicit NBlockFadeLogo(HINSTANCE instance);
    virtual ~NBlockFadeLogo();

    bool Init(HWND window);
    bool FrameMove() { return state.FrameMove(); }
    bool Render();
    // Deletes the bitmaps, empties the slots and zeroes the order.
    void Release();

    void Shuffle() { state.Shuffle(); }
    void Refill(int count) { state.Refill(count); }

    const NBlockFadeState& State() const { return state; }

private:
    NBlockFadeLogo(const NBlockFadeLogo&) = delete;
    NBlockFadeLogo& operator=(const NBlockFadeLogo&) = delete;

    bool CreateBuffers();

    NBlockFadeState state;
    HWND window;
    HINSTANCE instance;
    RECT client;
    HBITMAP logo;
    HBITMAP white;
    HBITMAP backBuffer;
};
