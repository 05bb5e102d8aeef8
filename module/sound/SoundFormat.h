#pragma once

#include <cstddef>
#include <cstdint>

// Formats shared by the sound readers and the buffer objects, free of DirectSound types
// so that the readers build natively.

enum SoundKindEnum : int {
    SoundKindWav = 0,
    SoundKindOgg = 1,
};

// The fields of a WAVEFORMATEX that the readers fill; the buffer code copies them over.
struct WaveFormatRec {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraSize;
};

// What a stream reader reports when opened.
struct StreamFormatRec {
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t channels;
};

constexpr uint16_t kWaveFormatPcm = 1;

// An image too short to hold a RIFF/WAVE header or an Ogg page header is refused before
// its kind is looked at, so no reader ever sees fewer bytes than its magic.
constexpr uint32_t kSoundHeaderMin = 12;

// SoundKindWav for "RIFF"...."WAVE", SoundKindOgg for "OggS"; -1 for anything else.
int DetectSoundKind(const uint8_t* data, uint32_t size);
