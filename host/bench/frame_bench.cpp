// How closely the game window's frame loop keeps its schedule: the logging module
// runs for a while at each frame rate, timer and sync mode, and the performance
// counter stamps of its DLL_FrameMove calls are compared with the ideal schedule.
#include "host/QZGame.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Keeps the trailing backslash, so file names can be appended directly: "C:\b\x.exe" gives
// "C:\b\".
std::string ProgramDir()
{
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.find_last_of('\\') + 1);
}

// Expects each matching line to begin with its stamp, as atoll stops at the first character after
// the number. A log that cannot be opened gives an empty list.
std::vector<long long> FrameStamps(const std::string& log)
{
    std::vector<long long> out;
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (line.find(" FrameMove ") != std::string::npos)
            out.push_back(std::atoll(line.c_str()));
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const std::string module = ProgramDir() + "..\\testmodules\\logmod.qzd";
    const std::string log = ProgramDir() + "frame_bench.log";
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);

    std::printf("%-4s %-4s %-12s %8s %12s %12s %10s\n", "fps", "timer", "sync", "frames", "mean err",
                "p99 dev", "drift");
    for (int fps : {60, 30})
        for (bool qpc : {false, true})
            for (int sync : {0, 1}) {
                // A log left by the previous run would otherwise be counted if this run wrote
                // none.
                std::remove(log.c_str());
                // Both variables are set before Init loads the module, so it can find them from
                // its first call on.
                _putenv(("LOGMOD_LOG=" + log).c_str());
                _putenv(("LOGMOD_FRAMES=" + std::to_string(fps * seconds)).c_str());
                QZGame game(GetModuleHandleA(nullptr), "FrameBench", "FrameBench", "VelmoraFrameBench", 0, sync,
                            qpc, false);
                if (!game.Init(module.c_str(), fps, 3, false)) {
                    std::fprintf(stderr, "cannot start %s\n", module.c_str());
                    return 1;
                }
                game.Execute(0);
                game.Cleanup();

                const std::vector<long long> t = FrameStamps(log);
                // Three stamps give two steps, the least this comparison accepts.
                if (t.size() < 3) {
                    std::fprintf(stderr, "too few frames\n");
                    return 1;
                }
                // Counter ticks per frame: at 10,000,000 ticks a second and 60 fps, about 166,667.
                const double period = static_cast<double>(freq.QuadPart) / fps;
                const double n = static_cast<double>(t.size() - 1);
                // The stamps in between cancel out, so the mean step needs only the first and the
                // last.
                const double mean = static_cast<double>(t.back() - t.front()) / n;
                std::vector<double> dev;
                // The ideal schedule starts at the first stamp, so the first deviation is 0.
                // Dividing by the period makes 0.5 mean half a frame early or late.
                for (size_t i = 0; i < t.size(); ++i)
                    dev.push_back(std::fabs(static_cast<double>(t[i] - t.front()) - i * period) / period);
                std::vector<double> sorted = dev;
                std::sort(sorted.begin(), sorted.end());
                // With 600 stamps the index is 0.99 * 599 = 593.01, cut to 593.
                const double p99 = sorted[static_cast<size_t>(0.99 * (sorted.size() - 1))];
                // Signed, unlike the mean error: 600 stamps spread over 601 periods instead of 599
                // give +2, while the mean error is 2 / 599, about 0.334%.
                const double drift = (static_cast<double>(t.back() - t.front()) - n * period) / period;
                std::printf("%-4d %-5s %-12s %8zu %11.3f%% %11.3f%% %+9.3f\n", fps, qpc ? "qpc" : "mm",
                            sync ? "update-first" : "lock-step", t.size(), 100 * std::fabs(mean - period) / period,
                            100 * p99, drift);
            }
    std::printf("mean err: |mean step - period| / period; p99 dev: 99th percentile of |t - ideal| / period;\n"
                "drift: periods behind the ideal schedule at the end of the run.\n");
    return 0;
}
