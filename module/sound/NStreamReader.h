#pragma once

#include "module/sound/SoundFormat.h"

#include <cstdint>

// The loop fields that a stream keeps for its reader: where the end of the data leads.
struct StreamLoopState {
    bool loop = true;       // at the end of the data, rewind and read on
    bool fromStart = true;  // the next rewind goes to the beginning once, not to loopStart
    uint32_t loopStart = 0; // in the reader's own unit (NStreamReader::CheckLoopStart)
};

// The device-free half of a streamed sound: an archive entry opened as PCM, read piece by
// piece on the stream thread. The buffer code locks a half of its looping buffer and hands
// it to FillStreamRegion; it opens, closes and checks the loop start on the frame thread.
class NStreamReader {
public:
    virtual ~NStreamReader() = default;

    // The entry of size bytes at offset in the file at path; size 0 means the rest of the
    // file. Any earlier entry is closed first. On failure everything opened is closed.
    virtual bool Open(const char* path, uint32_t offset, uint32_t size) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // Up to bytes of PCM: the count read, 0 at the end of the data, negative on an error.
    virtual long Read(uint8_t* dst, uint32_t bytes) = 0;

    // The beginning when loop.fromStart is set (and clears it), else loop.loopStart.
    bool Rewind(StreamLoopState& loop);

    // loopStart when it lies inside the data, else 0, so a loop never lands past the end.
    virtual uint32_t CheckLoopStart(uint32_t loopStart) const = 0;

    virtual int Kind() const = 0;
    const StreamFormatRec& Format() const { return format_; }
    uint32_t TotalBytes() const { return totalBytes_; }
    uint8_t SilenceByte() const { return format_.bitsPerSample == 8 ? 0x80 : 0x00; }

protected:
    virtual bool SeekStart() = 0;
    virtual bool SeekLoop(uint32_t loopStart) = 0;

    StreamFormatRec format_{};
    uint32_t totalBytes_ = 0;
};

// Fills length bytes of region from the reader, rewinding at the end of the data while
// loop.loop is set. The rest of the region becomes silence after a read error, at the end
// without loop, or when a rewind fails or yields no data; the last also clears loop.loop,
// so an empty loop never spins. Returns the bytes of data written before the silence.
uint32_t FillStreamRegion(NStreamReader& reader, StreamLoopState& loop, uint8_t* region, uint32_t length);
