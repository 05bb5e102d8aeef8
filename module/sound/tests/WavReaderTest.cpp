/*
 * Tests the WAV image decoder, the WAV stream reader, the memory and file-range sources, and the
 * refill done by FillStreamRegion. DamagedImages feeds one set of broken images to both the image
 * decoder and the stream reader, so the two chunk walks are held to the same rules. WavArchive
 * writes entries into an archive file and opens them by offset, and WavFill builds on it with one
 * short stream. ScriptedReader stands in for a real reader where a read or a seek has to fail at a
 * chosen point.
 */
#include "module/sound/NFileRangeSource.h"
#include "module/sound/NMemorySource.h"
#include "module/sound/NWavStreamReader.h"
#include "module/sound/SoundFormat.h"
#include "module/sound/WavImage.h"
#include "module/sound/tests/SoundTestFiles.h"
#include "tools/content/ArchiveWrite.h"
#include "tools/content/SoundWrite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Bytes 1, 8, 15 and so on. The step of 7 is odd, so the pattern repeats only after 256 bytes and
// a shifted read shows up.
Bytes Ramp(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(i * 7 + 1);
    return b;
}

// Decodes from a heap copy of exactly the image's bytes, so the sanitizers catch any overrun.
bool DecodeCopy(const Bytes& image, WaveFormatRec& format, Bytes& pcm)
{
    std::unique_ptr<uint8_t[]> copy(new uint8_t[image.size() + 1]);
    if (!image.empty())
        std::memcpy(copy.get(), image.data(), image.size());
    uint32_t bytes = 0;
    const uint8_t* data = DecodeWavImage(copy.get(), static_cast<uint32_t>(image.size()), format, bytes);
    if (!data)
        return false;
    // The decoder returns a pointer into the copy, so the PCM must lie within it, and it has to be
    // saved in pcm before the copy is freed.
    EXPECT_GE(data, copy.get());
    EXPECT_LE(data + bytes, copy.get() + image.size());
    pcm.assign(data, data + bytes);
    return true;
}

// before holds the chunks that come first and between those that separate fmt from data; with
// dataFirst set, between is not used.
struct Variant {
    const char* what;
    uint16_t channels, bits;
    uint32_t rate;
    std::vector<WavChunk> before, between;
    bool dataFirst;
};

TEST(WavImage, VariantsDecodeToTheirPcm)
{
    // An odd length makes the walk step over a pad byte when data comes first. It also shows that
    // the image decoder returns a partial last frame, which WalkWavRange would cut off.
    const Bytes pcm = Ramp(301);
    const std::vector<Variant> variants = {
        {"8-bit mono", 1, 8, 11025, {}, {}, false},
        {"16-bit stereo", 2, 16, 44100, {}, {}, false},
        {"LIST between fmt and data", 1, 16, 22050, {}, {{"LIST", Ramp(26)}}, false},
        {"cue chunk", 1, 16, 22050, {{"cue ", Ramp(28)}}, {}, false},
        {"odd-length chunk before data, with pad", 1, 8, 22050, {}, {{"junk", Ramp(5)}}, false},
        {"data before fmt", 2, 16, 22050, {}, {}, true},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.what);
        std::vector<WavChunk> chunks = v.before;
        const WavChunk fmt{"fmt ", WavFormatPayload(v.channels, v.rate, v.bits)};
        const WavChunk data{"data", pcm};
        if (v.dataFirst) {
            chunks.push_back(data);
            chunks.push_back(fmt);
        } else {
            chunks.push_back(fmt);
            chunks.insert(chunks.end(), v.between.begin(), v.between.end());
            chunks.push_back(data);
        }
        WaveFormatRec format{};
        // A marker value: the decoder has to leave extraSize alone, which the last check of the
        // loop confirms.
        format.extraSize = 18;
        Bytes got;
        ASSERT_TRUE(DecodeCopy(WriteWavChunks(chunks), format, got));
        EXPECT_EQ(got, pcm);
        EXPECT_EQ(format.formatTag, 1);
        EXPECT_EQ(format.channels, v.channels);
        EXPECT_EQ(format.samplesPerSec, v.rate);
        EXPECT_EQ(format.bitsPerSample, v.bits);
        EXPECT_EQ(format.blockAlign, v.channels * v.bits / 8);
        EXPECT_EQ(format.avgBytesPerSec, v.rate * format.blockAlign);
        EXPECT_EQ(format.extraSize, 18);
    }
}

