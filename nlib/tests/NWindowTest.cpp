#include "nlib/NWindowFM.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Test programs run in parallel on one Wine server and one display, and any of them
// may take the foreground. Each gets a virtual desktop of its own (a desktop size in
// Wine's Explorer\Desktops key makes a named desktop virtual), so its foreground and
// activation are its own, as on a machine of its own.
const char* const desktopsKey = "Software\\Wine\\Explorer\\Desktops";

struct OwnDesktop {
    OwnDesktop() : name("NWindowTest " + std::to_string(GetCurrentProcessId()))
    {
        HKEY key;
        if (RegCreateKeyA(HKEY_CURRENT_USER, desktopsKey, &key) == ERROR_SUCCESS) {
            RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("800x600"), 8);
            RegCloseKey(key);
        }
        HDESK d = CreateDesktopA(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
        ok = d && SetThreadDesktop(d);
        // A crash (a division by zero) ends the program at once instead of waiting
        // in Wine's crash dialog until the test times out.
        SetUnhandledExceptionFilter(Crashed);
    }
    static LONG WINAPI Crashed(EXCEPTION_POINTERS* e)
    {
        std::fprintf(stderr, "crash: exception %08lx at %p\n", e->ExceptionRecord->ExceptionCode,
                     e->ExceptionRecord->ExceptionAddress);
        std::fflush(stderr);
        return EXCEPTION_EXECUTE_HANDLER;
    }
    ~OwnDesktop()
    {
        HKEY key;
        if (RegOpenKeyA(HKEY_CURRENT_USER, desktopsKey, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, name.c_str());
            RegCloseKey(key);
        }
    }
    std::string name;
    bool ok = false;
} ownDesktop;

std::string UniqueTitle()
{
    // Test programs run in parallel on one Wine server: titles (mutex names) differ per process.
    static int n = 0;
    return "NWindowTest " + std::to_string(GetCurrentProcessId()) + " " + std::to_string(++n);
}

// Time passes only while no message waits, so every wait for a frame drains the
// queue (paints included) before the frame is due; nothing depends on wall time.
class FakeClock : public NTickSource {
public:
    int64_t rate = 1000;
    int64_t t = 5000;
    int64_t step = 1;
    int64_t last = 0;
    int begins = 0, ends = 0, waits = 0;
    bool inWait = false;

    int64_t TicksPerSecond() override { return rate; }
    void Begin() override { ++begins; }
    void End() override { ++ends; }
    int64_t Now() override
    {
        // A schedule that stalls fails the test instead of hanging it.
        if (++reads == 200000)
            PostQuitMessage(98);
        if (HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0 || ++held > 100) {
            t += step;
            held = 0;
        }
        return last = t;
    }
    void Wait(unsigned ms) override
    {
        ++waits;
        inWait = true;
        t += rate * ms / 1000;
    }

private:
    int held = 0;
    int reads = 0;
};

LRESULT CALLBACK PaintSpy(HWND, UINT, WPARAM, LPARAM);

class TestWindow : public NWindowFM {
public:
    TestWindow(int displayMode, int syncMode, bool qpc = false, bool allowMultiple = false,
               const std::string& title = UniqueTitle(), const char* className = "NWindowTestClass")
        : NWindowFM(GetModuleHandleA(nullptr), title.c_str(), className, displayMode, syncMode, qpc, allowMultiple)
    {
        SetTickSource(&clock);
    }

    bool Open(int width = 320, int height = 240) { return Create(SW_HIDE, 40, 30, width, height, BLACK_BRUSH); }
    void SetDivisor(int d) { renderDivisor = d; }

    FakeClock clock;
    // The script.
    int closeAtFrame = 10;  // FrameMove gives false on this frame
    int failRender = 0;     // Render gives false on this render (counted after the first update)
    int64_t updateTicks = 0;  // the time an update takes
    bool initResult = true;
    bool swallowDestroy = false;
    bool refuseClose = false;   // WM_CLOSE keeps the window open (a module's close hook)
    bool wantInactive = false;  // inactive passes are part of the test
    DWORD style = 0xCF0000;
    std::function<void(TestWindow&)> onFrame, onIdle;

