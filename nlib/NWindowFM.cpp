/*
 * Runs a window's frame loop at a fixed rate. Each turn of Run pumps messages until nextDue, then
 * makes an active pass, which updates and may render, or an inactive one, which waits and idles.
 * Period, carry, nextDue and nextSecond are all in ticks of the current clock, so a change of
 * clock means new values. Windowed rendering happens in the paint procedure and full-screen
 * rendering in RenderStep; both finish in RenderFinished. Setting timingReset makes the next
 * active pass start the schedule afresh.
 */
#include "nlib/NWindowFM.h"

#include "nlib/NFrameSchedule.h"

#include <mmsystem.h>

void NTickSource::Wait(unsigned ms)
{
    Sleep(ms);
}

NMmTimerTicks::NMmTimerTicks(ReadFn read) : read(read ? read : timeGetTime), started(false), last(0), raisedPeriod(0)
{
}

void NMmTimerTicks::Begin()
{
    TIMECAPS caps = {};
    // Recorded only when both calls succeed, because timeEndPeriod must be given the same value as
    // a timeBeginPeriod that took effect.
    if (timeGetDevCaps(&caps, sizeof caps) == TIMERR_NOERROR && timeBeginPeriod(caps.wPeriodMin) == TIMERR_NOERROR)
        raisedPeriod = caps.wPeriodMin;
}

int64_t NMmTimerTicks::Now()
{
    const uint32_t raw = read();
    // The first reading has nothing to extend from, so it is taken as it is and becomes the base
    // for the next.
    last = started ? ExtendTicks32(last, raw) : raw;
    started = true;
    return last;
}

void NMmTimerTicks::End()
{
    if (raisedPeriod) {
        timeEndPeriod(raisedPeriod);
        raisedPeriod = 0;
    }
}

int64_t NQpcTicks::TicksPerSecond()
{
    LARGE_INTEGER f;
    // The fallback keeps the rate positive, since the frame period and the one-second interval are
    // derived from it.
    return QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? f.QuadPart : 1000;
}

int64_t NQpcTicks::Now()
{
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return c.QuadPart;
}

NWindowFM::NWindowFM(HINSTANCE instance, const char* title, const char* className, int displayMode, int syncMode,
                     bool usePerformanceCounter, bool allowMultiple)
    : NWindow(instance, title, className, allowMultiple),
      usePerformanceCounter(usePerformanceCounter),
      displayMode(displayMode),
      syncMode(syncMode),
      period(0),
      carry(0),
      nextDue(0),
      ticksPerSecond(1000),
      modeChanged(true),
      nextSecond(0),
      updates(0),
      renders(0),
      renderDivisor(3),
      timingReset(true),
      fps(60),
      ticks(nullptr)
{
    // Needs usePerformanceCounter and fps already set: it picks the clock from the one and
    // computes the period from the other, 1000 / 60 or about 16.67 ticks with the multimedia
    // timer.
    SetTickSource(nullptr);
}

NWindowFM::~NWindowFM() = default;

void NWindowFM::SetTickSource(NTickSource* source)
{
    if (!source) {
        if (usePerformanceCounter)
            ownTicks.reset(new NQpcTicks);
        else
            ownTicks.reset(new NMmTimerTicks);
        source = ownTicks.get();
    }
    // A caller's source is only pointed to and must outlive its use here.
    ticks = source;
    ticksPerSecond = ticks->TicksPerSecond();
    SetFps(fps);
}

void NWindowFM::SetFps(unsigned framesPerSecond)
{
    fps = framesPerSecond;
    period = FramePeriod(ticks->TicksPerSecond(), fps);
    if (usePerformanceCounter)
        carry = 0;
}

bool NWindowFM::SetMode(int mode)
{
    displayMode = mode;
    modeChanged = true;
    timingReset = true;
    return true;
}

void NWindowFM::OnIdle() {}
void NWindowFM::OnSecond() {}

