/*
 * Decodes a complete Ogg Vorbis image in memory into one heap block of 16-bit PCM. DecodeOggImage
 * sizes the block from the stream's frame total, then calls ReadOggPcm until the block is full or
 * a read gives nothing more. The caller owns the block and gives it back through FreeOggImage.
 */
#include "module/sound/OggImage.h"

#include "module/sound/OggVorbis.h"

#include <climits>
#include <cstring>
#include <new>

long ReadOggPcm(OggVorbis_File* file, uint8_t* dst, uint32_t bytes, int channels, long rate, int& link)
{
    const int want = bytes > INT_MAX ? INT_MAX : static_cast<int>(bytes);
    int section = link;
    const long got = ov_read(file, reinterpret_cast<char*>(dst), want, 0, 2, 1, &section);
    // section has a meaning only after a positive read; link moves on only when the new link has
    // the same channels and rate.
    if (got > 0 && section != link) {
        const vorbis_info* info = ov_info(file, section);
        if (!info || info->channels != channels || info->rate != rate)
            return -1;
        link = section;
    }
    return got;
}

uint8_t* DecodeOggImage(const uint8_t* data, uint32_t size, WaveFormatRec& format, uint32_t& bytes)
{
    if (!data || size < kSoundHeaderMin)
        return nullptr;
    NMemorySource source{data, size, 0};
    OggVorbis_File file;
    std::memset(&file, 0, sizeof file);
    if (ov_open_callbacks(&source, &file, nullptr, 0, MemorySourceCallbacks()) != 0)
        return nullptr;

    uint8_t* pcm = nullptr;
    const vorbis_info* info = ov_info(&file, -1);
    const ogg_int64_t frames = ov_pcm_total(&file, -1);
    // Dividing the limit avoids an overflowing product: stereo allows 67108864 / 4 = 16777216
    // frames. A negative error from ov_pcm_total fails the frames > 0 test.
    if (info && info->channels > 0 && info->rate > 0 && info->rate <= kOggRateMax && frames > 0 &&
        frames <= kOggImagePcmMax / (2 * info->channels)) {
        const uint32_t total = static_cast<uint32_t>(frames) * 2u * static_cast<uint32_t>(info->channels);
        pcm = new (std::nothrow) uint8_t[total];
        if (pcm) {
            int link = 0;  // a seekable stream starts decoding at its first link
            uint32_t filled = 0;
            while (filled < total) {
                const long got = ReadOggPcm(&file, pcm + filled, total - filled, info->channels, info->rate, link);
                if (got <= 0)
                    break;
                filled += static_cast<uint32_t>(got);
            }
            // Also covers bytes written by a read that ReadOggPcm then rejected, since those were
            // not added to filled.
            std::memset(pcm + filled, 0, total - filled);
            format.formatTag = kWaveFormatPcm;
            format.channels = static_cast<uint16_t>(info->channels);
            format.samplesPerSec = static_cast<uint32_t>(info->rate);
            format.bitsPerSample = 16;
            format.blockAlign = static_cast<uint16_t>(2 * info->channels);
            format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
            format.extraSize = 18;
            bytes = total;
        }
    }
    ov_clear(&file);
    return pcm;
}

void FreeOggImage(uint8_t*& pcm)
{
    delete[] pcm;
    // Nulling the caller's pointer turns a second call into a no-op.
    pcm = nullptr;
}
