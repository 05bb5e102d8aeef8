// The logo window with the real logo plug-in, and RunGame with the registry, the
// version blocks of the logging module's variants and "config.ini".
#include "host/QZGame.h"
#include "host/QZLogo.h"
#include "host/QZSystem.h"
#include "host/RunGame.h"
#include "host/tests/LogTestUtil.h"

#include "nlib/NIniCtrl2.h"
#include "nlib/NStringUtil.h"
#include "nlib/tests/TestDir.h"
#include "nlib/tests/WinTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

namespace {

std::string Slashes(std::string s)
{
    ReplaceAll(s, "\\", "/");
    return s;
}

void Copy(const std::string& from, const std::string& to)
{
    std::filesystem::create_directories(std::filesystem::path(to).parent_path());
    std::filesystem::remove(to);
    std::filesystem::copy_file(from, to);
}

std::string TestModule(const char* variant)
{
    return ProgramDir() + "..\\testmodules\\" + variant + ".qzd";
}

// Records every frame's state and the window's outer size after it.
class RecordingLogo : public QZLogo {
public:
    RecordingLogo() : QZLogo(GetModuleHandleA(nullptr), "QZLogo", "QZLogo", 0, 0, false) {}

    struct Frame {
        int state;
        int width, height;
        int clientWidth, clientHeight;
    };
    std::vector<Frame> frames;
    int keyAtPluginFrame = -1;  // posts a key press on that frame of the plug-in's animation

protected:
    bool FrameMove(int64_t now) override
    {
        const int before = State();
        if (before == 2 && keyAtPluginFrame >= 0 && --keyAtPluginFrame < 0)
            PostMessageA(Handle(), WM_KEYDOWN, 'A', 0);
        const bool r = QZLogo::FrameMove(now);
        RECT w{}, c{};
        GetWindowRect(Handle(), &w);
        GetClientRect(Handle(), &c);
        frames.push_back({before, w.right - w.left, w.bottom - w.top, c.right, c.bottom});
        return r;
    }
};

class HostRun : public testing::Test {
protected:
    void SetUp() override
    {
        dir = Slashes(FreshTestDir());
        for (const char* name : {"LOGMOD_LOG", "LOGMOD_INIT", "LOGMOD_FRAMES", "LOGMOD_QUIET_FRAMES"})
            _putenv((std::string(name) + "=").c_str());
        _putenv(("LOGMOD_LOG=" + dir + "log.txt").c_str());
    }
    void TearDown() override
    {
        delete TheSystem;
        TheSystem = nullptr;
    }

    // The host's folder: the logo plug-in and the resource library beside it.
    void Stage(const char* logo = "QZLogo.dll")
    {
        Copy(ProgramDir() + logo, dir + "QZLogo.dll");
        Copy(ProgramDir() + "QZRes.dll", dir + "QZRes.dll");
    }

    QZSystem* MakeSystem()
    {
        TheSystem = new QZSystem(GetModuleHandleA(nullptr), "VelmoraHostRunTest");
        EXPECT_TRUE(TheSystem->InitAt(dir));
        return TheSystem;
    }

    std::string Log() const { return ReadWholeFile(dir + "log.txt"); }

    std::string dir;
};

}  // namespace

TEST_F(HostRun, LogoGrowsPlaysScansAndShrinks)
{
    Stage();
    Copy(TestModule("logmod"), dir + "plugins/a/Game.qzd");
    QZSystem* system = MakeSystem();
    RecordingLogo logo;
    ASSERT_TRUE(logo.Init(system));
    logo.Execute(0);
    ASSERT_FALSE(logo.frames.empty());

    std::map<int, int> perState;
    for (const auto& f : logo.frames)
        ++perState[f.state];
    const auto& grown = logo.frames[perState[0] - 1];
    const int ncx = grown.width - grown.clientWidth, ncy = grown.height - grown.clientHeight;
    // Growing by 32 x 24 per frame until the client area is exactly 640 x 480.
    EXPECT_EQ(logo.frames[0].width, 32);
    EXPECT_EQ(logo.frames[0].height, 24);
    EXPECT_EQ(grown.clientWidth, 640);
    EXPECT_EQ(grown.clientHeight, 480);
    EXPECT_EQ(perState[0], (640 + ncx) / 32 + 1);
    EXPECT_EQ(perState[1], 1);
    // The plug-in's block fade runs to its end: 241 calls at one render per frame.
    EXPECT_EQ(perState[2], 241);
    EXPECT_EQ(perState[3], 1);
    EXPECT_EQ(perState[4], 1);
    EXPECT_EQ(perState[5], (480 + ncy - (ncy + 1)) / 36 + 1);
    EXPECT_EQ(perState[6], (640 + ncx - (ncx + 1)) / 48 + 1);
    EXPECT_EQ(perState[7], 1);
    EXPECT_EQ(logo.frames.back().width, ncx + 1);
    // The scan ran behind the logo.
    ASSERT_EQ(system->Games().size(), 1u);
    EXPECT_EQ(system->Games().at("Game").modulePath, dir + "plugins/a/Game.qzd");
}

TEST_F(HostRun, KeyPressSkipsTheLogoAnimation)
{
    Stage();
    QZSystem* system = MakeSystem();
    RecordingLogo logo;
    logo.keyAtPluginFrame = 5;
    ASSERT_TRUE(logo.Init(system));
    logo.Execute(0);
    int pluginFrames = 0;
    for (const auto& f : logo.frames)
        pluginFrames += f.state == 2;
    EXPECT_EQ(pluginFrames, 6);
    EXPECT_EQ(logo.frames.back().state, 7);
}

