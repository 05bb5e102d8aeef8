#pragma once

#include "module/sound/SoundFormat.h"

#include <cstdint>

// The PCM of a RIFF/WAVE image held in memory, used in place: the result points into
// data (nothing is copied) and bytes gets the "data" chunk's length. Null for an image
// that is not RIFF/WAVE, lacks "fmt " or "data", has a "fmt " shorter than 16 bytes, or
// has a chunk that runs past size. Chunks may come in any order; unknown ones are
// skipped, with the pad byte after an odd length. format's extraSize is left as it was.
const uint8_t* DecodeWavImage(const uint8_t* data, uint32_t size, WaveFormatRec& format, uint32_t& bytes);

// The fields of a "fmt " payload of at least 16 bytes.
void ReadWaveFormat(const uint8_t* payload, WaveFormatRec& format);