    // What happened.
    int frames = 0, paintRenders = 0, directRenders = 0, earlyRenders = 0;
    int releases = 0, idles = 0, inactivePasses = 0, strayInactive = 0;
    bool inPaint = false;
    bool destroySeenReleased = false;
    std::vector<int64_t> nows, clockAtFrame, dueAtFrame;
    std::vector<int> updatesAtFrame;
    std::vector<std::pair<int, int>> seconds;
    std::string events;  // F update, R render, I inactive pass

protected:
    DWORD GetStyle() override { return style; }
    bool OnInit(int) override { return initResult; }
    void OnRelease() override { ++releases; }

    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP)
            return SetMode(static_cast<int>(wParam));
        if (message == WM_CLOSE && refuseClose)
            return 0;
        if (message == WM_DESTROY) {
            destroySeenReleased = IsReleased() && releases == 1;
            if (swallowDestroy)
                return 0;
        }
        return NWindowFM::WndProc(hwnd, message, wParam, lParam);
    }

    bool FrameMove(int64_t now) override
    {
        if (++frames == 1) {
            EXPECT_EQ(GetWindowLongPtrA(Handle(), GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(NWindowFMPaintProc));
            SetWindowLongPtrA(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PaintSpy));
        }
        events += 'F';
        nows.push_back(now);
        clockAtFrame.push_back(clock.last);
        dueAtFrame.push_back(nextDue);
        updatesAtFrame.push_back(updates);
        clock.t += updateTicks;
        if (onFrame)
            onFrame(*this);
        return frames != closeAtFrame;
    }

    bool Render() override
    {
        if (frames == 0)
            ++earlyRenders;  // the first paint after showing, before any update
        else if (inPaint)
            ++paintRenders;
        else
            ++directRenders;
        events += 'R';
        return failRender == 0 || paintRenders + directRenders != failRender;
    }

    void OnIdle() override
    {
        ++idles;
        if (clock.inWait) {
            clock.inWait = false;
            ++inactivePasses;
            events += 'I';
            // Nothing else should take the foreground of this desktop; if something
            // does, it is taken back and counted.
            if (!wantInactive && !IsReleased()) {
                ++strayInactive;
                SetForegroundWindow(Handle());
            }
        }
        if (onIdle)
            onIdle(*this);
        // A loop that does not end fails the test instead of hanging it.
        if (idles == 20000 || strayInactive == 300 || (IsReleased() && inactivePasses == 200))
            PostQuitMessage(99);
    }

    void OnSecond() override { seconds.emplace_back(updates, renders); }

    friend LRESULT CALLBACK PaintSpy(HWND, UINT, WPARAM, LPARAM);
};

LRESULT CALLBACK PaintSpy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* w = static_cast<TestWindow*>(TheWindow);
    const bool paint = w && message == WM_PAINT;
    if (paint)
        w->inPaint = true;
    const LRESULT r = NWindowFMPaintProc(hwnd, message, wParam, lParam);
    if (paint)
        w->inPaint = false;
    return r;
}

// The events from the n-th update (1-based) up to the next one.
std::string AfterUpdate(const std::string& events, int n)
{
    size_t i = std::string::npos;
    for (int k = 0; k < n; ++k)
        i = events.find('F', i + 1);
    if (i == std::string::npos)
        return "";
    return events.substr(i + 1, events.find('F', i + 1) - i - 1);
}

int Count(const std::string& s, char c)
{
    return static_cast<int>(std::count(s.begin(), s.end(), c));
}

DWORD fakeMilliseconds;
int fakeReads;
DWORD WINAPI ReadFakeMilliseconds()
{
    if (++fakeReads == 200000)
        PostQuitMessage(98);
    return ++fakeMilliseconds;
}

bool QuitPending()
{
    MSG msg;
    return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

struct ModeCase {
    int display, sync;
    int64_t updateTicks;  // at 1000 ticks/s and 60 fps a period is 16 or 17
    int divisor;
    int frames;
    int renders;  // after the first update
};

}  // namespace

TEST(NWindowFM, RunsOnItsOwnDesktop)
{
    EXPECT_TRUE(ownDesktop.ok);
    RECT r{};
    GetWindowRect(GetDesktopWindow(), &r);
    EXPECT_EQ(r.right - r.left, 800);  // the virtual desktop, not the 1024 x 768 display
    EXPECT_EQ(r.bottom - r.top, 600);
}

