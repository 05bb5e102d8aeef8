#pragma once

#include "module/input/NInputSource.h"

#include <cstdint>

// Window messages the input manager handles; their values are fixed by the platform.
const uint32_t kMsgActivate = 0x0006;
const uint32_t kMsgLButtonDblClk = 0x0203;
const uint32_t kMsgRButtonDblClk = 0x0206;
const uint32_t kMsgMButtonDblClk = 0x0209;
const uint32_t kMsgMouseWheel = 0x020A;

// Events that arrive as messages between two updates.
struct NMouseLatches {
    uint8_t leftDouble, rightDouble, middleDouble, wheelForward, wheelBackward;
    void Clear() { leftDouble = rightDouble = middleDouble = wheelForward = wheelBackward = 0; }
};

// What mouse bindings test during one update.
struct NMouseState {
    uint8_t leftDouble, rightDouble, middleDouble, wheelForward, wheelBackward;
    uint8_t left, right, middle;
    void Clear() { leftDouble = rightDouble = middleDouble = wheelForward = wheelBackward = left = right = middle = 0; }
};

class NInputMouse {
public:
    NInputMouse() { Init(); }

    void Init();
    // 1 for the double-click and wheel messages, which are latched; 0 for the rest.
    int OnMessage(uint32_t msg, uintptr_t wParam);
    // A latched event is reported in exactly one update, the first after it arrived.
    void Update(const NInputSource& source);
    // Mouse button number 1..8 of a binding; any other number is never active.
    bool ButtonActive(int number) const;

    const NMouseState& State() const { return state; }

private:
    NMouseLatches latches;
    NMouseState state;
};
