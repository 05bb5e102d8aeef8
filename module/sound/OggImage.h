#pragma once

#include "module/sound/SoundFormat.h"

#include <cstdint>

// Images decoding to more than this are refused, so a forged granule position cannot ask
// for an allocation of gigabytes.
constexpr uint32_t kOggImagePcmMax = 64u << 20;

// A whole Ogg Vorbis image in memory decoded to 16-bit signed little-endian PCM. The byte
// count comes from the stream's PCM frame total (frames x channels x 2); a decode that ends
// short, or stops at a damaged page, is padded with silence. Null when the image does not
// open, reports no frames, or exceeds kOggImagePcmMax. The block is freed by FreeOggImage.
uint8_t* DecodeOggImage(const uint8_t* data, uint32_t size, WaveFormatRec& format, uint32_t& bytes);
void FreeOggImage(uint8_t*& pcm);
