/*
 * Opens a RIFF/WAVE entry inside a larger file, finds its format and PCM payload, and streams that
 * payload as raw bytes. Open hands a fresh file source to WalkWavRange, which narrows the source's
 * range to the data payload; Read and the seeks then use positions relative to that payload.
 * source_ is set only after a successful walk, so it doubles as the open flag. Loop starts become
 * byte positions through the format that the walk stored.
 */
#include "module/sound/NWavStreamReader.h"

#include "module/sound/WavImage.h"
#include "nlib/NByteOrder.h"

#include <climits>
#include <cstring>

uint32_t WavLoopBytePosition(uint32_t loopStart, uint16_t blockAlign, uint32_t samplesPerSec)
{
    if (loopStart == 0 || blockAlign == 0)
        return 0;
    // 64-bit, since a 32-bit start times a 16-bit alignment can exceed 32 bits even before the
    // doubling.
    const uint64_t frames = uint64_t{loopStart} * blockAlign;
    uint64_t position;
    switch (samplesPerSec) {
    case 11025: position = frames / 2; break;
    case 22050: position = frames; break;
    case 44100: position = frames * 2; break;
    default: return 0;
    }
    // Halving can land inside a frame: start 3 with 2-byte frames at 11025 Hz gives 6 / 2 = 3, cut
    // to 2.
    position -= position % blockAlign;
    return position > INT32_MAX ? 0 : static_cast<uint32_t>(position);
}

namespace {

bool ReadAt(FILE* file, uint64_t at, uint8_t* out, size_t n)
{
    // The bound comes before the cast because long may have only 32 bits; a short read counts as
    // failure.
    return at <= LONG_MAX && std::fseek(file, static_cast<long>(at), SEEK_SET) == 0 &&
           std::fread(out, 1, n, file) == n;
}

// Formats the stream code can play from a byte count alone.
bool UsableStreamFormat(const WaveFormatRec& f)
{
    return f.channels != 0 && f.blockAlign != 0 && f.samplesPerSec != 0 && f.avgBytesPerSec != 0 &&
           (f.bitsPerSample == 8 || f.bitsPerSample == 16);
}

}  // namespace

// Results are written only after the format passes, but the closing fseek can still fail, so on
// false the caller must discard them, as Open does.
bool WalkWavRange(NFileRangeSource& source, uint32_t offset, uint32_t size, StreamFormatRec& format,
                  uint32_t& totalBytes)
{
    FILE* file = source.file;
    if (!file || std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long fileLength = std::ftell(file);
    if (fileLength < 0 || offset > static_cast<uint64_t>(fileLength))
        return false;
    uint64_t end = static_cast<uint64_t>(fileLength);
    if (size != 0 && uint64_t{offset} + size < end)
        end = uint64_t{offset} + size;

    uint8_t header[12];
    if (end - offset < sizeof header || !ReadAt(file, offset, header, sizeof header) ||
        std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return false;

    WaveFormatRec wave{};
    bool haveFormat = false, haveData = false;
    uint64_t dataAt = 0;
    uint32_t dataBytes = 0;
    uint64_t at = uint64_t{offset} + 12;
    while (!(haveFormat && haveData)) {
        uint8_t chunk[8];
        if (end - at < 8 || !ReadAt(file, at, chunk, 8))
            return false;
        const uint32_t length = ReadLe32(chunk + 4);
        const uint64_t payload = at + 8;
        // Compared with the bytes left: with end 184 and payload 144, a length of 40 passes and 41
        // fails.
        if (length > end - payload)
            return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
            uint8_t fmt[16];
            if (length < sizeof fmt || !ReadAt(file, payload, fmt, sizeof fmt))
                return false;
            ReadWaveFormat(fmt, wave);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
            dataAt = payload;
            dataBytes = length;
            haveData = true;
        }
        at = payload + length + (length & 1);
    }
    if (!UsableStreamFormat(wave) || dataAt > LONG_MAX)
        return false;

    // A trailing part of a frame would shift every later frame of the looping buffer.
    dataBytes -= dataBytes % wave.blockAlign;
    format.samplesPerSec = wave.samplesPerSec;
    format.avgBytesPerSec = wave.avgBytesPerSec;
    format.blockAlign = wave.blockAlign;
    format.bitsPerSample = wave.bitsPerSample;
    format.channels = wave.channels;
    totalBytes = dataBytes;
    // Position 0 of the source is now the first PCM byte, which SeekStart and SeekLoop rely on.
    source.rangeOffset = static_cast<uint32_t>(dataAt);
    source.rangeSize = dataBytes;
    return std::fseek(file, static_cast<long>(dataAt), SEEK_SET) == 0;
}

NWavStreamReader::~NWavStreamReader()
{
    Close();
}

// An earlier stream is closed first, so a failed Open leaves the reader closed.
bool NWavStreamReader::Open(const char* path, uint32_t offset, uint32_t size)
{
    Close();
    if (!path)
        return false;
    auto source = std::make_unique<NFileRangeSource>(std::fopen(path, "rb"), 0, 0);
    if (!source->file || !WalkWavRange(*source, offset, size, format_, totalBytes_)) {
        format_ = StreamFormatRec{};
        totalBytes_ = 0;
        return false;
    }
    source_ = std::move(source);
    return true;
}

void NWavStreamReader::Close()
{
    if (source_) {
        FileRangeClose(source_.get());
        source_.reset();
    }
}

long NWavStreamReader::Read(uint8_t* dst, uint32_t bytes)
{
    if (!source_)
        return -1;
    // Keeps the count within a 32-bit long, where a larger one could turn negative.
    if (bytes > INT32_MAX)
        bytes = INT32_MAX;
    const size_t got = FileRangeRead(dst, 1, bytes, source_.get());
    return got == kFileRangeError ? -1 : static_cast<long>(got);
}

uint32_t NWavStreamReader::CheckLoopStart(uint32_t loopStart) const
{
    // With 20 bytes of 2-byte frames at 22050 Hz, start 9 maps to 18 and stays; 10 maps to 20 and
    // becomes 0.
    const uint32_t at = WavLoopBytePosition(loopStart, format_.blockAlign, format_.samplesPerSec);
    return at < totalBytes_ ? loopStart : 0;
}

bool NWavStreamReader::SeekStart()
{
    return source_ && FileRangeSeek(source_.get(), 0, 0) == 0;
}

bool NWavStreamReader::SeekLoop(uint32_t loopStart)
{
    // The position is not compared with totalBytes_ here; CheckLoopStart does that.
    const uint32_t at = WavLoopBytePosition(loopStart, format_.blockAlign, format_.samplesPerSec);
    return source_ && FileRangeSeek(source_.get(), at, 0) == 0;
}
