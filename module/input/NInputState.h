#pragma once

#include "module/input/InputTypes.h"

#include <cstdint>

class NInputManager;

// The 15 action triples that scenes and actors read: borrowed from a manager (the
// live input), or owned and written by an actor that drives itself.
class NInputState {
public:
    NInputState();
    virtual ~NInputState();
    NInputState(const NInputState&) = delete;
    NInputState& operator=(const NInputState&) = delete;

    // Null source: 15 zeroed triples of its own. False without memory; the table is
    // then empty.
    bool Attach(NInputManager* source);

    // Null for an action the source manager does not know.
    uint8_t* operator[](int action) const
    {
        return action >= 0 && action < kInputActionCount ? entries[action] : nullptr;
    }
    bool Borrowed() const { return borrowed != 0; }

private:
    void FreeOwned();

    uint8_t* entries[kInputActionCount];
    uint8_t borrowed;
};
