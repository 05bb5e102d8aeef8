#pragma once

#include <cstdint>
#include <string>

const int kKeyGroupEntries = 16;  // one page of the configuration tool
const int kKeyConfigMaxGroups = 16;

struct NKeyEntry {
    std::string label;
    int32_t keyCode = 0;  // virtual key
    int32_t padCode = 0;  // NPadCode
};

struct NKeyGroup {
    std::string name;
    int count = 0;  // entries in use, at most 16
    NKeyEntry entries[kKeyGroupEntries];
};

struct NKeyCodePair {
    uint32_t keyCode;
    uint32_t padCode;
};

// The codes of one group, as the file stores them and the bindings read them.
struct NKeyCodeGroup {
    NKeyCodePair pairs[kKeyGroupEntries] = {};
    int32_t count = 0;
};
