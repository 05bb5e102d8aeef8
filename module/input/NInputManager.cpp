/*
 * Turns device states into the held, pressed and repeat flags of each bound action. Bind builds
 * the actions, OnMessage collects mouse events between updates, and Update samples the mouse and
 * then recomputes the actions. Pointers from GetAction stay valid across updates and further
 * binds, until Release frees the records.
 */
#include "module/input/NInputManager.h"

#include <new>

NInputManager::NInputManager(uint8_t repeatDelay, uint8_t repeatInterval)
    : repeatDelay(repeatDelay), repeatInterval(repeatInterval)
{
}

bool NInputManager::Bind(int action, uint32_t code)
{
    NInputBindingType binding;
    if (!ParseInputCode(code, binding))
        return false;
    try {
        auto found = actions.find(action);
        if (found != actions.end()) {
            for (const NInputBindingType& b : found->second->bindings)
                if (SameInput(b, binding))
                    return false;
            found->second->bindings.push_back(binding);
            return true;
        }
        // The record enters the map only once it has its binding, so running out of memory leaves
        // no half-made action.
        std::unique_ptr<NInputActionType> record(new NInputActionType);
        record->bindings.push_back(binding);
        actions.emplace(action, std::move(record));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool NInputManager::BindingActive(const NInputBindingType& b, const NInputSource& source) const
{
    switch (b.kind) {
    case InputKindKeyboard: return source.KeyDown(b.virtualKey);
    case InputKindMouse: return mouse.ButtonActive(b.mouseButton);
    default: break;
    }
    if (b.padIndex >= source.PadCount())
        return false;
    const NPadState* pad = source.PadState(b.padIndex);
    if (!pad)
        return false;
    // A zero threshold marks a button, and button 1 is stored at rgbButtons[0]. Otherwise the sign
    // of the threshold picks the axis direction, and a value equal to it does not count.
    if (b.threshold == 0)
        return pad->rgbButtons[b.stateIndex - kPadButtonStateBase - 1] != 0;
    const int32_t value = b.stateIndex == 0 ? pad->lX : pad->lY;
    return b.threshold < 0 ? value < b.threshold : value > b.threshold;
}

void NInputManager::UpdateAction(NInputActionType& action, const NInputSource& source) const
{
    action.flags[InputFlagHeld] = action.flags[InputFlagPressed] = action.flags[InputFlagRepeat] = 0;
    bool active = false;
    for (const NInputBindingType& b : action.bindings)
        if (BindingActive(b, source)) {
            active = true;
            break;
        }
    if (!active) {
        action.wasHeld = 0;
        action.repeatCounter = 0;
        return;
    }
    action.flags[InputFlagHeld] = 1;
    if (!action.wasHeld) {
        action.wasHeld = 1;
        action.flags[InputFlagPressed] = 1;
    }
    // With 24 and 4, a held action repeats on updates 1, 25, 30 and 35: the counter runs to 28,
    // then returns to 24, five updates a round.
    if (action.repeatCounter == 0 || action.repeatCounter == repeatDelay)
        action.flags[InputFlagRepeat] = 1;
    const int32_t next = action.repeatCounter + 1;
    action.repeatCounter = next > repeatDelay + repeatInterval ? repeatDelay : next;
}

void NInputManager::Update(const NInputSource& source)
{
    // The mouse goes first because mouse bindings read the state it takes over here.
    mouse.Update(source);
    for (auto& entry : actions)
        UpdateAction(*entry.second, source);
}

void NInputManager::ClearActions()
{
    for (auto& entry : actions) {
        NInputActionType& a = *entry.second;
        // Clearing wasHeld makes a key that is still down count as pressed on the next update.
        a.flags[0] = a.flags[1] = a.flags[2] = a.wasHeld = 0;
        a.repeatCounter = 0;
    }
}

int NInputManager::OnMessage(uint32_t msg, uintptr_t wParam)
{
    if (msg != kMsgActivate)
        return mouse.OnMessage(msg, wParam);
    ClearActions();
    return 1;
}

uint8_t* NInputManager::GetAction(int action)
{
    auto found = actions.find(action);
    return found == actions.end() ? nullptr : found->second->flags;
}

void NInputManager::Release()
{
    actions.clear();
    mouse.Init();
}