Bytes Good()
{
    return WriteWav(1, 22050, 16, Ramp(64));
}

// Overwrites four bytes, low byte first, to put a false length into a chunk header. The caller
// must keep at + 3 inside b.
Bytes WithLe32(Bytes b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return b;
}

struct Damaged {
    const char* what;
    Bytes image;
};

// The positions rest on the layout of Good: the fmt length is at 16, the data length at 40 and the
// 64 PCM bytes start at 44, so a data length of 65 is one too many.
std::vector<Damaged> DamagedImages()
{
    const Bytes good = Good();  // RIFF header 12, fmt at 12 (24 bytes), data at 36
    Bytes notWave = good;
    notWave[8] = 'A';
    // A 14-byte payload is two bytes short of the fields that ReadWaveFormat reads.
    Bytes shortFmt = WriteWavChunks({{"fmt ", Bytes(14, 1)}, {"data", Ramp(8)}});
    return {
        {"empty", {}},
        {"shorter than the header", Bytes(good.begin(), good.begin() + 11)},
        {"not RIFF", Bytes(good.size(), 'x')},
        {"not WAVE", notWave},
        {"fmt shorter than 16", shortFmt},
        {"data runs past the image", WithLe32(good, 40, 65)},
        {"data length near 4 GiB", WithLe32(good, 40, 0xFFFFFFF8u)},
        {"fmt runs past the image", WithLe32(good, 16, 1000)},
        {"cut inside the data", Bytes(good.begin(), good.end() - 1)},
        {"cut inside a chunk header", Bytes(good.begin(), good.begin() + 40)},
        {"no data", WriteWavChunks({{"fmt ", WavFormatPayload(1, 22050, 16)}})},
        {"no fmt", WriteWavChunks({{"data", Ramp(8)}})},
    };
}

TEST(WavImage, DamagedImagesFailInsideTheirBytes)
{
    for (const Damaged& d : DamagedImages()) {
        SCOPED_TRACE(d.what);
        WaveFormatRec format{};
        Bytes pcm;
        EXPECT_FALSE(DecodeCopy(d.image, format, pcm));
    }
}

TEST(SoundFormat, DetectionRefusesShortEntries)
{
    const Bytes wav = Good();
    EXPECT_EQ(DetectSoundKind(wav.data(), static_cast<uint32_t>(wav.size())), SoundKindWav);
    // The "WAVE" tag ends at byte 12, so with 11 bytes it is incomplete.
    EXPECT_EQ(DetectSoundKind(wav.data(), 11), -1);
    const Bytes ogg = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(DetectSoundKind(ogg.data(), 12), SoundKindOgg);
    // All four magic bytes are there, yet the minimum length is checked first.
    EXPECT_EQ(DetectSoundKind(ogg.data(), 4), -1);
}

TEST(WavLoop, RewindTable)
{
    // 100000 x 4 = 400000 at 22050 Hz, which is doubled at 44100 Hz and halved at 11025 Hz. A rate
    // outside the table gives 0, as does a start of 0.
    EXPECT_EQ(WavLoopBytePosition(100000, 4, 22050), 400000u);
    EXPECT_EQ(WavLoopBytePosition(100000, 4, 44100), 800000u);
    EXPECT_EQ(WavLoopBytePosition(100000, 4, 11025), 200000u);
    EXPECT_EQ(WavLoopBytePosition(100000, 4, 32000), 0u);
    EXPECT_EQ(WavLoopBytePosition(0, 4, 22050), 0u);
}

TEST(WavLoop, OddLoopStartAt11025LandsOnAFrame)
{
    // 100001 x 4 / 2 = 200002, rounded down to the frame boundary at 200000.
    EXPECT_EQ(WavLoopBytePosition(100001, 4, 11025), 200000u);
    EXPECT_EQ(WavLoopBytePosition(3, 2, 11025), 2u);
}

TEST(WavLoop, PositionPastTheSigned32BitRangeIsZero)
{
    // 0x40000000 x 4 x 2 is 2 to the power of 33, well above INT32_MAX.
    EXPECT_EQ(WavLoopBytePosition(0x40000000u, 4, 44100), 0u);
}