TEST(NWindowFM, RendersPerModeThroughPaintOrDirectly)
{
    const ModeCase cases[] = {
        {0, 0, 2, 3, 10, 9},   // windowed lock-step: every update but the closing one
        {1, 0, 2, 3, 10, 9},   // full screen lock-step
        {0, 1, 2, 3, 10, 9},   // update-first on time
        {1, 1, 2, 3, 10, 9},
        {0, 1, 50, 3, 10, 3},  // update-first, every update late: every third renders
        {1, 1, 50, 3, 10, 3},
        {1, 1, 50, 0, 10, 9},  // divisor 0 counts as 1: no division by zero
        {1, 1, 50, -2, 10, 9},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "display " << c.display << " sync " << c.sync << " work "
                                        << c.updateTicks << " divisor " << c.divisor);
        TestWindow w(c.display, c.sync);
        w.updateTicks = c.updateTicks;
        w.closeAtFrame = c.frames;
        w.SetDivisor(c.divisor);
        ASSERT_TRUE(w.Open());
        EXPECT_EQ(w.Execute(0), 0);
        EXPECT_EQ(w.frames, c.frames);
        EXPECT_EQ(c.display == 0 ? w.paintRenders : w.directRenders, c.renders);
        EXPECT_EQ(c.display == 0 ? w.directRenders : w.paintRenders, 0);
        EXPECT_EQ(w.strayInactive, 0);
        EXPECT_EQ(w.releases, 1);
        EXPECT_EQ(w.clock.begins, 1);
        EXPECT_EQ(w.clock.ends, 1);
        EXPECT_FALSE(QuitPending());
    }
}

TEST(NWindowFM, FrameMoveGetsTheExactTickCount)
{
    // A performance counter far past 2^32 (and 2^24): no float, no 32-bit truncation.
    TestWindow w(1, 0, true);
    w.clock.rate = 10000000;
    w.clock.t = (int64_t{1} << 40) + 1;
    w.clock.step = 1001;
    w.SetTickSource(&w.clock);
    w.updateTicks = 3;
    ASSERT_TRUE(w.Open());
    EXPECT_EQ(w.Execute(0), 0);
    ASSERT_EQ(w.frames, 10);
    for (int i = 0; i < w.frames; ++i) {
        EXPECT_EQ(w.nows[i], w.clockAtFrame[i]) << i;
        // The due times move by whole carry steps of 1e7 / 60 ticks (the first render
        // restarts the schedule once more: construction counts as a mode change).
        if (i > 1) {
            const int64_t step = w.dueAtFrame[i] - w.dueAtFrame[i - 1];
            EXPECT_TRUE(step == 166666 || step == 166667) << i << ": " << step;
        }
    }
    EXPECT_GT(w.nows[0], int64_t{1} << 40);
}

TEST(NWindowFM, CounterWrapNeverStallsTheLoop)
{
    // The multimedia timer's 32-bit milliseconds wrap during the run.
    fakeMilliseconds = 0xFFFFFFFFu - 100;
    fakeReads = 0;
    NMmTimerTicks wrapping(ReadFakeMilliseconds);
    TestWindow w(1, 0);
    w.SetTickSource(&wrapping);
    w.closeAtFrame = 30;
    ASSERT_TRUE(w.Open());
    EXPECT_EQ(w.Execute(0), 0);
    ASSERT_EQ(w.frames, 30);
    EXPECT_LT(fakeMilliseconds, 0x10000000u);
    EXPECT_GT(w.nows.back(), int64_t{0xFFFFFFFF});
    EXPECT_EQ(static_cast<DWORD>(w.nows.back()), static_cast<DWORD>(w.nows.back() & 0xFFFFFFFF));
    for (int i = 1; i < w.frames; ++i)
        EXPECT_GE(w.nows[i] - w.nows[i - 1], 16) << i;
}

TEST(NWindowFM, RealClocksRunTheLoop)
{
    for (bool qpc : {false, true}) {
        TestWindow w(1, 0, qpc);
        w.SetTickSource(nullptr);
        w.closeAtFrame = 12;
        ASSERT_TRUE(w.Open());
        EXPECT_EQ(w.Execute(0), 0);
        ASSERT_EQ(w.frames, 12) << qpc;
        const int64_t rate = w.Ticks().TicksPerSecond();
        // Eleven periods at 60 fps, whatever else the machine does.
        EXPECT_GE(w.nows.back() - w.nows.front(), rate * 11 / 60 - 1) << qpc;
    }
}

TEST(NWindowFM, FrameMoveFalseOnTheFirstFrameClosesWithoutRender)
{
    for (int display : {0, 1}) {
        TestWindow w(display, 0);
        w.closeAtFrame = 1;
        ASSERT_TRUE(w.Open());
        EXPECT_EQ(w.Execute(0), 0);
        EXPECT_EQ(w.frames, 1);
        EXPECT_EQ(w.paintRenders + w.directRenders, 0) << display;
        EXPECT_EQ(w.releases, 1);
    }
}

