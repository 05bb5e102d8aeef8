// Decoding speed of the image containers against memcpy of the same size. Both
// write into a freshly allocated buffer, as a decoder must.
#include "nlib/NNcmp.h"
#include "tools/ncmpenc/NcmpEncode.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kRuns = 5;
constexpr size_t kRowElements = 200;  // within the default window of 255
constexpr double kMiB = 1024.0 * 1024.0;

// Linear congruential generator with a fixed seed, so each run measures the same pictures. The low
// 8 bits are dropped because they repeat with short periods, which leaves 24-bit results.
class Lcg {
public:
    uint32_t Next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

private:
    uint32_t state_ = 12345;
};

// Rows of colour spans, narrow enough for the default window to reach the row above;
// about half repeat that row, and every row gets a few noise pixels.
std::vector<uint8_t> MakePicture(size_t size, int width)
{
    Lcg rng;
    // Width 1 gives 0xFF and width 2 gives 0xFFFF. Width 4 is separate because shifting a 32-bit
    // value by 32 is undefined.
    const uint32_t mask = width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
    std::vector<uint32_t> row(kRowElements);
    std::vector<uint8_t> out(size);
    const size_t rowBytes = kRowElements * width;
    for (size_t at = 0; at < size; at += rowBytes) {
        // The first row must be filled; a later one may keep the previous contents, including the
        // noise already put there.
        if (at == 0 || rng.Next() % 2 == 0) {
            for (size_t x = 0; x < kRowElements;) {
                const uint32_t colour = (rng.Next() ^ (rng.Next() << 16)) & mask;
                // Spans are 8 to 120 elements long, cut at the row's end. This loop also advances
                // the outer x.
                for (size_t end = x + 8 + rng.Next() % 113; x < end && x < kRowElements; ++x)
                    row[x] = colour;
            }
        }
        for (int k = 0; k < 10; ++k)
            row[rng.Next() % kRowElements] = (rng.Next() ^ (rng.Next() << 16)) & mask;
        // The size test cuts the last row short: 1 MiB at width 1 is 5242 full rows and one of 176
        // elements.
        for (size_t x = 0; x < kRowElements && at + x * width < size; ++x)
            for (int b = 0; b < width; ++b)
                out[at + x * width + b] = static_cast<uint8_t>(row[x] >> (8 * b));
    }
    return out;
}

// Keeps the compiler from dropping a copy whose result is never read.
void Escape(void* p)
{
    asm volatile("" : : "r"(p) : "memory");
}

// The fastest run is taken as the one least disturbed by other work on the machine.
template <typename F>
double BestSeconds(F run)
{
    double best = 1e30;
    for (int i = 0; i < kRuns; ++i) {
        const double s = run();
        if (s < best)
            best = s;
    }
    return best;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

bool RunCase(const char* format, int width, size_t megabytes)
{
    const size_t size = megabytes << 20;
    const std::vector<uint8_t> data = MakePicture(size, width);
    // The third letter tells the formats apart, since the fourth of "NCRL" is an 'L' too.
    const bool lz = format[2] == 'L';
    const std::vector<uint8_t> container = lz ? EncodeNclz(data.data(), size, width)
                                              : EncodeNcrl(data.data(), size, width);

    void* check = nullptr;
    int checkSize = 0;
    // The round trip is proved once, outside the timing, so a wrong decode yields no speed
    // figures.
    if (!DecodeNcmp(&check, &checkSize, container.data(), container.size()) ||
        static_cast<size_t>(checkSize) != size || std::memcmp(check, data.data(), size) != 0) {
        std::printf("%s width %d: decoded data differs\n", format, width);
        return false;
    }
    FreeDecodedBuffer(&check);

    const double decode = BestSeconds([&] {
        void* out = nullptr;
        int outSize = 0;
        const auto a = std::chrono::steady_clock::now();
        DecodeNcmp(&out, &outSize, container.data(), container.size());
        const auto b = std::chrono::steady_clock::now();
        // Released after the second clock reading, so freeing is not timed; the copy below does
        // the same.
        FreeDecodedBuffer(&out);
        return Seconds(a, b);
    });
    const double copy = BestSeconds([&] {
        const auto a = std::chrono::steady_clock::now();
        void* out = std::malloc(size);
        std::memcpy(out, data.data(), size);
        Escape(out);
        const auto b = std::chrono::steady_clock::now();
        std::free(out);
        return Seconds(a, b);
    });
    const double mb = size / kMiB;
    // The last column is copy time over decode time: 1 ms against 2 ms prints 0.50, half the speed
    // of memcpy.
    std::printf("%-6s %5d %5u MB %8.1f%% %12.0f %12.0f %7.2f\n", format, width, static_cast<unsigned>(megabytes),
                100.0 * container.size() / size, mb / decode, mb / copy, copy / decode);
    std::fflush(stdout);
    return true;
}

}  // namespace

int main()
{
    std::printf("%-6s %5s %8s %9s %12s %12s %7s\n", "format", "width", "size", "stream", "decode MB/s",
                "memcpy MB/s", "ratio");
    // RunCase stands left of && in the loop, so a failed case clears the result without skipping
    // the rest.
    bool ok = true;
    for (const char* format : {"NCLZ", "NCRL"})
        for (int width : {1, 2, 4})
            for (size_t megabytes : {1, 16, 64})
                ok = RunCase(format, width, megabytes) && ok;
    return ok ? 0 : 1;
}
