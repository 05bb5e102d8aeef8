#pragma once

// libvorbisfile for the sound readers: only the callback interface is used, so its static
// default callback sets are left out.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "module/sound/NFileRangeSource.h"
#include "module/sound/NMemorySource.h"

// Rates above this are refused: the buffers are sized from the byte rate.
constexpr long kOggRateMax = 192000;

inline ov_callbacks MemorySourceCallbacks()
{
    return ov_callbacks{MemorySourceRead, MemorySourceSeek, MemorySourceClose, MemorySourceTell};
}

inline ov_callbacks FileRangeCallbacks()
{
    return ov_callbacks{FileRangeRead, FileRangeSeek, FileRangeClose, FileRangeTell};
}

// ov_read as the readers use it: little-endian, 16-bit, signed. A change of channels or rate
// at a chained stream's link reads as an error, since the buffer's format is fixed.
long ReadOggPcm(OggVorbis_File* file, uint8_t* dst, uint32_t bytes, int channels, long rate, int& link);
