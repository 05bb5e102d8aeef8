/*
 * Splits a packed input code into a binding and compares two bindings. The key byte is tried
 * first, then the mouse byte, and the rest is read as a pad code, so the lower field wins when
 * several are set: 0x025A is key 0x5A, not mouse button 2.
 */
#include "module/input/NPadCode.h"

bool ParseInputCode(uint32_t code, NInputBindingType& out)
{
    NInputBindingType b = {};
    const uint32_t key = code & 0xFF;
    const uint32_t mouse = (code >> 8) & 0xFF;
    const uint32_t button = (code >> 16) & 0xFF;
    const uint32_t direction = (code >> 24) & 0x0F;
    if (key) {
        b.kind = InputKindKeyboard;
        b.virtualKey = static_cast<uint8_t>(key);
    } else if (mouse) {
        b.kind = InputKindMouse;
        b.mouseButton = static_cast<uint8_t>(mouse);
    } else {
        b.kind = InputKindPad;
        b.padIndex = static_cast<int32_t>(code >> 28);
        // A button wins over a direction: 0x11010000 is pad 1, button 1, stateIndex 48. Without a
        // button, 0x3000000 is pad 0, x axis, threshold -100.
        if (button) {
            if (button > kPadButtons)
                return false;
            b.stateIndex = kPadButtonStateBase + static_cast<int32_t>(button);
        } else {
            switch (direction) {
            case PadDirUp: b.stateIndex = 1; b.threshold = -kPadAxisThreshold; break;
            case PadDirDown: b.stateIndex = 1; b.threshold = kPadAxisThreshold; break;
            case PadDirLeft: b.stateIndex = 0; b.threshold = -kPadAxisThreshold; break;
            case PadDirRight: b.stateIndex = 0; b.threshold = kPadAxisThreshold; break;
            default: return false;
            }
        }
    }
    out = b;
    return true;
}

bool SameInput(const NInputBindingType& a, const NInputBindingType& b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case InputKindKeyboard: return a.virtualKey == b.virtualKey;
    case InputKindMouse: return a.mouseButton == b.mouseButton;
    default:
        // The threshold tells left from right, which share an axis.
        return a.padIndex == b.padIndex && a.stateIndex == b.stateIndex && a.threshold == b.threshold;
    }
}
