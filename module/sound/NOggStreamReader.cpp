/*
 * Decodes an Ogg Vorbis range of a file to 16-bit PCM. Open works on local objects and fills the
 * members only after every check has passed, so a failed Open leaves the reader closed. The
 * decoder keeps a raw pointer to the range source, so the source has to outlive it.
 */
#include "module/sound/NOggStreamReader.h"

#include "module/sound/OggVorbis.h"

#include <climits>
#include <cstring>
#include <new>

NOggStreamReader::NOggStreamReader() = default;

NOggStreamReader::~NOggStreamReader()
{
    Close();
}

bool NOggStreamReader::Open(const char* path, uint32_t offset, uint32_t size)
{
    Close();
    if (!path)
        return false;
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    // Owns the file from here on, so the early returns below close it.
    auto source = std::make_unique<NFileRangeSource>(file, offset, size);
    long fileLength = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        fileLength = std::ftell(file);
    if (fileLength < 0 || offset > static_cast<uint64_t>(fileLength))
        return false;
    // Size 0 is the rest of the file; a size past the file's end is cut to it.
    const uint64_t rest = static_cast<uint64_t>(fileLength) - offset;
    // In a file of 1000 bytes, offset 900 with size 200 is cut to 100.
    if (size == 0 || size > rest)
        source->rangeSize = static_cast<uint32_t>(rest);
    // Measuring the length left the stream at the file's end; the decoder must start at the
    // range's first byte.
    if (FileRangeSeek(source.get(), 0, 0) != 0)
        return false;

    auto* decoder = new (std::nothrow) OggVorbis_File;
    if (!decoder)
        return false;
    std::memset(decoder, 0, sizeof *decoder);
    // On failure libvorbisfile leaves the source open; the source's destructor closes it.
    if (ov_open_callbacks(source.get(), decoder, nullptr, 0, FileRangeCallbacks()) != 0) {
        delete decoder;
        return false;
    }
    const vorbis_info* info = ov_info(decoder, -1);
    const ogg_int64_t frames = ov_pcm_total(decoder, -1);
    // The frame limit keeps totalBytes_ within 32 bits: stereo allows 4294967295 / 4 = 1073741823
    // frames.
    if (!info || info->channels <= 0 || info->channels > 255 || info->rate <= 0 || info->rate > kOggRateMax ||
        frames <= 0 || frames > UINT32_MAX / (2 * info->channels)) {
        ov_clear(decoder);
        delete decoder;
        source->file = nullptr;  // ov_clear closed it through FileRangeClose
        return false;
    }
    format_.samplesPerSec = static_cast<uint32_t>(info->rate);
    format_.channels = static_cast<uint16_t>(info->channels);
    format_.blockAlign = static_cast<uint16_t>(2 * info->channels);
    format_.bitsPerSample = 16;
    format_.avgBytesPerSec = format_.samplesPerSec * format_.blockAlign;
    totalFrames_ = static_cast<uint64_t>(frames);
    totalBytes_ = static_cast<uint32_t>(frames) * format_.blockAlign;
    link_ = 0;
    decoder_ = decoder;
    // Moving the pointer does not move the source object, so the decoder's pointer to it stays
    // valid.
    source_ = std::move(source);
    return true;
}

void NOggStreamReader::Close()
{
    if (decoder_) {
        ov_clear(decoder_);  // closes the file through FileRangeClose
        delete decoder_;
        decoder_ = nullptr;
    }
    // Only after ov_clear, which still calls into the source.
    source_.reset();
    format_ = StreamFormatRec{};
    totalBytes_ = 0;
    totalFrames_ = 0;
}

long NOggStreamReader::Read(uint8_t* dst, uint32_t bytes)
{
    if (!decoder_)
        return -1;
    return ReadOggPcm(decoder_, dst, bytes, format_.channels, static_cast<long>(format_.samplesPerSec), link_);
}

uint32_t NOggStreamReader::CheckLoopStart(uint32_t loopStart) const
{
    // The last valid start is totalFrames_ - 1. A closed reader has no frames and gives 0.
    return loopStart < totalFrames_ ? loopStart : 0;
}

bool NOggStreamReader::SeekStart()
{
    return decoder_ && ov_pcm_seek(decoder_, 0) == 0;
}

bool NOggStreamReader::SeekLoop(uint32_t loopStart)
{
    // ov_pcm_seek counts PCM frames, the same unit as loopStart, and returns 0 on success.
    return decoder_ && ov_pcm_seek(decoder_, loopStart) == 0;
}