int NWindowFM::Run(int)
{
    if (!window || !IsWindow(window))
        return -1;
    // Installed before the window is shown, so that the first WM_PAINT already reaches the
    // procedure that renders.
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NWindowFMPaintProc));
    ticks->Begin();
    ticksPerSecond = ticks->TicksPerSecond();
    nextDue = 0;
    nextSecond = ticks->Now() + ticksPerSecond;
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);

    int64_t lastWholePeriod = -1;
    int skipCounter = 0;
    MSG msg = {};
    for (;;) {
        // The first pass and every change of the frame rate restart the schedule.
        const int64_t whole = WholeTicks(period);
        if (whole != lastWholePeriod) {
            lastWholePeriod = whole;
            timingReset = true;
        }
        if (!PumpMessages(msg))
            break;
        // After WM_DESTROY only WM_QUIT is awaited: nothing may update a released subclass.
        if (!released && AppActive && GetForegroundWindow() == window)
            ActivePass(skipCounter);
        else
            InactivePass();
    }
    ticks->End();
    return static_cast<int>(msg.wParam);
}

// One update and at most one render step. The skip counter belongs to Run, so it carries over from
// pass to pass.
void NWindowFM::ActivePass(int& skipCounter)
{
    const int64_t now = ticks->Now();
    if (timingReset) {
        nextDue = now;
        nextSecond = now + ticksPerSecond;
        updates = renders = 0;
        timingReset = false;
    }
    nextDue += CarryStep(carry, period);

    if (!FrameMove(now)) {
        closing = true;
        // Posted, not sent, so the window is not closed in the middle of this pass.
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    ++updates;
    OnIdle();
    // Late means that the update and OnIdle alone have used up the time to the next frame;
    // rendering is not yet counted.
    const bool late = TickReached(ticks->Now(), nextDue);
    if (closing)
        return;

    if (syncMode == 0) {
        RenderStep(true);
        nextDue = LockStepNextDue(nextDue, ticks->Now());
        return;
    }
    switch (UpdateFirstStep(late, skipCounter, renderDivisor)) {
    case UpdateFirstAction::Render:
        RenderStep(true);
        break;
    case UpdateFirstAction::Skip:
        break;
    case UpdateFirstAction::RenderAndResync:
        RenderStep(true);
        nextDue = ticks->Now();
        break;
    }
}

void NWindowFM::InactivePass()
{
    // An inactive pass does not advance nextDue, so once that tick is past this wait is what keeps
    // the loop from spinning.
    ticks->Wait(30);
    OnIdle();
    if (!closing)
        RenderStep(false);
}

// Takes at most one message between two looks at the clock, so a full queue cannot hold back a due
// frame. Even when the frame is already due, one round is made.
bool NWindowFM::PumpMessages(MSG& msg)
{
    int64_t now;
    do {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return false;
            if (!accelerators || !TranslateAcceleratorA(window, accelerators, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        now = ticks->Now();
        if (SecondElapsed(now, nextSecond)) {
            OnSecond();
            nextSecond = NextSecond(nextSecond, now, ticksPerSecond);
            updates = renders = 0;
        }
    } while (!TickReached(now, nextDue));
    return true;
}

void NWindowFM::RenderStep(bool now)
{
    if (displayMode == 0) {
        // Only marks the window. Windows merges pending invalidations into one WM_PAINT, so
        // several steps may end in a single render.
        InvalidateRect(window, nullptr, FALSE);
        return;
    }
    if (!now)
        return;
    ++renders;
    RenderFinished(Render());
}

void NWindowFM::RenderFinished(bool ok)
{
    if (!ok) {
        // Set before the send, which returns only after WM_CLOSE is handled, so a paint arriving
        // meanwhile does not render again.
        closing = true;
        SendMessageA(window, WM_CLOSE, 0, 0);
    }
    // A slow first frame in a new display mode leaves no backlog.
    if (modeChanged) {
        modeChanged = false;
        timingReset = true;
    }
}

LRESULT CALLBACK NWindowFMPaintProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    NWindowFM* w = dynamic_cast<NWindowFM*>(TheWindow);
    if (!w || message != WM_PAINT || w->displayMode != 0 || hwnd != w->window)
        return NWindowClassProc(hwnd, message, wParam, lParam);

    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    // Once closing, the update region is only validated.
    const bool render = !w->closing;
    bool ok = true;
    if (render) {
        ++w->renders;
        ok = w->Render();
    }
    EndPaint(hwnd, &ps);
    // WM_CLOSE is sent after EndPaint, so the window is not destroyed inside the paint.
    if (render)
        w->RenderFinished(ok);
    return 0;
}
