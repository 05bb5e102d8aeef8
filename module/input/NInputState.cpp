/*
 * Fills a table of action pointers either from a manager or with zeroed triples allocated here.
 * One borrowed flag covers the whole table and decides whether FreeOwned deletes the triples or
 * just forgets them.
 */
#include "module/input/NInputState.h"

#include "module/input/NInputManager.h"

#include <new>

NInputState::NInputState() : entries(), borrowed(0) {}

NInputState::~NInputState()
{
    FreeOwned();
}

void NInputState::FreeOwned()
{
    for (uint8_t*& e : entries) {
        if (!borrowed)
            delete[] e;
        e = nullptr;
    }
    borrowed = 0;
}

bool NInputState::Attach(NInputManager* source)
{
    FreeOwned();
    if (source) {
        for (int i = 0; i < kInputActionCount; ++i)
            entries[i] = source->GetAction(i);
        borrowed = 1;
        return true;
    }
    for (uint8_t*& e : entries) {
        e = new (std::nothrow) uint8_t[3]();
        // Entries not reached yet are still null, so the partial table can go through FreeOwned.
        if (!e) {
            FreeOwned();
            return false;
        }
    }
    return true;
}
