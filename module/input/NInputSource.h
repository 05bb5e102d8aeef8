#pragma once

#include <cstddef>
#include <cstdint>

// One pad's immediate state, laid out as the device layer's joystick state so a
// poll copies straight into it. Axes run -1000..+1000.
struct NPadState {
    int32_t lX, lY, lZ;
    int32_t lRx, lRy, lRz;
    int32_t rglSlider[2];
    uint32_t rgdwPOV[4];
    uint8_t rgbButtons[32];
};
static_assert(sizeof(NPadState) == 80, "pad state must match the joystick state");
static_assert(offsetof(NPadState, rgbButtons) == 48, "button b sits at byte 47 + b");

const int kMaxPads = 8;

// Virtual keys of the mouse buttons, read through KeyDown like any key.
const uint8_t kVkLButton = 0x01;
const uint8_t kVkRButton = 0x02;
const uint8_t kVkMButton = 0x04;

// What the device layer offers an update: the keyboard and mouse buttons one key
// at a time (so only bound keys are asked for), and the pads it holds.
class NInputSource {
public:
    virtual ~NInputSource() {}
    virtual bool KeyDown(uint8_t virtualKey) const = 0;
    virtual int PadCount() const = 0;                          // pads held, 0 without any
    virtual const NPadState* PadState(int index) const = 0;    // null when not held
};

// A source that is plain data: scripted states in tests, or a device layer that
// polls everything up front.
struct NInputSnapshot : NInputSource {
    uint8_t keys[256] = {};
    int padCount = 0;
    NPadState pads[kMaxPads] = {};

    bool KeyDown(uint8_t virtualKey) const override { return keys[virtualKey] != 0; }
    int PadCount() const override { return padCount; }
    const NPadState* PadState(int index) const override
    {
        return index >= 0 && index < padCount && index < kMaxPads ? &pads[index] : nullptr;
    }
};
