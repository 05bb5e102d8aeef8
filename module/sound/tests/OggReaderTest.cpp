/*
 * Tests Ogg decoding along two paths, the in-memory image decoder and the stream reader over an
 * archive entry. The inputs are made on the spot: Tone supplies samples and WriteOgg encodes them.
 * DecodeCopy runs the image decoder and frees its block; the OggArchive fixture keeps such a
 * result as the reference for what NOggStreamReader must return. One test also holds the image
 * decoder against libvorbisfile's own file reading.
 */
#include "module/sound/NOggStreamReader.h"
#include "module/sound/OggImage.h"
#include "module/sound/OggVorbis.h"
#include "module/sound/tests/SoundTestFiles.h"
#include "tools/content/ArchiveWrite.h"
#include "tools/content/SoundWrite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Interleaved sine samples. Channel 0 advances by 0.05 radians a frame and channel 1 by 0.07, so
// swapped channels would show. rate has no effect on the result.
std::vector<int16_t> Tone(int channels, long rate, long frames)
{
    std::vector<int16_t> s;
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s.push_back(static_cast<int16_t>(12000 * std::sin(i * (0.05 + 0.02 * c))));
    (void)rate;
    return s;
}

std::vector<int16_t> AsSamples(const uint8_t* pcm, uint32_t bytes)
{
    std::vector<int16_t> s(bytes / 2);
    // The cast restores the sign: the bytes 0xFE 0xFF give 0xFFFE, which is -2.
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(pcm[2 * i] | pcm[2 * i + 1] << 8);
    return s;
}

// ok tells a refused image from a decoded one. pcm is a copy, so it outlives the decoder's block.
struct Decoded {
    WaveFormatRec format{};
    Bytes pcm;
    bool ok = false;
};

// From a heap copy of exactly the image's bytes, so the sanitizers see any overrun.
Decoded DecodeCopy(const Bytes& image)
{
    Decoded d;
    std::unique_ptr<uint8_t[]> copy(new uint8_t[image.size() + 1]);
    if (!image.empty())
        std::memcpy(copy.get(), image.data(), image.size());
    uint32_t bytes = 0;
    uint8_t* pcm = DecodeOggImage(copy.get(), static_cast<uint32_t>(image.size()), d.format, bytes);
    if (pcm) {
        d.ok = true;
        d.pcm.assign(pcm, pcm + bytes);
        FreeOggImage(pcm);
        EXPECT_EQ(pcm, nullptr);
    }
    return d;
}

// libvorbisfile's own file reading, for comparison with the callback readers.
Bytes DecodeWithStdio(const char* path)
{
    OggVorbis_File vf;
    Bytes all;
    if (ov_fopen(path, &vf) != 0)
        return all;
    char chunk[4096];
    int link = 0;
    // The word size, byte order and sign arguments match those in ReadOggPcm; otherwise the bytes
    // could not be compared.
    for (long n; (n = ov_read(&vf, chunk, sizeof chunk, 0, 2, 1, &link)) > 0;)
        all.insert(all.end(), chunk, chunk + n);
    ov_clear(&vf);
    return all;
}

// Stops at an error just as at the end of the stream, so a test must compare the content to notice
// a broken read.
Bytes ReadAll(NStreamReader& r)
{
    Bytes all;
    uint8_t chunk[3000];
    for (long n; (n = r.Read(chunk, sizeof chunk)) > 0;)
        all.insert(all.end(), chunk, chunk + n);
    return all;
}

TEST(OggImage, OneSecondAt22050MonoIs44100Bytes)
{
    const Decoded d = DecodeCopy(WriteOgg(1, 22050, Tone(1, 22050, 22050)));
    ASSERT_TRUE(d.ok);
    // 22050 frames x 1 channel x 2 bytes.
    EXPECT_EQ(d.pcm.size(), 44100u);
    EXPECT_EQ(d.format.formatTag, 1);
    EXPECT_EQ(d.format.channels, 1);
    EXPECT_EQ(d.format.samplesPerSec, 22050u);
    EXPECT_EQ(d.format.bitsPerSample, 16);
    EXPECT_EQ(d.format.blockAlign, 2);
    EXPECT_EQ(d.format.avgBytesPerSec, 44100u);
    EXPECT_EQ(d.format.extraSize, 18);
}