TEST(NWindowFM, RenderFalseClosesAtOnce)
{
    for (int display : {0, 1}) {
        TestWindow w(display, 0);
        w.failRender = 3;
        ASSERT_TRUE(w.Open());
        EXPECT_EQ(w.Execute(0), 0);
        EXPECT_EQ(w.frames, 3) << display;  // WM_CLOSE is sent, not posted: no further update
        EXPECT_EQ(w.releases, 1);
    }
}

TEST(NWindowFM, NoRenderOnceClosing)
{
    // The close that FrameMove asked for is refused: updates go on, renders do not,
    // not even for a paint the system asks for.
    TestWindow w(0, 0);
    w.closeAtFrame = 3;
    w.refuseClose = true;
    w.onFrame = [](TestWindow& t) {
        if (t.frames == 4)
            InvalidateRect(t.Handle(), nullptr, FALSE);
        if (t.frames == 6)
            DestroyWindow(t.Handle());
    };
    ASSERT_TRUE(w.Open());
    EXPECT_EQ(w.Execute(0), 0);
    EXPECT_EQ(w.frames, 6);
    EXPECT_EQ(w.paintRenders, 2);
    EXPECT_EQ(w.events, std::string(w.earlyRenders, 'R') + "FRFRFFFF");
}

TEST(NWindowFM, ClientAreaIsTheRequestedSize)
{
    for (DWORD style : {DWORD{0xCF0000}, DWORD{0x80000}, DWORD{WS_POPUP}}) {
        TestWindow w(0, 0);
        w.style = style;
        ASSERT_TRUE(w.Open(640, 480));
        RECT r{};
        GetClientRect(w.Handle(), &r);
        EXPECT_EQ(r.right, 640) << std::hex << style;
        EXPECT_EQ(r.bottom, 480) << std::hex << style;
        GetWindowRect(w.Handle(), &r);
        EXPECT_EQ(r.left, 40);
        EXPECT_EQ(r.top, 30);
    }
}

TEST(NWindow, OneInstancePerTitle)
{
    const std::string title = UniqueTitle();
    auto* first = new TestWindow(0, 0, false, false, title);
    ASSERT_TRUE(first->Open());
    TestWindow second(0, 0, false, false, title);
    EXPECT_FALSE(second.Open());
    EXPECT_EQ(second.Handle(), nullptr);
    EXPECT_EQ(TheWindow, first);
    // Allowed multiple: a second window of the title (its own class, one class per window).
    TestWindow multiple(0, 0, false, true, title, "NWindowTestClass2");
    EXPECT_TRUE(multiple.Open());
    EXPECT_EQ(TheWindow, &multiple);
    delete first;  // the mutex is closed; the older window's WM_DESTROY releases nothing
    EXPECT_EQ(multiple.releases, 0);
    TestWindow third(0, 0, false, false, title, "NWindowTestClass3");
    EXPECT_TRUE(third.Open());
    // Empty title or class name, or a second Create, fail.
    TestWindow untitled(0, 0, false, false, "");
    EXPECT_FALSE(untitled.Open());
    EXPECT_FALSE(third.Open());
}

TEST(NWindowFM, RunWithoutAWindowEndsAtOnce)
{
    TestWindow w(1, 0);
    EXPECT_EQ(w.Execute(0), -1);
    EXPECT_EQ(w.frames, 0);
}

TEST(NWindow, OnReleaseOnceAlsoWhenOnInitFails)
{
    TestWindow w(0, 0);
    w.initResult = false;
    ASSERT_TRUE(w.Open());
    EXPECT_EQ(w.Execute(0), -1);
    EXPECT_EQ(w.releases, 1);
    EXPECT_EQ(w.frames, 0);
    EXPECT_TRUE(w.IsReleased());
    EXPECT_FALSE(IsWindow(w.Handle()));
    EXPECT_FALSE(QuitPending());  // the drain took it: the next message loop is not ended
}

TEST(NWindow, DestroyEndsTheLoopWhenTheSubclassSwallowsIt)
{
    for (int display : {0, 1}) {
        TestWindow w(display, 0);
        w.swallowDestroy = true;
        w.closeAtFrame = 4;
        ASSERT_TRUE(w.Open());
        EXPECT_EQ(w.Execute(0), 0);  // not 99, the test's emergency exit
        EXPECT_EQ(w.releases, 1);
        EXPECT_TRUE(w.destroySeenReleased);  // WndProc gets WM_DESTROY after OnRelease, flagged
        EXPECT_EQ(w.frames, 4);
        EXPECT_FALSE(QuitPending());
    }
}

