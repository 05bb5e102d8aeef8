#pragma once

#include <windows.h>

#include <string>

class NWindow;

// The NWindow whose Create ran last: the class procedure delivers the messages of
// its window (and of its creation) to it. Cleared when that object is deleted.
extern NWindow* TheWindow;
// Written from WM_ACTIVATE: the window is the active one.
extern bool AppActive;

// The procedure of every NWindow class.
LRESULT CALLBACK NWindowClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Base of the top-level windows: one instance per title through a named mutex, a
// registered class, a client area of the requested size, and a message loop.
//
// At WM_DESTROY the class procedure sets closing and released, calls OnRelease once,
// posts WM_QUIT with 0 and then passes the message to WndProc: the loop ends even
// when a subclass's WndProc consumes WM_DESTROY. A subclass that forwards messages
// to something OnRelease releases (a module's message hook) must do so only while
// IsReleased() is false: messages keep arriving after WM_DESTROY (WM_DESTROY itself
// reaches WndProc after OnRelease, then WM_NCDESTROY).
class NWindow {
public:
    // Null title or class name become empty strings.
    NWindow(HINSTANCE instance, const char* title, const char* className, bool allowMultiple);

    // Creates the window (usually hidden) with a client area of width x height at
    // (x, y); brush is a stock-object index. False when the window exists already,
    // the instance is null, the title or class name is empty, another window holds
    // the title's mutex, or registration or creation fails.
    bool Create(int showCommand, int x, int y, int width, int height, int brush);

    // OnInit, then Run. When OnInit fails: destroys the window (OnRelease runs),
    // drains the queue up to and including WM_QUIT, and returns -1.
    int Execute(int arg);

    HWND Handle() const { return window; }
    HINSTANCE Instance() const { return instance; }
    const std::string& Title() const { return title; }
    bool IsClosing() const { return closing; }
    // True from the moment WM_DESTROY arrives, just before OnRelease runs.
    bool IsReleased() const { return released; }

protected:
    // The virtual operations, in their slot order (subclasses' tables follow it).
    virtual void OnRegisterClass(WNDCLASSEXA& wc);
    // Base: WM_DESTROY hides the window and posts WM_QUIT; WM_SIZE 0; Escape sends
    // WM_CLOSE and every WM_KEYDOWN gives 0; anything else DefWindowProcA.
    virtual LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual DWORD GetExStyle();
    virtual DWORD GetStyle();          // base: 0xCF0000, an overlapped window
    virtual int GetAcceleratorId();    // base: -1, no accelerator table
    virtual void OnActivate(bool active, bool byClick);
    virtual int Run(int arg);          // base: GetMessage loop; WM_QUIT's wParam
    virtual bool OnInit(int arg);      // base: true
    virtual void OnRelease();          // once per window, at WM_DESTROY

public:
    // Destroys a window still left (without OnRelease: the subclass is gone by
    // then), closes the mutex and unregisters the class.
    virtual ~NWindow();

protected:
    HANDLE mutex;           // single-instance mutex named by the title; null when none
    bool allowMultiple;
    HINSTANCE instance;
    HWND window;            // null until created
    HACCEL accelerators;    // null when the subclass names none
    std::string title;      // window text and mutex name
    std::string className;
    bool closing;           // the window started to close; rendering stops
    bool released;          // WM_DESTROY arrived; OnRelease has run or is running

private:
    bool classRegistered;   // this object registered the class (and unregisters it)
    bool creating;          // inside CreateWindowExA: messages before the handle is known

    friend LRESULT CALLBACK NWindowClassProc(HWND, UINT, WPARAM, LPARAM);
    NWindow(const NWindow&) = delete;
    NWindow& operator=(const NWindow&) = delete;
};
