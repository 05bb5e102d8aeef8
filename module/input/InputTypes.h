#pragma once

// The logical actions that scenes and actors read, whatever device produced them.
enum InputActionEnum {
    InputActionOk = 0,
    InputActionCancel,
    InputActionUp,
    InputActionDown,
    InputActionLeft,
    InputActionRight,
    InputActionPunch,
    InputActionKick,
    InputActionSkill,
    InputActionJump,
    InputActionCrouch,
    InputActionStepLeft,
    InputActionStepRight,
    InputActionPause,
    InputActionSkipText,
};

const int kInputActionCount = 15;

// Index of a flag within an action's triple.
enum InputFlagEnum { InputFlagHeld = 0, InputFlagPressed = 1, InputFlagRepeat = 2 };
