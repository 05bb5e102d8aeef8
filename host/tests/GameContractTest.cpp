// The game window drives the logging module through the module contract; the
// module's log shows which entry points ran, in which order, with which values.
#include "host/QZGame.h"
#include "host/QZSystem.h"
#include "host/RunGame.h"
#include "host/tests/LogTestUtil.h"

#include "nlib/tests/TestDir.h"
#include "nlib/tests/WinTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <sstream>
#include <thread>

namespace {

const char* const kEnvNames[] = {"LOGMOD_LOG",    "LOGMOD_INIT",    "LOGMOD_FRAMES", "LOGMOD_RENDERS",
                                 "LOGMOD_DEVICE", "LOGMOD_CLOSE",   "LOGMOD_CONSUME", "LOGMOD_SCRIPT",
                                 "LOGMOD_QUIET_FRAMES"};

typedef std::vector<std::pair<std::string, std::string>> Env;

std::string ModulePath(const char* variant)
{
    return ProgramDir() + "..\\testmodules\\" + variant + ".qzd";
}

struct Log {
    std::vector<std::string> lines;  // without the leading timestamp

    size_t Count(const std::string& prefix) const
    {
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.compare(0, prefix.size(), prefix) == 0;
        }));
    }
    bool Has(const std::string& text) const
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    // The now values handed to DLL_FrameMove, in order.
    std::vector<long long> Nows() const
    {
        std::vector<long long> out;
        for (const std::string& l : lines) {
            const size_t p = l.find(" now=");
            if (l.compare(0, 9, "FrameMove") == 0 && p != std::string::npos)
                out.push_back(std::atoll(l.c_str() + p + 5));
        }
        return out;
    }
    // The most frequent difference between consecutive now values.
    long long CommonStep() const { return ::CommonStep(Nows()); }
    std::string Text() const
    {
        std::string s;
        for (const std::string& l : lines)
            s += l + "\n";
        return s;
    }
};

Log ReadLog(const std::string& path)
{
    Log log;
    std::istringstream in(ReadWholeFile(path));
    std::string line;
    while (std::getline(in, line)) {
        const size_t sp = line.find(' ');
        log.lines.push_back(sp == std::string::npos ? line : line.substr(sp + 1));
    }
    return log;
}

// Ends a run that hangs, and dismisses message boxes with the given caption,
// remembering their text.
class Watchdog {
public:
    explicit Watchdog(const char* caption = nullptr) : thread(GetCurrentThreadId()), stop(false)
    {
        worker = std::thread([this, caption] {
            for (int i = 0; i < 3000 && !stop; ++i) {
                Sleep(10);
                if (caption) {
                    if (HWND box = FindWindowA("#32770", caption)) {
                        char buf[512] = {};
                        GetDlgItemTextA(box, 0xFFFF, buf, sizeof buf);
                        text = buf;
                        PostMessageA(box, WM_COMMAND, IDOK, 0);
                    }
                }
            }
            if (!stop) {
                fired = true;
                PostThreadMessageA(thread, WM_QUIT, 0, 0);
            }
        });
    }
    ~Watchdog()
    {
        stop = true;
        worker.join();
    }
    std::string text;
    std::atomic<bool> fired{false};

private:
    DWORD thread;
    std::atomic<bool> stop;
    std::thread worker;
};

class GameContract : public testing::Test {
protected:
    void SetUp() override
    {
        dir = FreshTestDir();
        for (const char* name : kEnvNames)
            _putenv((std::string(name) + "=").c_str());
        _putenv(("LOGMOD_LOG=" + dir + "log.txt").c_str());
    }
    void TearDown() override
    {
        for (const char* name : kEnvNames)
            _putenv((std::string(name) + "=").c_str());
    }

    // One game window run of a module variant; -2 when the window could not start.
    int Run(const char* variant, const Env& env, int syncMode = 0, bool qpc = false, int fps = 60,
            bool showInfo = false)
    {
        for (const auto& e : env)
            _putenv((e.first + "=" + e.second).c_str());
        Watchdog dog;
        QZGame game(GetModuleHandleA(nullptr), "LogModule", "LogModule", "VelmoraContractTest", 0, syncMode,
                    qpc, false);
        int result = -2;
        if (game.Init(ModulePath(variant).c_str(), fps, 3, showInfo))
            result = game.Execute(0);
        game.Cleanup();
        EXPECT_FALSE(dog.fired) << "the run did not end by itself";
        log = ReadLog(dir + "log.txt");
        return result;
    }

    std::string dir;
    Log log;
};

}  // namespace

