#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Host-side writers of the containers that nlib/NNcmp.h decodes; each result
// decodes back to exactly the input.
//
// Misuse throws std::invalid_argument: a width other than 1, 2 or 4, a size that
// is not a multiple of the width or exceeds INT_MAX (the decoders' limit), null
// data with a non-zero size, a window outside 0..65535. A stream that would not fit
// the 32-bit length field throws std::length_error.

// Literal prefix of the first min(window, elements) elements, then greedy
// longest-match tuples. A window that equals a picture's row length lets every
// tuple copy from the row above.
std::vector<uint8_t> EncodeNclz(const void* data, size_t size, int width, int window = 255);

// Escape-coded runs; the escape is the least frequent value the 16-bit field can
// hold (for width 1, a byte value), so escaped literals stay rare.
std::vector<uint8_t> EncodeNcrl(const void* data, size_t size, int width);

// Stored as is.
std::vector<uint8_t> EncodeNcnc(const void* data, size_t size);
