#pragma once

#include "nlib/NWindow.h"

#include <cstdint>
#include <memory>

// The clock of the frame loop. Ticks are 64-bit and never wrap in practice.
class NTickSource {
public:
    virtual ~NTickSource() = default;
    virtual int64_t TicksPerSecond() = 0;
    virtual void Begin() {}          // the loop starts (timer resolution raised)
    virtual int64_t Now() = 0;
    virtual void Wait(unsigned ms);  // an inactive pass: Sleep(ms)
    virtual void End() {}            // the loop ended (resolution restored)
};

// Multimedia-timer milliseconds, extended to 64 bits across the 49.7-day wrap: the
// low 32 bits of every reading are timeGetTime's value. Begin raises the timer
// resolution to the device's minimum period, End restores it.
class NMmTimerTicks : public NTickSource {
public:
    typedef DWORD(WINAPI* ReadFn)();
    explicit NMmTimerTicks(ReadFn read = nullptr);  // null: timeGetTime
    int64_t TicksPerSecond() override { return 1000; }
    void Begin() override;
    int64_t Now() override;
    void End() override;

private:
    ReadFn read;
    bool started;
    int64_t last;
    UINT raisedPeriod;  // 0 when the resolution was not raised
};

// The performance counter's full 64-bit value and frequency.
class NQpcTicks : public NTickSource {
public:
    int64_t TicksPerSecond() override;
    int64_t Now() override;
};

// The window procedure the frame loop installs: WM_PAINT of a windowed NWindowFM
// renders; everything else goes to NWindowClassProc.
LRESULT CALLBACK NWindowFMPaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A window whose loop runs at a fixed frame rate and calls FrameMove and Render.
// Windowed (display mode 0) it renders in WM_PAINT, full screen (1) directly.
// Sync mode 0 is lock-step (render after every update, a late frame drops the
// backlog), 1 update-first (a late update renders only every renderDivisor-th time).
class NWindowFM : public NWindow {
public:
    NWindowFM(HINSTANCE instance, const char* title, const char* className, int displayMode, int syncMode,
              bool usePerformanceCounter, bool allowMultiple);
    ~NWindowFM() override;

    // Period = tick rate / fps (fps 0 counts as 1); with the performance counter the
    // carry restarts at 0.
    void SetFps(unsigned fps);
    // Stores the display mode and restarts the schedule; always true.
    bool SetMode(int displayMode);

    // Replaces the clock (not owned; null restores the built-in one, the performance
    // counter or the multimedia timer) and applies the frame rate to its tick rate.
    // Set it before Execute.
    void SetTickSource(NTickSource* source);
    NTickSource& Ticks() const { return *ticks; }

    int DisplayMode() const { return displayMode; }
    int SyncMode() const { return syncMode; }
    bool UsesPerformanceCounter() const { return usePerformanceCounter; }

protected:
    int Run(int arg) override;  // the frame loop; WM_QUIT's wParam

    // now is the 64-bit tick count: milliseconds (low 32 bits = timeGetTime) or the
    // performance counter. A module contract's 32-bit now is its low 32 bits, which
    // the subclass takes itself. False closes the window.
    virtual bool FrameMove(int64_t now) = 0;
    virtual bool Render() = 0;  // false closes the window
    virtual void OnIdle();      // after every update and every inactive pass
    virtual void OnSecond();    // once per second, before updates and renders are cleared

    // The loop's two steps.
    bool PumpMessages(MSG& msg);
    void RenderStep(bool now);

    bool usePerformanceCounter;
    int displayMode;    // 0 windowed, 1 full screen
    int syncMode;       // 0 lock-step, 1 update-first
    float period;       // ticks per frame
    float carry;        // accumulator of the fractional period
    int64_t nextDue;    // the next frame may start at this tick
    int64_t ticksPerSecond;
    bool modeChanged;   // becomes a timing reset after the next render
    int64_t nextSecond;
    int updates;        // of the current second
    int renders;
    int renderDivisor;  // set by the subclass (SyncStart); below 1 counts as 1
    bool timingReset;   // the schedule restarts at the next active pass

private:
    friend LRESULT CALLBACK NWindowFMPaintProc(HWND, UINT, WPARAM, LPARAM);
    void ActivePass(int& skipCounter);
    void InactivePass();
    void RenderFinished(bool ok);

    unsigned fps;
    std::unique_ptr<NTickSource> ownTicks;
    NTickSource* ticks;
};