TEST(MemorySource, SeekRules)
{
    const Bytes data = Ramp(10);
    NMemorySource s{data.data(), 10, 0};
    EXPECT_EQ(MemorySourceSeek(&s, 4, 0), 0);
    EXPECT_EQ(MemorySourceTell(&s), 4);
    EXPECT_EQ(MemorySourceSeek(&s, -5, 1), 0);  // negative target: position kept
    EXPECT_EQ(MemorySourceTell(&s), 4);
    // Whence 2 counts from the end: 10 - 2 = 8.
    EXPECT_EQ(MemorySourceSeek(&s, -2, 2), 0);
    EXPECT_EQ(MemorySourceTell(&s), 8);
    EXPECT_EQ(MemorySourceSeek(&s, 1, 3), 0);  // unknown whence: nothing
    EXPECT_EQ(MemorySourceTell(&s), 8);
    uint8_t out[8];
    // From position 8 only two of the ten bytes are left, so out[1] is the last one.
    EXPECT_EQ(MemorySourceRead(out, 1, 8, &s), 2u);
    EXPECT_EQ(out[1], data[9]);
    EXPECT_EQ(MemorySourceSeek(&s, 20, 0), 0);  // past the end is allowed; reads give nothing
    EXPECT_EQ(MemorySourceRead(out, 1, 8, &s), 0u);
}

class WavArchive : public ::testing::Test {
protected:
    // Entry 0 is filler, so every WAV entry lies at a non-zero offset.
    void Write(const std::vector<Bytes>& wavs)
    {
        std::vector<Bytes> entries{Ramp(33)};
        entries.insert(entries.end(), wavs.begin(), wavs.end());
        archive_ = WriteArchive(entries);
        file_ = std::make_unique<TempFile>("sound_wav_archive.nbn", archive_);
        offsets_.clear();
        sizes_.clear();
        for (size_t i = 0; i < entries.size(); ++i) {
            // The offset comes from the archive's own table, three bytes with the low one first,
            // while the size is taken from the entry that was passed in.
            offsets_.push_back(archive_[16 + 8 * i] | archive_[17 + 8 * i] << 8 | archive_[18 + 8 * i] << 16);
            sizes_.push_back(static_cast<uint32_t>(entries[i].size()));
        }
    }
    // Needs Write to have run, since that fills file_, offsets_ and sizes_. Entry 1 is the first
    // WAV.
    bool Open(NWavStreamReader& r, size_t entry) { return r.Open(file_->Path(), offsets_[entry], sizes_[entry]); }

    Bytes archive_;
    std::unique_ptr<TempFile> file_;
    std::vector<uint32_t> offsets_, sizes_;
};

Bytes ReadAll(NStreamReader& r)
{
    Bytes all;
    // 37 bytes is not a whole number of 2-byte or 4-byte frames, so reads split frames and the
    // last one comes up short.
    uint8_t chunk[37];
    for (long n; (n = r.Read(chunk, sizeof chunk)) > 0;)
        all.insert(all.end(), chunk, chunk + n);
    return all;
}

TEST_F(WavArchive, StreamReadsOnlyItsEntrysData)
{
    const Bytes pcm = Ramp(400);
    // With data first and an odd LIST chunk after it, the walk reaches fmt only if it steps over
    // the pad byte.
    Write({WriteWavChunks({{"data", pcm}, {"LIST", Ramp(3)}, {"fmt ", WavFormatPayload(2, 22050, 16)}}),
           WriteWav(1, 11025, 8, Ramp(99))});
    NWavStreamReader r;
    ASSERT_TRUE(Open(r, 1));
    EXPECT_EQ(r.Format().channels, 2);
    EXPECT_EQ(r.Format().blockAlign, 4);
    EXPECT_EQ(r.Format().samplesPerSec, 22050u);
    EXPECT_EQ(r.Format().avgBytesPerSec, 88200u);
    EXPECT_EQ(r.TotalBytes(), 400u);
    EXPECT_EQ(ReadAll(r), pcm);
    // The end of the data reads as 0, which differs from the negative result of a closed reader.
    EXPECT_EQ(r.Read(Bytes(4).data(), 4), 0);

    // No Close in between: Open drops the first stream itself.
    ASSERT_TRUE(Open(r, 2));
    // 8-bit PCM is unsigned, so its silence is the middle value and not 0.
    EXPECT_EQ(r.SilenceByte(), 0x80);
    EXPECT_EQ(ReadAll(r), Ramp(99));
}

