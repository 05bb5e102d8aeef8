#pragma once

#include <cstdint>

// Input codes as bindings take them: a keyboard virtual key in bits 0-7, else a
// mouse button in bits 8-15, else an NPadCode (pad in bits 28-31, button in
// bits 16-23 or direction in bits 24-27).
typedef uint32_t NPadCode;

enum InputKindEnum { InputKindKeyboard = 0, InputKindMouse = 1, InputKindPad = 2 };

enum PadDirectionEnum { PadDirUp = 1, PadDirDown = 2, PadDirLeft = 3, PadDirRight = 4 };

const int kPadButtons = 32;
const int kPadButtonStateBase = 47;  // button b lies at byte 47 + b of the pad state
const int32_t kPadAxisThreshold = 100;

struct NInputBindingType {
    uint32_t kind;
    int32_t padIndex;
    int32_t stateIndex;  // button: byte offset into the pad state; direction: 0 x, 1 y
    int32_t threshold;   // 0 for a button, -100 or +100 for a direction
    uint8_t virtualKey;
    uint8_t mouseButton;
};

inline NPadCode MakePadButton(int pad, int button)
{
    return (static_cast<uint32_t>(pad) << 28) | (static_cast<uint32_t>(button) << 16);
}

inline NPadCode MakePadDirection(int pad, int direction)
{
    return (static_cast<uint32_t>(pad) << 28) | (static_cast<uint32_t>(direction) << 24);
}

// False for a pad code with neither a button 1..32 nor a direction 1..4: such a
// binding would read bytes of the pad state that are no button.
bool ParseInputCode(uint32_t code, NInputBindingType& out);

// Both name the same control.
bool SameInput(const NInputBindingType& a, const NInputBindingType& b);