TEST(OggImage, RoundTripStaysCloseToTheWrittenSamples)
{
    const std::vector<int16_t> tone = Tone(2, 44100, 30000);
    const Decoded d = DecodeCopy(WriteOgg(2, 44100, tone, 0.8f));
    ASSERT_TRUE(d.ok);
    // The sizes must match before the loop below uses tone's length to index got.
    ASSERT_EQ(d.pcm.size(), tone.size() * 2);
    const std::vector<int16_t> got = AsSamples(d.pcm.data(), static_cast<uint32_t>(d.pcm.size()));
    double signal = 0, noise = 0;
    for (size_t i = 0; i < tone.size(); ++i) {
        signal += double(tone[i]) * tone[i];
        noise += (double(got[i]) - tone[i]) * (double(got[i]) - tone[i]);
    }
    // Vorbis is lossy, so samples are not compared for equality. More than 30 dB means the noise
    // power is below a thousandth of the signal's.
    EXPECT_GT(10 * std::log10(signal / noise), 30.0);
}

TEST(OggImage, SameSamplesAsLibvorbisfileReadingTheFile)
{
    const Bytes ogg = WriteOgg(2, 22050, Tone(2, 22050, 20000));
    TempFile f("sound_same.ogg", ogg);
    const Decoded d = DecodeCopy(ogg);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pcm, DecodeWithStdio(f.Path()));
}

TEST(OggImage, DamagedImagesFailOrPadWithSilence)
{
    const Bytes good = WriteOgg(1, 22050, Tone(1, 22050, 22050));
    Bytes garbage(good.begin(), good.begin() + 64);
    // The first 28 bytes, with the "OggS" magic, stay intact, so the refusal must come from what
    // follows them.
    for (size_t i = 28; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 13);
    Bytes flipped = good;
    for (size_t i = good.size() / 2; i < good.size(); i += 97)
        flipped[i] ^= 0x5A;
    EXPECT_FALSE(DecodeCopy({}).ok);
    // One byte less than kSoundHeaderMin, so the image is refused before libvorbisfile sees it.
    EXPECT_FALSE(DecodeCopy(Bytes(good.begin(), good.begin() + 11)).ok);
    EXPECT_FALSE(DecodeCopy(garbage).ok);
    EXPECT_FALSE(DecodeCopy(Bytes(good.begin(), good.begin() + 200)).ok);
    const Decoded cut = DecodeCopy(Bytes(good.begin(), good.begin() + good.size() * 2 / 3));
    // Whether a cut image opens is left open. If it does, its frame total may be smaller than the
    // full stream's but not larger.
    if (cut.ok) {
        EXPECT_LE(cut.pcm.size(), 44100u);
    }
    const Decoded damaged = DecodeCopy(flipped);
    // If the damaged image still opens, the block keeps its full size, with silence from the point
    // where decoding stopped.
    if (damaged.ok) {
        EXPECT_EQ(damaged.pcm.size(), 44100u);
    }
}

// An archive with three entries: filler, an Ogg stream and a WAV. pcm_ holds the Ogg entry decoded
// from memory, which the streaming tests compare against.
class OggArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ogg_ = WriteOgg(2, 44100, Tone(2, 44100, 60000));
        archive_ = WriteArchive({Bytes(57, 0xEE), ogg_, WriteWav(1, 22050, 16, Bytes(100, 1))});
        file_ = std::make_unique<TempFile>("sound_ogg_archive.nbn", archive_);
        whole_ = std::make_unique<TempFile>("sound_whole.ogg", ogg_);
        const Decoded d = DecodeCopy(ogg_);
        // A fatal failure in SetUp keeps the test body from running, so no test compares against
        // an empty pcm_.
        ASSERT_TRUE(d.ok);
        pcm_ = d.pcm;
    }
    // Each table record takes 8 bytes from position 16 on, low byte first: for entry 1 the offset
    // is read from bytes 24 to 26 and the size from bytes 28 to 30.
    uint32_t Offset(int i) const { return archive_[16 + 8 * i] | archive_[17 + 8 * i] << 8 | archive_[18 + 8 * i] << 16; }
    uint32_t Size(int i) const { return archive_[20 + 8 * i] | archive_[21 + 8 * i] << 8 | archive_[22 + 8 * i] << 16; }

    Bytes ogg_, archive_, pcm_;
    std::unique_ptr<TempFile> file_, whole_;
};