TEST_F(WavArchive, WalkIsBoundedByTheEntry)
{
    // The data length reaches into the next entry, which lies in the file right after it.
    Bytes wav = WriteWav(1, 22050, 16, Ramp(40));
    // The claimed length grows from 40 to 80. The file does have bytes there, so the end of the
    // entry, not the end of the file, must stop the walk.
    wav = WithLe32(wav, 40, 80);
    Write({wav, Ramp(200)});
    NWavStreamReader r;
    EXPECT_FALSE(Open(r, 1));
    EXPECT_FALSE(r.IsOpen());
}

TEST_F(WavArchive, DamagedEntriesFailToOpen)
{
    std::vector<Bytes> wavs;
    for (const Damaged& d : DamagedImages())
        wavs.push_back(d.image);
    Write(wavs);
    // Entry 0 is the filler, so entry i holds image i - 1. The empty image has size 0, which makes
    // Open take the rest of the file as its range.
    for (size_t i = 1; i < offsets_.size(); ++i) {
        SCOPED_TRACE(DamagedImages()[i - 1].what);
        NWavStreamReader r;
        EXPECT_FALSE(Open(r, i));
    }
}

TEST_F(WavArchive, PartialLastFrameIsDropped)
{
    // 42 bytes hold ten whole 4-byte frames and two bytes over.
    Write({WriteWav(2, 22050, 16, Ramp(42))});
    NWavStreamReader r;
    ASSERT_TRUE(Open(r, 1));
    EXPECT_EQ(r.TotalBytes(), 40u);
    EXPECT_EQ(ReadAll(r).size(), 40u);
}

TEST(FileRange, EndOfRangeBadWhenceAndNoFile)
{
    TempFile f("sound_range.bin", Ramp(100));
    // The range covers bytes 10 to 29 of the file.
    NFileRangeSource s(std::fopen(f.Path(), "rb"), 10, 20);
    ASSERT_NE(s.file, nullptr);
    uint8_t out[64];
    EXPECT_EQ(FileRangeSeek(&s, 0, 2), 0);
    // Positions count from the start of the range, so its end is 20 and not the file position 30.
    EXPECT_EQ(FileRangeTell(&s), 20);
    EXPECT_EQ(FileRangeRead(out, 1, 8, &s), 0u);
    EXPECT_EQ(FileRangeSeek(&s, 0, 3), -1);
    // A negative target is an error here, whereas MemorySourceSeek returns 0 and keeps its
    // position.
    EXPECT_EQ(FileRangeSeek(&s, -1, 0), -1);
    EXPECT_EQ(FileRangeSeek(&s, 15, 0), 0);
    // Five of the 20 bytes are left after position 15, and the first of them is file byte 10 + 15
    // = 25.
    EXPECT_EQ(FileRangeRead(out, 1, 64, &s), 5u);
    EXPECT_EQ(out[0], Ramp(100)[25]);
    EXPECT_EQ(FileRangeClose(&s), 0);
    EXPECT_EQ(s.file, nullptr);
    // A closed source gives errors for reads and seeks, while its position reads as 0.
    EXPECT_EQ(FileRangeRead(out, 1, 8, &s), kFileRangeError);
    EXPECT_EQ(FileRangeSeek(&s, 0, 0), -1);
    EXPECT_EQ(FileRangeTell(&s), 0);
}

TEST(FileRange, LargeItemsStayInsideTheRange)
{
    TempFile f("sound_range_items.bin", Ramp(100));
    NFileRangeSource s(std::fopen(f.Path(), "rb"), 0, 10);
    ASSERT_EQ(FileRangeSeek(&s, 0, 0), 0);
    uint8_t out[64] = {};
    // Ten bytes hold two whole items of 4. The other two bytes must not be delivered: out[8] would
    // then be 8 x 7 + 1 = 57 instead of 0.
    EXPECT_EQ(FileRangeRead(out, 4, 8, &s), 2u);
    EXPECT_EQ(FileRangeTell(&s), 8);
    EXPECT_EQ(out[8], 0);
}

// A stream of 10 mono 16-bit frames at 22050 Hz: loop start L is byte 2 x L.
class WavFill : public WavArchive {
protected:
    void SetUp() override
    {
        Write({WriteWav(1, 22050, 16, Ramp(20))});
        ASSERT_TRUE(Open(reader_, 1));
    }
    NWavStreamReader reader_;
};

