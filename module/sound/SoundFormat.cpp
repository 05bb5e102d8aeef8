/*
 * Tells WAV from Ogg by the magic bytes at the start of an image, without checking anything
 * further.
 */
#include "module/sound/SoundFormat.h"

#include <cstring>

int DetectSoundKind(const uint8_t* data, uint32_t size)
{
    if (!data || size < kSoundHeaderMin)
        return -1;
    if (std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0)
        return SoundKindWav;
    if (std::memcmp(data, "OggS", 4) == 0)
        return SoundKindOgg;
    return -1;
}
