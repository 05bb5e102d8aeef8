#pragma once

#include "module/input/NKeyConfigTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The block shared with the configuration tool: format byte 1, the title, a group
// count, then per group its name, an item count and per item its label and two
// codes. Strings are NUL-terminated, integers little-endian, nothing aligned.
const uint8_t kIptCfgFormat = 1;
const size_t kIptCfgBlockCapacity = 1024;

// Writes at most capacity bytes; false when the configuration does not fit or a
// group count is out of range.
bool BuildIptCfgBlock(const std::string& title, const std::vector<NKeyGroup>& groups, uint8_t* buffer,
                      size_t capacity, size_t& written);

// Reads the codes back from a view of size bytes. The tool changes codes only, so
// everything else must be what was published; false otherwise, and out is untouched.
bool ReadIptCfgCodes(const uint8_t* view, size_t size, const std::string& title,
                     const std::vector<NKeyGroup>& published, std::vector<NKeyCodeGroup>& out);
