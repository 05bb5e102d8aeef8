/*
 * Finds the format and the PCM of a RIFF/WAVE image in memory by walking its chunks.
 * DecodeWavImage steps from header to header until it has both, and ReadWaveFormat unpacks the
 * format fields. The caller's format and bytes change only on success.
 */
#include "module/sound/WavImage.h"

#include "nlib/NByteOrder.h"

#include <cstring>

namespace {

constexpr uint32_t kFmtMin = 16;

}  // namespace

void ReadWaveFormat(const uint8_t* payload, WaveFormatRec& format)
{
    format.formatTag = ReadLe16(payload);
    format.channels = ReadLe16(payload + 2);
    format.samplesPerSec = ReadLe32(payload + 4);
    format.avgBytesPerSec = ReadLe32(payload + 8);
    format.blockAlign = ReadLe16(payload + 12);
    format.bitsPerSample = ReadLe16(payload + 14);
}

const uint8_t* DecodeWavImage(const uint8_t* data, uint32_t size, WaveFormatRec& format, uint32_t& bytes)
{
    if (!data || size < kSoundHeaderMin || std::memcmp(data, "RIFF", 4) != 0 ||
        std::memcmp(data + 8, "WAVE", 4) != 0)
        return nullptr;

    const uint8_t* pcm = nullptr;
    uint32_t pcmBytes = 0;
    bool haveFormat = false;
    // Starts as a copy of the caller's format, because ReadWaveFormat does not set extraSize.
    WaveFormatRec found = format;
    uint64_t at = 12;
    // at is 64-bit, so a chunk length near 4 GiB cannot wrap it.
    while (at + 8 <= size && !(haveFormat && pcm)) {
        const uint8_t* header = data + at;
        const uint32_t length = ReadLe32(header + 4);
        const uint64_t payload = at + 8;
        // The loop condition guarantees payload <= size, so the subtraction cannot go below zero.
        if (length > size - payload)
            return nullptr;
        if (std::memcmp(header, "fmt ", 4) == 0 && !haveFormat) {
            if (length < kFmtMin)
                return nullptr;
            ReadWaveFormat(data + payload, found);
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0 && !pcm) {
            pcm = data + payload;
            pcmBytes = length;
        }
        // A length of 5 moves on by 6 bytes, past the pad.
        at = payload + length + (length & 1);
    }
    if (!haveFormat || !pcm)
        return nullptr;
    format = found;
    bytes = pcmBytes;
    return pcm;
}