TEST_F(GameContract, FramesUntilFrameMoveFailsThenReleaseOnce)
{
    const std::string before = std::filesystem::current_path().string();
    EXPECT_EQ(Run("logmod", {{"LOGMOD_FRAMES", "10"}}), 0);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.front().compare(0, 4, "Init"), 0) << log.Text();
    EXPECT_TRUE(log.Has("client=640x480 visible=0")) << log.Text();
    EXPECT_EQ(log.Count("FrameMove"), 10u);
    EXPECT_TRUE(log.Has("FrameMove 10 now="));
    // Windowed: every update but the failing one is rendered through WM_PAINT (the
    // first show may add one paint of its own).
    EXPECT_GE(log.Count("Render"), 9u) << log.Text();
    EXPECT_LE(log.Count("Render"), 10u) << log.Text();
    EXPECT_EQ(log.Count("Release"), 1u);
    EXPECT_EQ(log.lines.back().compare(0, 7, "Release"), 0) << log.Text();
    // The module moved the current directory; the host puts it back.
    EXPECT_EQ(std::filesystem::current_path().string(), before);
}

TEST_F(GameContract, FullScreenRendersDirectlyAfterEveryUpdate)
{
    EXPECT_EQ(Run("logmod", {{"LOGMOD_INIT", "1"}, {"LOGMOD_FRAMES", "10"}}), 0);
    EXPECT_EQ(log.Count("FrameMove"), 10u);
    EXPECT_EQ(log.Count("Render"), 9u) << log.Text();
    EXPECT_EQ(log.Count("Release"), 1u);
}

TEST_F(GameContract, InitResultsOtherThanZeroOrOneFail)
{
    for (const char* init : {"-1", "2"}) {
        EXPECT_EQ(Run("logmod", {{"LOGMOD_INIT", init}}), -1) << init;
        EXPECT_EQ(log.Count("FrameMove"), 0u) << init;
        EXPECT_EQ(log.Count("Release"), 1u) << init;
        std::filesystem::remove(dir + "log.txt");
    }
}

TEST_F(GameContract, RenderFalseClosesTheWindow)
{
    EXPECT_EQ(Run("logmod", {{"LOGMOD_INIT", "1"}, {"LOGMOD_RENDERS", "3"}}), 0);
    EXPECT_EQ(log.Count("Render"), 3u);
    EXPECT_EQ(log.Count("FrameMove"), 3u) << log.Text();
    EXPECT_TRUE(log.Has("CloseWindow -> 1"));
    EXPECT_EQ(log.Count("Release"), 1u);
}

TEST_F(GameContract, KeysReachTheOptionalEntryPoints)
{
    // F1 twice (full screen, then a device failure), Print Screen once.
    EXPECT_EQ(Run("logmod", {{"LOGMOD_DEVICE", "1,7"},
                             {"LOGMOD_SCRIPT", "2:0x100:0x70;4:0x101:0x2c;6:0x100:0x70"},
                             {"LOGMOD_FRAMES", "50"}}),
              0);
    EXPECT_TRUE(log.Has("ChangeDevice -> 1"));
    EXPECT_TRUE(log.Has("ChangeDevice -> 7"));
    EXPECT_EQ(log.Count("ScreenShot"), 1u);
    // A failed device change destroys the window at once, without asking to close.
    EXPECT_EQ(log.Count("CloseWindow"), 0u) << log.Text();
    EXPECT_LT(log.Count("FrameMove"), 50u);
    EXPECT_EQ(log.Count("Release"), 1u);
}

TEST_F(GameContract, CloseRequestsAreAskedAndMayBeRefused)
{
    // The close box at frame 2 is refused; Alt+Q's command at frame 5 goes the same way and is accepted.
    EXPECT_EQ(Run("logmod", {{"LOGMOD_CLOSE", "0,1"},
                             {"LOGMOD_SCRIPT", "2:0x10:0;5:0x111:40002"},
                             {"LOGMOD_FRAMES", "100"}}),
              0);
    EXPECT_TRUE(log.Has("CloseWindow -> 0"));
    EXPECT_TRUE(log.Has("CloseWindow -> 1")) << log.Text();
    EXPECT_GE(log.Count("FrameMove"), 5u);
    EXPECT_LT(log.Count("FrameMove"), 100u);
    EXPECT_EQ(log.Count("Release"), 1u);
}

