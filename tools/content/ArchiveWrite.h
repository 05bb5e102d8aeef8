#pragma once

#include <cstdint>
#include <vector>

// Writer of ".nbn" archives for the stand-in content: the entries follow the index
// back to back, in order. An archive that would not fit the 32-bit size field throws
// std::length_error.
std::vector<uint8_t> WriteArchive(const std::vector<std::vector<uint8_t>>& entries);
