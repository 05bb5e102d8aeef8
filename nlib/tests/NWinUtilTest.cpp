/*
 * Runs the file search, window centring and IME helpers against the real system: a fresh directory
 * on disk, hidden popup windows and the desktop's work area. The work area is shared by the whole
 * session, so the test that changes it saves the old one and puts it back. Expected positions are
 * written as sums that mirror the centring formula.
 */
#include "nlib/NWinUtil.h"

#include "nlib/NStringUtil.h"
#include "nlib/tests/TestDir.h"

#include <gtest/gtest.h>
#include <imm.h>

#include <algorithm>

TEST(WinUtil, FindFilesWithAndWithoutDirectory)
{
    const std::string dir = FreshTestDir();  // "Z:\...\" on Windows
    std::filesystem::create_directories(dir + "plugins\\sub\\inner");
    for (const char* name : {"a.chm", "b.chm", "c.txt"})
        WriteWholeFile(dir + "plugins\\sub\\" + name, "x");

    std::vector<std::string> out{"stale"};
    const std::string pattern = dir + "plugins/sub/*.chm";
    ASSERT_TRUE(FindFiles(out, pattern.c_str(), true, false));
    // The order of found files depends on the file system, so the names are sorted before being
    // compared by index.
    std::sort(out.begin(), out.end());
    std::string prefix = dir + "plugins/sub/";
    // The pattern mixes both separators, but the returned paths are expected to hold forward
    // slashes only.
    ReplaceAll(prefix, "\\", "/");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], prefix + "a.chm");
    EXPECT_EQ(out[1], prefix + "b.chm");

    // Names alone, appended; directories are listed like files; "." and ".." are not.
    const std::string all = dir + "plugins\\sub\\*";
    ASSERT_TRUE(FindFiles(out, all.c_str(), false, true));
    // Two paths remain from the first search, and this one appends three files and the directory
    // "inner": 2 + 4 = 6.
    EXPECT_EQ(out.size(), 6u);
    EXPECT_NE(std::find(out.begin(), out.end(), "inner"), out.end());
    EXPECT_EQ(std::find(out.begin(), out.end(), "."), out.end());

    // Nothing found: true, and out is cleared unless appending.
    ASSERT_TRUE(FindFiles(out, (dir + "*.none").c_str(), true, false));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(FindFiles(out, nullptr, true, false));
}

namespace {

HWND MakeWindow(int w, int h)
{
    return CreateWindowExA(0, "STATIC", "center", WS_POPUP, 0, 0, w, h, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

RECT WindowRect(HWND w)
{
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

}  // namespace

TEST(WinUtil, CenterAddsTheWorkAreaOrigin)
{
    RECT saved{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &saved, 0));
    // A work area that starts right of and below a taskbar.
    RECT area{100, 50, 900, 700};
    if (!SystemParametersInfoA(SPI_SETWORKAREA, 0, &area, 0))
        GTEST_SKIP() << "work area cannot be set here";
    RECT now{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &now, 0);
    // The call can report success without the area taking effect, so it is read back; the old area
    // is restored before skipping.
    if (!EqualRect(&now, &area)) {
        SystemParametersInfoA(SPI_SETWORKAREA, 0, &saved, 0);
        GTEST_SKIP() << "work area cannot be set here";
    }

    HWND w = MakeWindow(200, 100);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(CenterWindowInWorkArea(w, nullptr, false));
    RECT r = WindowRect(w);
    SystemParametersInfoA(SPI_SETWORKAREA, 0, &saved, 0);
    // The area is 800 wide and 650 high, so left is 100 + 300 = 400 and top is 50 + 275 = 325.
    EXPECT_EQ(r.left, 100 + (800 - 200) / 2);
    EXPECT_EQ(r.top, 50 + (650 - 100) / 2);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 100);
    DestroyWindow(w);
}

TEST(WinUtil, CenterOnAReferenceWindow)
{
    HWND ref = MakeWindow(300, 200);
    HWND w = MakeWindow(101, 51);
    ASSERT_NE(ref, nullptr);
    ASSERT_NE(w, nullptr);
    // Moved off 0, 0 so that the result shows whether the reference window's origin is added.
    ASSERT_TRUE(MoveWindow(ref, 40, 30, 300, 200, FALSE));
    EXPECT_TRUE(CenterWindowInWorkArea(w, ref, true));
    RECT r = WindowRect(w);
    // The odd sizes leave a half pixel, which is dropped: 199 >> 1 is 99, giving left 139, and 149
    // >> 1 is 74, giving top 104.
    EXPECT_EQ(r.left, 40 + ((300 - 101) >> 1));
    EXPECT_EQ(r.top, 30 + ((200 - 51) >> 1));
    EXPECT_FALSE(CenterWindowInWorkArea(nullptr, ref, false));
    DestroyWindow(w);
    DestroyWindow(ref);
}

TEST(WinUtil, ImeOff)
{
    HWND w = MakeWindow(50, 50);
    ASSERT_NE(w, nullptr);
    // Opened first so that switching off has something to change; without an input context the
    // status check is left out.
    SetImeOpen(w, true);
    SetImeOpen(w, false);
    HIMC imc = ImmGetContext(w);
    if (imc) {
        EXPECT_FALSE(ImmGetOpenStatus(imc));
        ImmReleaseContext(w, imc);
    }
    SetImeOpen(nullptr, false);  // harmless
    DestroyWindow(w);
}
