#pragma once

#include "module/input/NKeyConfigTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// "keycfg.dat": magic, version 1, a group count, then per group an entry count and
// its code pairs, little-endian. Names and labels are not stored.
const size_t kKeyCfgHeaderSize = 10;
// Largest file that can be well-formed; bytes past the last group are ignored.
const size_t kKeyCfgMaxSize = kKeyCfgHeaderSize + kKeyConfigMaxGroups * (1 + 8 * kKeyGroupEntries);

// False for a malformed file; out is then empty.
bool ParseKeyCfgFile(const uint8_t* data, size_t size, std::vector<NKeyCodeGroup>& out);
// False when a group count does not fit the format.
bool WriteKeyCfgFile(const std::vector<NKeyCodeGroup>& groups, std::vector<uint8_t>& out);