TEST_F(OggArchive, EntryAtAnOffsetStreamsAsAFileOfItsOwn)
{
    NOggStreamReader r;
    ASSERT_TRUE(r.Open(file_->Path(), Offset(1), Size(1)));
    EXPECT_EQ(r.Format().samplesPerSec, 44100u);
    EXPECT_EQ(r.Format().channels, 2);
    EXPECT_EQ(r.Format().blockAlign, 4);
    EXPECT_EQ(r.Format().bitsPerSample, 16);
    EXPECT_EQ(r.Format().avgBytesPerSec, 176400u);
    // 60000 frames x 4 bytes a frame; the byte rate above is 44100 x 4.
    EXPECT_EQ(r.TotalBytes(), 240000u);
    EXPECT_EQ(r.TotalFrames(), 60000u);
    EXPECT_EQ(ReadAll(r), pcm_);
}

TEST_F(OggArchive, SizeZeroAtOffsetZeroReadsTheWholeFile)
{
    NOggStreamReader r;
    ASSERT_TRUE(r.Open(whole_->Path(), 0, 0));
    EXPECT_EQ(ReadAll(r), pcm_);
}

TEST_F(OggArchive, RewindGoesToTheStartOnceThenToTheLoopStart)
{
    NOggStreamReader r;
    ASSERT_TRUE(r.Open(file_->Path(), Offset(1), Size(1)));
    StreamLoopState loop;
    loop.loopStart = 50000;
    Bytes head(1000);
    // Moves the stream off its start, so that the rewind has something to undo.
    ASSERT_EQ(r.Read(head.data(), 1000) > 0, true);
    ASSERT_TRUE(r.Rewind(loop));
    EXPECT_FALSE(loop.fromStart);
    EXPECT_EQ(ReadAll(r), pcm_);
    // fromStart is now false, so this rewind goes to frame 50000, which is byte 200000.
    ASSERT_TRUE(r.Rewind(loop));
    EXPECT_EQ(ReadAll(r), Bytes(pcm_.begin() + 50000 * 4, pcm_.end()));
}

TEST_F(OggArchive, FillLoopsAcrossTheEnd)
{
    NOggStreamReader r;
    ASSERT_TRUE(r.Open(file_->Path(), Offset(1), Size(1)));
    StreamLoopState loop;
    loop.loopStart = 59000;
    // With fromStart already false, the first wrap goes to the loop start instead of the
    // beginning.
    loop.fromStart = false;
    // The loop part is 1000 frames or 4000 bytes, so the extra 8000 bytes take two passes; the
    // first of them is compared below.
    Bytes region(240000 + 8000);
    EXPECT_EQ(FillStreamRegion(r, loop, region.data(), static_cast<uint32_t>(region.size())), region.size());
    EXPECT_TRUE(loop.loop);
    EXPECT_TRUE(std::equal(pcm_.begin(), pcm_.end(), region.begin()));
    EXPECT_TRUE(std::equal(pcm_.begin() + 59000 * 4, pcm_.end(), region.begin() + 240000));
}

TEST_F(OggArchive, LoopStartAtOrPastTheEndIsClamped)
{
    NOggStreamReader r;
    ASSERT_TRUE(r.Open(file_->Path(), Offset(1), Size(1)));
    // The last of the 60000 frames is number 59999.
    EXPECT_EQ(r.CheckLoopStart(59999), 59999u);
    EXPECT_EQ(r.CheckLoopStart(60000), 0u);
}

TEST_F(OggArchive, NonOggEntriesAndMissingFilesFail)
{
    NOggStreamReader r;
    EXPECT_FALSE(r.Open(file_->Path(), Offset(0), Size(0)));
    EXPECT_FALSE(r.Open(file_->Path(), Offset(2), Size(2)));
    // The right offset with too small a size: the reader must not look beyond the 300 bytes to
    // complete the headers.
    EXPECT_FALSE(r.Open(file_->Path(), Offset(1), 300));
    EXPECT_FALSE(r.Open(file_->Path(), 0x7FFFFFF0u, 10));
    EXPECT_FALSE(r.Open("sound_no_such_file.nbn", 0, 0));
    EXPECT_FALSE(r.Open(nullptr, 0, 0));
    EXPECT_FALSE(r.IsOpen());
    uint8_t b[4];
    EXPECT_LT(r.Read(b, 4), 0);
    // A failed open leaves the reader usable.
    ASSERT_TRUE(r.Open(file_->Path(), Offset(1), Size(1)));
    EXPECT_EQ(ReadAll(r), pcm_);
}

}  // namespace
