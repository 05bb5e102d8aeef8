/*
 * Fills a buffer region by reading until the data ends, rewinding and reading on; the caller's
 * loop state carries over between calls.
 */
#include "module/sound/NStreamReader.h"

#include <cstring>

bool NStreamReader::Rewind(StreamLoopState& loop)
{
    if (!IsOpen())
        return false;
    if (loop.fromStart) {
        // Cleared before the seek, so even a failed seek uses it up.
        loop.fromStart = false;
        return SeekStart();
    }
    return SeekLoop(loop.loopStart);
}

uint32_t FillStreamRegion(NStreamReader& reader, StreamLoopState& loop, uint8_t* region, uint32_t length)
{
    uint32_t filled = 0;
    bool rewound = false;
    while (filled < length) {
        const long got = reader.Read(region + filled, length - filled);
        if (got > 0) {
            // The cap keeps length - filled from wrapping.
            filled += static_cast<uint32_t>(got) < length - filled ? static_cast<uint32_t>(got) : length - filled;
            rewound = false;
            continue;
        }
        if (got == 0 && loop.loop) {
            // Still set here when the last rewind brought no data.
            if (!rewound && reader.Rewind(loop)) {
                rewound = true;
                continue;
            }
            loop.loop = false;
        }
        break;
    }
    if (filled < length)
        std::memset(region + filled, reader.SilenceByte(), length - filled);
    return filled;
}
