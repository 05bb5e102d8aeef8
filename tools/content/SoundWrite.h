#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writers of the sound entries: RIFF/WAVE with PCM as stored, and Ogg Vorbis through
// libvorbisenc. Misuse throws std::invalid_argument.

struct WavChunk {
    std::string id;                // four characters
    std::vector<uint8_t> payload;  // an odd length gets its pad byte on writing
};

// The 16-byte "fmt " payload of PCM data.
std::vector<uint8_t> WavFormatPayload(uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample);

// "RIFF", length, "WAVE" and the chunks in the order given.
std::vector<uint8_t> WriteWavChunks(const std::vector<WavChunk>& chunks);

// The usual layout: "fmt " then "data".
std::vector<uint8_t> WriteWav(uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample,
                              const std::vector<uint8_t>& pcm);

// Interleaved 16-bit samples encoded at a VBR quality of -0.1 to 1.0. The encoder's random
// serial number is fixed, so the same input gives the same bytes.
std::vector<uint8_t> WriteOgg(int channels, long samplesPerSec, const std::vector<int16_t>& samples,
                              float quality = 0.5f);
