/*
 * Keeps mouse events that arrive as window messages until the next update and joins them with the
 * sampled buttons. OnMessage sets latches, Update moves them into state, and ButtonActive answers
 * from state. A double click or wheel turn therefore lasts for one update, and repeats of it
 * between two updates count once.
 */
#include "module/input/NInputMouse.h"

void NInputMouse::Init()
{
    latches.Clear();
    state.Clear();
}

int NInputMouse::OnMessage(uint32_t msg, uintptr_t wParam)
{
    switch (msg) {
    case kMsgLButtonDblClk: latches.leftDouble = 1; return 1;
    case kMsgRButtonDblClk: latches.rightDouble = 1; return 1;
    case kMsgMButtonDblClk: latches.middleDouble = 1; return 1;
    // A rotation of 120 arrives as 0x00780000, positive; -120 arrives as 0xFF880000, negative.
    case kMsgMouseWheel:
        // The rotation is the signed high word, so the sign of the whole word tells it.
        if (static_cast<int32_t>(static_cast<uint32_t>(wParam)) > 0)
            latches.wheelForward = 1;
        else
            latches.wheelBackward = 1;
        return 1;
    default: return 0;
    }
}

void NInputMouse::Update(const NInputSource& source)
{
    state.Clear();
    state.leftDouble = latches.leftDouble;
    state.rightDouble = latches.rightDouble;
    state.middleDouble = latches.middleDouble;
    state.wheelForward = latches.wheelForward;
    state.wheelBackward = latches.wheelBackward;
    state.left = source.KeyDown(kVkLButton);
    state.right = source.KeyDown(kVkRButton);
    state.middle = source.KeyDown(kVkMButton);
    // Without this an event would stay active on every later update.
    latches.Clear();
}

bool NInputMouse::ButtonActive(int number) const
{
    switch (number) {
    case 1: return state.left;
    case 2: return state.leftDouble;
    case 3: return state.right;
    case 4: return state.rightDouble;
    case 5: return state.middle;
    case 6: return state.middleDouble;
    case 7: return state.wheelForward;
    case 8: return state.wheelBackward;
    default: return false;
    }
}