TEST(NWindowFM, InactivePassesRunNoUpdate)
{
    for (int display : {0, 1}) {
        SCOPED_TRACE(display);
        TestWindow w(display, 0);
        w.closeAtFrame = 6;
        w.onFrame = [](TestWindow& t) {
            if (t.frames == 3) {
                t.wantInactive = true;
                AppActive = false;
            }
        };
        w.onIdle = [](TestWindow& t) {
            if (t.inactivePasses == 5 && t.wantInactive) {
                t.wantInactive = false;
                AppActive = true;
            }
        };
        ASSERT_TRUE(w.Open());
        EXPECT_EQ(w.Execute(0), 0);
        EXPECT_EQ(w.frames, 6);
        // Five inactive passes after the third update and before the fourth; a windowed
        // window is repainted on each, a full-screen one not at all.
        const std::string inactive = AfterUpdate(w.events, 3);
        EXPECT_EQ(Count(inactive, 'I'), 5) << w.events;
        EXPECT_EQ(Count(inactive, 'R'), display == 0 ? 6 : 1) << w.events;  // one of the update
        for (int n : {1, 2, 4, 5})
            EXPECT_EQ(AfterUpdate(w.events, n), "R") << n << ": " << w.events;
    }
}

TEST(NWindowFM, AnotherForegroundWindowStopsUpdates)
{
    HWND other = nullptr;
    TestWindow w(1, 0);
    w.closeAtFrame = 5;
    bool otherWasForeground = false;
    bool shownForeground = false;
    w.onFrame = [&](TestWindow& t) {
        if (t.frames == 1)
            shownForeground = GetForegroundWindow() == t.Handle() && AppActive;
        if (t.frames != 2)
            return;
        other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        t.wantInactive = true;
        SetForegroundWindow(other);
        otherWasForeground = GetForegroundWindow() == other;
    };
    w.onIdle = [&](TestWindow& t) {
        if (t.inactivePasses == 3 && t.wantInactive) {
            t.wantInactive = false;
            SetForegroundWindow(t.Handle());
        }
    };
    ASSERT_TRUE(w.Open());
    EXPECT_EQ(w.Execute(0), 0);
    if (other)
        DestroyWindow(other);
    EXPECT_TRUE(shownForeground);  // the loop showed the window and made it the foreground
    ASSERT_TRUE(otherWasForeground) << "SetForegroundWindow did not move the foreground here";
    EXPECT_EQ(w.frames, 5);
    EXPECT_EQ(AfterUpdate(w.events, 1), "R") << w.events;
    EXPECT_EQ(AfterUpdate(w.events, 2), "RIII") << w.events;
    EXPECT_EQ(AfterUpdate(w.events, 3), "R") << w.events;
}

TEST(NWindowFM, ModeChangeRestartsTheScheduleTwice)
{
    // Windowed to full screen by a message (as F1 does) after the third update: the
    // pending paint of that update is no longer a render.
    TestWindow w(0, 0);
    w.closeAtFrame = 8;
    w.onFrame = [](TestWindow& t) {
        if (t.frames == 3)
            PostMessageA(t.Handle(), WM_APP, 1, 0);
    };
    ASSERT_TRUE(w.Open());
    EXPECT_EQ(w.Execute(0), 0);
    ASSERT_EQ(w.frames, 8);
    EXPECT_EQ(w.paintRenders, 2);
    EXPECT_EQ(w.directRenders, 4);
    // The counters of the second are cleared by the first pass after SetMode (update 4)
    // and again after the first render in the new mode (update 5).
    const std::vector<int> expected = {0, 1, 2, 0, 0, 1, 2, 3};
    EXPECT_EQ(w.updatesAtFrame, expected);
    // Each restart schedules the next update one period after the restarting one.
    for (int i : {3, 4}) {
        const int64_t step = w.dueAtFrame[i] - w.nows[i];
        EXPECT_TRUE(step == 16 || step == 17) << i << ": " << step;
    }
}

TEST(NWindowFM, OnSecondSeesTheCountsOfTheSecond)
{
    TestWindow w(1, 0);
    w.closeAtFrame = 150;  // two and a half seconds at 60 fps
    ASSERT_TRUE(w.Open());
    EXPECT_EQ(w.Execute(0), 0);
    ASSERT_EQ(w.seconds.size(), 2u);
    for (const auto& s : w.seconds) {
        EXPECT_NEAR(s.first, 60, 1);
        EXPECT_EQ(s.second, s.first);
    }
}
