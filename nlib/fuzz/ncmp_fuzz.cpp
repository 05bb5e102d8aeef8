// Containers: any input decodes or fails without overruns, and the encoders'
// output for the input bytes decodes back to them.
#include "nlib/NNcmp.h"
#include "tools/ncmpenc/NcmpEncode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// An exact-size heap copy, so that reading one byte too far is caught.
uint8_t* HeapCopy(const uint8_t* data, size_t size)
{
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    std::memcpy(copy, data, size);
    return copy;
}

void CheckRoundTrip(const std::vector<uint8_t>& container, const uint8_t* data, size_t size)
{
    uint8_t* copy = HeapCopy(container.data(), container.size());
    void* out = nullptr;
    int outSize = -1;
    if (!DecodeNcmp(&out, &outSize, copy, container.size()) || static_cast<size_t>(outSize) != size)
        std::abort();
    if (size && std::memcmp(out, data, size) != 0)
        std::abort();
    FreeDecodedBuffer(&out);
    std::free(copy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t* copy = HeapCopy(data, size);
    void* out = nullptr;
    int outSize = -1;
    if (DecodeNcmp(&out, &outSize, copy, size)) {
        if (!out || outSize < 0)
            std::abort();
        // Reading every byte lets the sanitizers see a short buffer.
        volatile uint8_t sum = 0;
        for (int i = 0; i < outSize; ++i)
            sum = sum + static_cast<const uint8_t*>(out)[i];
        FreeDecodedBuffer(&out);
    } else if (out) {
        std::abort();
    }
    std::free(copy);

    // Windows on both sides of what an offset byte reaches from the oldest element.
    const int window = size == 0 ? 255 : (data[0] & 1) ? data[size / 2] : 255 + data[size / 2];
    for (int width : {1, 2, 4}) {
        const size_t whole = size - size % width;
        CheckRoundTrip(EncodeNclz(data, whole, width, window), data, whole);
        CheckRoundTrip(EncodeNcrl(data, whole, width), data, whole);
    }
    CheckRoundTrip(EncodeNcnc(data, size), data, size);
    return 0;
}
