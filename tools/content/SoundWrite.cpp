/*
 * Assembles sound files as byte vectors. For WAVE, WriteWav combines the payload from
 * WavFormatPayload with the samples and leaves the chunk layout to WriteWavChunks. For Ogg,
 * WriteOgg sets up an Encoder, writes the three Vorbis headers, then feeds the samples in steps
 * and calls Drain after each, so that finished pages move to the output as they appear.
 */
#include "tools/content/SoundWrite.h"

#include "tools/content/ContentBytes.h"

#include <vorbis/vorbisenc.h>

#include <cstring>
#include <stdexcept>

using content::Bytes;
using content::PutLe16;
using content::PutLe32;

Bytes WavFormatPayload(uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample)
{
    if (channels == 0 || bitsPerSample == 0 || bitsPerSample % 8 != 0)
        throw std::invalid_argument("WavFormatPayload: bad format");
    // Bytes per frame over all channels: 2 channels of 16 bits give 4, and at 44100 frames per
    // second a byte rate of 176400.
    const uint32_t align = channels * (bitsPerSample / 8u);
    Bytes out;
    PutLe16(out, 1);
    PutLe16(out, channels);
    PutLe32(out, samplesPerSec);
    PutLe32(out, samplesPerSec * align);
    PutLe16(out, align);
    PutLe16(out, bitsPerSample);
    return out;
}

Bytes WriteWavChunks(const std::vector<WavChunk>& chunks)
{
    Bytes out{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const WavChunk& c : chunks) {
        if (c.id.size() != 4)
            throw std::invalid_argument("WriteWavChunks: chunk id must have four characters");
        out.insert(out.end(), c.id.begin(), c.id.end());
        // The stored length leaves out the pad byte, which keeps the next chunk at an even offset.
        // A payload of 5 bytes is stored as length 5 followed by 6 bytes.
        PutLe32(out, static_cast<uint32_t>(c.payload.size()));
        out.insert(out.end(), c.payload.begin(), c.payload.end());
        if (c.payload.size() & 1)
            out.push_back(0);
    }
    // Filled in last, when the total is known; it excludes "RIFF" and the length field itself.
    // Without chunks it is 4.
    content::SetLe32(out, 4, static_cast<uint32_t>(out.size() - 8));
    return out;
}

Bytes WriteWav(uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample, const Bytes& pcm)
{
    return WriteWavChunks({{"fmt ", WavFormatPayload(channels, samplesPerSec, bitsPerSample)}, {"data", pcm}});
}

namespace {

// The page points into libogg's own buffers, which later calls on the stream may reuse, so its
// bytes are copied at once.
void Append(Bytes& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Owns the encoder's state for one WriteOgg, cleared on every way out.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // These two flags tell the destructor which parts were set up. They are raised after the
    // matching init calls, so an exception before that point clears just info and comment.
    bool analysing = false;
    bool streaming = false;

    Encoder()
    {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder()
    {
        if (streaming)
            ogg_stream_clear(&stream);
        if (analysing) {
            // The block goes before the dsp state it belongs to, and info goes last because the
            // dsp state refers to it.
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }

    // Every block the analysis has ready, into pages; flush writes a short last page too.
    void Drain(Bytes& out)
    {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is taken here: the bitrate engine receives the block and hands out the
            // packets in the loop below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                // Gives out pages once libogg considers them full; what remains stays in the
                // stream until WriteOgg flushes it.
                while (ogg_stream_pageout(&stream, &page))
                    Append(out, page);
            }
        }
    }
};

}  // namespace

Bytes WriteOgg(int channels, long samplesPerSec, const std::vector<int16_t>& samples, float quality)
{
    // The channel test comes first, so the remainder is never taken with zero.
    if (channels < 1 || channels > 2 || samplesPerSec < 8000 || samplesPerSec > 192000 ||
        samples.size() % static_cast<size_t>(channels) != 0)
        throw std::invalid_argument("WriteOgg: bad format");
    Encoder enc;
    if (vorbis_encode_init_vbr(&enc.info, channels, samplesPerSec, quality) != 0)
        throw std::invalid_argument("WriteOgg: the encoder refuses this format");
    vorbis_comment_add_tag(&enc.comment, "ENCODER", "contentwrite");
    vorbis_analysis_init(&enc.dsp, &enc.info);
    vorbis_block_init(&enc.dsp, &enc.block);
    enc.analysing = true;
    ogg_stream_init(&enc.stream, 0x56454C4D);
    enc.streaming = true;

    Bytes out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&enc.dsp, &enc.comment, &header, &comments, &codebooks);
    ogg_stream_packetin(&enc.stream, &header);
    ogg_stream_packetin(&enc.stream, &comments);
    ogg_stream_packetin(&enc.stream, &codebooks);
    ogg_page page;
    // Flushing ends the header pages here, as Ogg Vorbis requires audio data to begin on a fresh
    // page.
    while (ogg_stream_flush(&enc.stream, &page))
        Append(out, page);

    const size_t frames = samples.size() / static_cast<size_t>(channels);
    const size_t step = 1024;
    for (size_t at = 0; at < frames; at += step) {
        const size_t n = frames - at < step ? frames - at : step;
        float** buffer = vorbis_analysis_buffer(&enc.dsp, static_cast<int>(n));
        // Splits interleaved samples into one float array per channel, scaled to -1.0 up to just
        // below 1.0.
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = samples[(at + i) * channels + c] / 32768.0f;
        vorbis_analysis_wrote(&enc.dsp, static_cast<int>(n));
        enc.Drain(out);
    }
    // A count of zero tells the encoder that the input has ended. The Drain after it collects the
    // blocks still held back, including the one that closes the stream.
    vorbis_analysis_wrote(&enc.dsp, 0);
    enc.Drain(out);
    while (ogg_stream_flush(&enc.stream, &page))
        Append(out, page);
    return out;
}
