#pragma once

#include "module/input/InputTypes.h"
#include "module/input/NInputMouse.h"
#include "module/input/NInputSource.h"
#include "module/input/NPadCode.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// One bound action. The three flags come first and in this order: input states
// point at them as a triple.
struct NInputActionType {
    uint8_t flags[3] = {};  // indexed by InputFlagEnum
    std::vector<NInputBindingType> bindings;
    uint8_t wasHeld = 0;
    int32_t repeatCounter = 0;
};

// Maps device states to logical actions with key repeat. It owns no device: every
// update reads an NInputSource, which the device layer fills (or a test scripts).
class NInputManager {
public:
    NInputManager(uint8_t repeatDelay, uint8_t repeatInterval);
    // The configuration tool's build repeats on a fixed timer.
    NInputManager() : NInputManager(24, 4) {}
    virtual ~NInputManager() {}

    // False for a refused code, a code the action already has, or no memory.
    bool Bind(int action, uint32_t code);
    void Update(const NInputSource& source);
    // Activation clears every action so a key held across it is pressed afresh.
    int OnMessage(uint32_t msg, uintptr_t wParam);
    // The action's [held, pressed, repeat] triple; null when it was never bound.
    uint8_t* GetAction(int action);
    // Drops every action and binding and forgets the mouse events.
    virtual void Release();

    uint8_t RepeatDelay() const { return repeatDelay; }
    uint8_t RepeatInterval() const { return repeatInterval; }

private:
    bool BindingActive(const NInputBindingType& b, const NInputSource& source) const;
    void UpdateAction(NInputActionType& action, const NInputSource& source) const;
    void ClearActions();

    NInputMouse mouse;
    std::map<int, std::unique_ptr<NInputActionType>> actions;
    uint8_t repeatDelay;
    uint8_t repeatInterval;
};