TEST_F(GameContract, ConsumedMessagesStayWithTheModule)
{
    // Print Screen consumed: no screenshot. WM_DESTROY consumed: the loop still ends.
    EXPECT_EQ(Run("logmod", {{"LOGMOD_CONSUME", "0x101,0x2"},
                             {"LOGMOD_SCRIPT", "2:0x101:0x2c"},
                             {"LOGMOD_FRAMES", "5"}}),
              0);
    EXPECT_EQ(log.Count("ScreenShot"), 0u);
    EXPECT_TRUE(log.Has("MessageProc 0x0101 wparam=44 consumed"));
    EXPECT_EQ(log.Count("Release"), 1u);
    // Nothing reaches the module after its release.
    EXPECT_EQ(log.lines.back().compare(0, 7, "Release"), 0) << log.Text();
}

TEST_F(GameContract, ModuleWithoutOptionalExports)
{
    EXPECT_EQ(Run("logmod_noex", {{"LOGMOD_SCRIPT", "2:0x100:0x70;3:0x101:0x2c;4:0x10:0"}}), 0);
    // The close box closes at once.
    EXPECT_EQ(log.Count("FrameMove"), 4u) << log.Text();
    EXPECT_EQ(log.Count("Release"), 1u);
}

TEST_F(GameContract, UpdateFirstAndPerformanceCounter)
{
    EXPECT_EQ(Run("logmod", {{"LOGMOD_FRAMES", "20"}}, 1, true), 0);
    EXPECT_EQ(log.Count("FrameMove"), 20u);
    EXPECT_GE(log.Count("Render"), 1u);
    // The counter's ticks at 60 frames per second; Wine counts at 10 MHz.
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    const long long period = f.QuadPart / 60;
    const std::vector<long long> nows = log.Nows();
    ASSERT_EQ(nows.size(), 20u);
    // Frames never start early, so the whole run spans the schedule less the first
    // frame's lateness; the low 32 bits may wrap during it.
    const long long span = static_cast<long long>(static_cast<uint32_t>(nows.back() - nows.front()));
    EXPECT_GE(span, 18 * period) << log.Text();
}

TEST_F(GameContract, FrameRateSetsTheSchedule)
{
    EXPECT_EQ(Run("logmod", {{"LOGMOD_FRAMES", "40"}}, 0, false, 30), 0);
    const long long step30 = log.CommonStep();
    EXPECT_TRUE(step30 == 33 || step30 == 34) << step30;
    std::filesystem::remove(dir + "log.txt");
    EXPECT_EQ(Run("logmod", {{"LOGMOD_FRAMES", "40"}}, 0, false, 60), 0);
    const long long step60 = log.CommonStep();
    EXPECT_TRUE(step60 == 16 || step60 == 17) << step60;
}

TEST_F(GameContract, ShowInfoTitleCountsTheLastSecond)
{
    EXPECT_EQ(Run("logmod", {{"LOGMOD_FRAMES", "90"}, {"LOGMOD_QUIET_FRAMES", "1"}}, 0, false, 60, true), 0);
    ASSERT_TRUE(log.Has("Release")) << log.Text();
    EXPECT_TRUE(log.Has("title=LogModule [ WIN MODE 同期 マルチメディアタイマー : 処理 ")) << log.Text();
}

TEST_F(GameContract, MissingRequiredEntryPointIsReported)
{
    for (const char* variant : {"logmod_norelease", "no_such_module"}) {
        Watchdog dog("ゲームデータチェック");
        QZGame game(GetModuleHandleA(nullptr), "LogModule", "LogModule", "VelmoraContractTest", 0, 0, false,
                    false);
        const std::string path = ModulePath(variant);
        EXPECT_FALSE(game.Init(path.c_str(), 60, 3, false)) << variant;
        for (int i = 0; i < 200 && dog.text.empty(); ++i)
            Sleep(10);
        EXPECT_EQ(dog.text, path + " が不正です。") << variant;
    }
}

TEST(InfoTitle, Format)
{
    std::string s;
    FormatInfoTitle(s, "Game", -1, 0, false, 0, 0);
    EXPECT_EQ(s, "Game [ －－ : 処理 － : 描画 － ]");
    FormatInfoTitle(s, "Game", 0, 0, false, 60, 59);
    EXPECT_EQ(s, "Game [ WIN MODE 同期 マルチメディアタイマー : 処理 60 : 描画 59 ]");
    FormatInfoTitle(s, "Game", 1, 1, true, 61, 20);
    EXPECT_EQ(s, "Game [ FULL MODE 処理優先 高分解能パフォーマンスタイマー : 処理 61 : 描画 20 ]");
    s = "kept";
    FormatInfoTitle(s, nullptr, 0, 0, false, 0, 0);
    EXPECT_EQ(s, "kept");
}
