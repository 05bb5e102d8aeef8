// WAV walks: any image decodes or fails without reading outside it, and the stream walk
// over the same bytes as a file never reads past them.
#include "module/sound/NFileRangeSource.h"
#include "module/sound/NWavStreamReader.h"
#include "module/sound/WavImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// abort is the failure signal: libFuzzer reports the input that led to it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // At least one byte is requested, since malloc(0) may return null. A heap copy of the input's
    // own size lets a sanitizer catch reads past its end.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    std::memcpy(copy, data, size);
    WaveFormatRec format{};
    uint32_t bytes = 0;
    const uint8_t* pcm = DecodeWavImage(copy, static_cast<uint32_t>(size), format, bytes);
    if (pcm && (pcm < copy || pcm + bytes > copy + size))
        std::abort();

    FILE* file = size ? fmemopen(copy, size, "rb") : nullptr;
    if (file) {
        NFileRangeSource source(file, 0, 0);
        StreamFormatRec stream{};
        uint32_t total = 0;
        if (WalkWavRange(source, 0, static_cast<uint32_t>(size), stream, total)) {
            // WalkWavRange refuses a blockAlign of 0, so the modulo cannot divide by zero here.
            if (uint64_t{source.rangeOffset} + source.rangeSize > size || total % stream.blockAlign != 0)
                std::abort();
            uint8_t chunk[512];
            uint64_t read = 0;
            // Reads in pieces of up to 512 bytes until the range is used up; the sum must equal
            // the total that the walk reported.
            for (size_t n; (n = FileRangeRead(chunk, 1, sizeof chunk, &source)) > 0 && n != kFileRangeError;)
                read += n;
            if (read != total)
                std::abort();
        }
    }
    std::free(copy);
    return 0;
}