TEST_F(HostRun, LogoFailures)
{
    // No plug-in, no resource library: the logo cannot start.
    QZSystem* system = MakeSystem();
    {
        RecordingLogo logo;
        EXPECT_FALSE(logo.Init(system));
    }
    Copy(ProgramDir() + "QZLogo.dll", dir + "QZLogo.dll");
    {
        RecordingLogo logo;
        EXPECT_FALSE(logo.Init(system));
    }
    // A plug-in whose DLL_Init fails ends the logo before the scan.
    Copy(TestModule("logmod"), dir + "QZLogo.dll");
    Copy(ProgramDir() + "QZRes.dll", dir + "QZRes.dll");
    Copy(TestModule("logmod"), dir + "plugins/Game.qzd");
    _putenv("LOGMOD_INIT=-1");
    {
        RecordingLogo logo;
        ASSERT_TRUE(logo.Init(system));
        logo.Execute(0);
        EXPECT_EQ(logo.frames.back().state, 1);
    }
    _putenv("LOGMOD_INIT=");
    EXPECT_TRUE(system->Games().empty());
    EXPECT_NE(Log().find("Release"), std::string::npos);
}

namespace {

// Runs the module variant registered as "Game" with the given config.ini; the log.
struct GameRun {
    bool ran;
    std::string log;
};

}  // namespace

class RunGameTest : public HostRun {
protected:
    GameRun Run(const char* variant, const char* config = "", const char* name = "Game", int frames = 5)
    {
        std::filesystem::remove_all(dir + "plugins");
        std::filesystem::remove(dir + "log.txt");
        WriteWholeFile(dir + "config.ini", config);
        Copy(TestModule(variant), dir + "plugins/" + name + ".qzd");
        delete TheSystem;
        QZSystem* system = MakeSystem();
        system->ScanPlugins();
        system->SetSelectedGame(name);
        _putenv(("LOGMOD_FRAMES=" + std::to_string(frames)).c_str());
        GameRun r;
        r.ran = RunGame(GetModuleHandleA(nullptr));
        r.log = Log();
        return r;
    }
};

TEST_F(RunGameTest, VersionBlockDecidesWhetherAndHowAModuleRuns)
{
    GameRun r = Run("logmod_v2");
    EXPECT_FALSE(r.ran);
    EXPECT_EQ(r.log, "");

    r = Run("logmod_crlf");
    EXPECT_TRUE(r.ran);
    EXPECT_NE(r.log.find("title=Log Module client"), std::string::npos) << r.log;

    // Without a product name the window has no title and cannot be created...
    r = Run("logmod_noname");
    EXPECT_FALSE(r.ran);
    // ... unless ShowInfo gives it the placeholder.
    r = Run("logmod_noname", "[Plugin]\r\nShowInfo=1\r\n");
    EXPECT_TRUE(r.ran);
    EXPECT_NE(r.log.find("title= [ －－ : 処理 － : 描画 － ]"), std::string::npos) << r.log;

    // A module named by its extension alone has an empty class name.
    r = Run("logmod", "", "");
    EXPECT_FALSE(r.ran);
}

TEST_F(RunGameTest, SettingsReachTheFrameLoop)
{
    // SyncRender 0 is the update-first loop; the title names it after the first second.
    GameRun r = Run("logmod", "[Plugin]\r\nShowInfo=1\r\nSyncRender=0\r\n", "Game", 80);
    EXPECT_TRUE(r.ran);
    EXPECT_NE(r.log.find("title=LogModule [ WIN MODE 処理優先 マルチメディアタイマー : 処理 "), std::string::npos)
        << r.log;

    // A SyncStart of 0 must not stop the loop.
    r = Run("logmod", "[Plugin]\r\nSyncRender=0\r\nSyncStart=0\r\n", "Game", 10);
    EXPECT_TRUE(r.ran);
    EXPECT_NE(r.log.find("FrameMove 10 "), std::string::npos) << r.log;

    // Nothing selected: nothing runs.
    delete TheSystem;
    MakeSystem();
    EXPECT_FALSE(RunGame(GetModuleHandleA(nullptr)));
}

TEST_F(RunGameTest, PrivateBuildGivesTheFrameRate)
{
    const struct {
        const char* variant;
        int low, high;  // the usual step between two frames, in milliseconds
    } cases[] = {{"logmod_fps30", 33, 34}, {"logmod_fps_blank", 16, 17}, {"logmod_fps_zero", 16, 17}};
    for (const auto& c : cases) {
        const GameRun r = Run(c.variant, "", "Game", 30);
        ASSERT_TRUE(r.ran) << c.variant;
        std::vector<long long> nows;
        std::istringstream in(r.log);
        std::string line;
        while (std::getline(in, line)) {
            const size_t p = line.find(" now=");
            if (line.find(" FrameMove ") != std::string::npos && p != std::string::npos)
                nows.push_back(std::atoll(line.c_str() + p + 5));
        }
        const long long common = CommonStep(nows);
        EXPECT_GE(common, c.low) << c.variant;
        EXPECT_LE(common, c.high) << c.variant;
    }
}
