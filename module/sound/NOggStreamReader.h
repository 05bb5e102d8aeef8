#pragma once

#include "module/sound/NFileRangeSource.h"
#include "module/sound/NStreamReader.h"

#include <cstdint>
#include <memory>

struct OggVorbis_File;

// An Ogg Vorbis entry decoded straight from the archive file through the range callbacks,
// so an entry inside a larger archive decodes as a file of its own. Loop starts count PCM
// frames at the stream's own rate.
class NOggStreamReader : public NStreamReader {
public:
    NOggStreamReader();
    ~NOggStreamReader() override;

    bool Open(const char* path, uint32_t offset, uint32_t size) override;
    void Close() override;
    bool IsOpen() const override { return decoder_ != nullptr; }
    long Read(uint8_t* dst, uint32_t bytes) override;
    uint32_t CheckLoopStart(uint32_t loopStart) const override;
    int Kind() const override { return SoundKindOgg; }

    uint64_t TotalFrames() const { return totalFrames_; }

protected:
    bool SeekStart() override;
    bool SeekLoop(uint32_t loopStart) override;

private:
    std::unique_ptr<NFileRangeSource> source_;
    OggVorbis_File* decoder_ = nullptr;
    uint64_t totalFrames_ = 0;
    int link_ = 0;
};
