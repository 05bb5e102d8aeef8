#pragma once

#include "module/sound/NFileRangeSource.h"
#include "module/sound/NStreamReader.h"

#include <cstdint>
#include <memory>

// Byte position of a WAV loop start. Loop starts count sample frames at 22050 Hz, so the
// position scales with the stream's rate: 11025 Hz L x A / 2, 22050 Hz L x A, 44100 Hz
// 2 x L x A, other rates 0. The result is rounded down to a whole frame (a multiple of the
// block align A); one beyond the signed 32-bit range becomes 0.
uint32_t WavLoopBytePosition(uint32_t loopStart, uint16_t blockAlign, uint32_t samplesPerSec);

// A RIFF/WAVE entry read straight from the archive file. Open walks the chunks inside the
// entry (any order, unknown chunks and pad bytes skipped, every length checked against
// the entry), then reads only the "data" payload, cut to whole frames.
class NWavStreamReader : public NStreamReader {
public:
    ~NWavStreamReader() override;

    bool Open(const char* path, uint32_t offset, uint32_t size) override;
    void Close() override;
    bool IsOpen() const override { return source_ != nullptr; }
    long Read(uint8_t* dst, uint32_t bytes) override;
    uint32_t CheckLoopStart(uint32_t loopStart) const override;
    int Kind() const override { return SoundKindWav; }

    const NFileRangeSource* Source() const { return source_.get(); }

protected:
    bool SeekStart() override;
    bool SeekLoop(uint32_t loopStart) override;

private:
    std::unique_ptr<NFileRangeSource> source_;
};

// The chunk walk of an open file over [offset, offset + size) (size 0: to the end of the
// file). On success source's range is the data payload and the file stands at its start.
bool WalkWavRange(NFileRangeSource& source, uint32_t offset, uint32_t size, StreamFormatRec& format,
                  uint32_t& totalBytes);