TEST_F(WavFill, LoopsFromTheStartOnceThenFromTheLoopStart)
{
    StreamLoopState loop;
    // Start 3 is byte 6, so each later pass gives 14 bytes and the region fills as 20 + 14 + 14 +
    // 2 = 50.
    loop.loopStart = 3;
    uint8_t region[50];
    // This rewind uses up fromStart, so the wraps during the fill go to the loop start.
    ASSERT_TRUE(reader_.Rewind(loop));  // a restart's rewind
    EXPECT_FALSE(loop.fromStart);
    EXPECT_EQ(FillStreamRegion(reader_, loop, region, 50), 50u);
    const Bytes data = Ramp(20);
    Bytes want(data);
    while (want.size() < 50)
        want.insert(want.end(), data.begin() + 6, data.end());
    want.resize(50);
    EXPECT_EQ(Bytes(region, region + 50), want);
}

TEST_F(WavFill, WithoutLoopTheRestIsSilence)
{
    StreamLoopState loop;
    loop.loop = false;
    uint8_t region[30];
    // The 0x55 filling tells silence that was written from bytes that were not touched.
    std::memset(region, 0x55, sizeof region);
    // The result counts the bytes that came from the stream, not the silence after them.
    EXPECT_EQ(FillStreamRegion(reader_, loop, region, 30), 20u);
    EXPECT_EQ(Bytes(region + 20, region + 30), Bytes(10, 0));
}

TEST_F(WavFill, LoopStartAtTheEndIsClampedToZero)
{
    // The stream has ten frames, so 9 is the last valid start.
    EXPECT_EQ(reader_.CheckLoopStart(9), 9u);
    EXPECT_EQ(reader_.CheckLoopStart(10), 0u);
    EXPECT_EQ(reader_.CheckLoopStart(1000), 0u);
}

// A reader scripted read by read, for the failure paths of the refill.
class ScriptedReader : public NStreamReader {
public:
    // Each element is the outcome of one Read, with a negative one for an error; an empty list
    // reads as the end of the data.
    std::vector<long> reads;
    bool seekWorks = true;
    int rewinds = 0;

    bool Open(const char*, uint32_t, uint32_t) override { return true; }
    void Close() override {}
    bool IsOpen() const override { return true; }
    long Read(uint8_t* dst, uint32_t bytes) override
    {
        if (reads.empty())
            return 0;
        long n = reads.front();
        reads.erase(reads.begin());
        // Cuts the scripted count to the request, or the memset below would write past dst.
        if (n > static_cast<long>(bytes))
            n = bytes;
        if (n > 0)
            std::memset(dst, 0x11, n);
        return n;
    }
    uint32_t CheckLoopStart(uint32_t l) const override { return l; }
    int Kind() const override { return SoundKindOgg; }

protected:
    // Both kinds of seek share the counter and the result, so rewinds counts them together.
    bool SeekStart() override { ++rewinds; return seekWorks; }
    bool SeekLoop(uint32_t) override { ++rewinds; return seekWorks; }
};

TEST(StreamFill, ReadErrorStopsTheFillWithSilence)
{
    ScriptedReader r;
    // The 8 after the error must stay out of the region: a fill does not go on once a read has
    // failed.
    r.reads = {4, -3, 8};
    StreamLoopState loop;
    uint8_t region[16];
    std::memset(region, 0x55, sizeof region);
    EXPECT_EQ(FillStreamRegion(r, loop, region, 16), 4u);
    EXPECT_EQ(Bytes(region, region + 4), Bytes(4, 0x11));
    EXPECT_EQ(Bytes(region + 4, region + 16), Bytes(12, 0));
}

TEST(StreamFill, RewindWithoutDataStopsLooping)
{
    ScriptedReader r;
    r.reads = {4};  // then nothing, also after the rewind
    StreamLoopState loop;
    uint8_t region[16];
    EXPECT_EQ(FillStreamRegion(r, loop, region, 16), 4u);
    // A stream that gives nothing even after a rewind could keep a fill going without end, so
    // looping is switched off after one try.
    EXPECT_FALSE(loop.loop);
    EXPECT_EQ(r.rewinds, 1);
    EXPECT_EQ(Bytes(region + 4, region + 16), Bytes(12, 0));
}

TEST(StreamFill, FailedRewindStopsLooping)
{
    ScriptedReader r;
    // reads is empty, so the fill gets no data and depends at once on the rewind that fails.
    r.seekWorks = false;
    StreamLoopState loop;
    uint8_t region[8];
    EXPECT_EQ(FillStreamRegion(r, loop, region, 8), 0u);
    EXPECT_FALSE(loop.loop);
}

}  // namespace
