// Window and screen pictures as 24-bit BMP files.
#include "Driver.h"

#include <cstdio>
#include <cstring>

namespace {

// Takes a picture of a window or of the whole virtual screen and saves it as a BMP file. CmdShot
// works out the area in screen coordinates, raises the window if another one covers it, and
// creates a Picture of that size. One of ShotScreen, ShotDc and ShotPrint then draws into the
// Picture's memory DC, and SaveBmp writes its bits out. GDI may batch drawing, so GdiFlush has to
// run before the bits are read directly.
enum class Method { Screen, Dc, Print };

// A bottom-up 24-bit DIB section has exactly the pixel layout of a BMP file.
struct Picture {
    // The Picture owns the DC and the bitmap, while bits points into the bitmap's memory and is
    // gone with it. Pass a Picture by reference: a copy would free the same handles twice.
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    void* bits = nullptr;
    int width = 0, height = 0;

    // Meant to be called once per object. When a step fails, the handles made so far stay in the
    // members and the destructor frees them.
    bool Create(int w, int h)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        // A positive height makes the rows run bottom-up, as SaveBmp declares them in the file.
        bi.bmiHeader.biHeight = h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        bi.bmiHeader.biCompression = BI_RGB;
        dc = CreateCompatibleDC(nullptr);
        if (!dc)
            return false;
        bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bitmap || !bits)
            return false;
        old = SelectObject(dc, bitmap);
        width = w;
        height = h;
        return old != nullptr;
    }
    // Rows are padded to a multiple of four bytes. A width of 5 needs 15 bytes: 15 + 3 is 18, and
    // clearing the low two bits gives 16.
    size_t Stride() const { return (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3); }
    ~Picture()
    {
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        if (old)
            SelectObject(dc, old);
        if (bitmap)
            DeleteObject(bitmap);
        if (dc)
            DeleteDC(dc);
    }
};

bool WriteAll(HANDLE f, const void* data, size_t size)
{
    DWORD written = 0;
    // WriteFile can succeed and still write less than asked, so the count is compared as well.
    return WriteFile(f, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

bool SaveBmp(const Picture& pic, const std::string& path)
{
    GdiFlush(); // the DIB's bits are only complete once GDI's batch has run
    const size_t imageSize = pic.Stride() * static_cast<size_t>(pic.height);
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    fh.bfType = 0x4D42; // "BM"
    // The headers take 14 and 40 bytes, so the pixels start at 54. A 5x2 picture has 2 rows of 16
    // bytes and makes a file of 86 bytes.
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = static_cast<DWORD>(fh.bfOffBits + imageSize);
    ih.biSize = sizeof ih;
    ih.biWidth = pic.width;
    ih.biHeight = pic.height;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biCompression = BI_RGB;
    ih.biSizeImage = static_cast<DWORD>(imageSize);
    ih.biXPelsPerMeter = ih.biYPelsPerMeter = 3780; // 96 dpi

    // Written beside the target and renamed, so a reader never sees half a picture.
    const std::wstring target = FromUtf8(path);
    const std::wstring temp = target + L".part";
    HANDLE f = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        Fail("cannot create %s (%s)", path.c_str(), LastErrorText(GetLastError()).c_str());
        return false;
    }
    const bool ok = WriteAll(f, &fh, sizeof fh) && WriteAll(f, &ih, sizeof ih) && WriteAll(f, pic.bits, imageSize);
    // Saved at once, because CloseHandle and DeleteFileW may overwrite the last error.
    const DWORD err = GetLastError();
    // CloseHandle stands first so that it runs whether or not the writes succeeded. The file was
    // opened without sharing, so it must be closed before it can be deleted or renamed.
    if (!CloseHandle(f) || !ok) {
        DeleteFileW(temp.c_str());
        Fail("writing %s failed (%s)", path.c_str(), LastErrorText(err).c_str());
        return false;
    }
    if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const DWORD moveErr = GetLastError();
        DeleteFileW(temp.c_str());
        Fail("cannot replace %s (%s)", path.c_str(), LastErrorText(moveErr).c_str());
        return false;
    }
    return true;
}

// Copies a rectangle of a device context; for the screen DC, whatever is on screen there.
bool CopyFrom(HDC src, int x, int y, Picture& pic)
{
    // CAPTUREBLT also takes in layered windows lying over the source.
    if (!BitBlt(pic.dc, 0, 0, pic.width, pic.height, src, x, y, SRCCOPY | CAPTUREBLT)) {
        Fail("BitBlt failed (%s)", LastErrorText(GetLastError()).c_str());
        return false;
    }
    return true;
}

bool ShotScreen(const RECT& r, Picture& pic)
{
    HDC screen = GetDC(nullptr);
    if (!screen) {
        Fail("no screen DC");
        return false;
    }
    // The origin of the screen DC is the corner of the primary monitor, so r may hold negative
    // coordinates.
    const bool ok = CopyFrom(screen, r.left, r.top, pic);
    ReleaseDC(nullptr, screen);
    return ok;
}

bool ShotDc(HWND hwnd, bool whole, Picture& pic)
{
    // A window DC starts at the window's outer corner, a client DC at the corner of the client
    // area. Copying from (0, 0) therefore matches the area CmdShot measured in either case.
    HDC dc = whole ? GetWindowDC(hwnd) : GetDC(hwnd);
    if (!dc) {
        Fail("no DC for %s", HandleText(hwnd).c_str());
        return false;
    }
    const bool ok = CopyFrom(dc, 0, 0, pic);
    ReleaseDC(hwnd, dc);
    return ok;
}

bool ShotPrint(HWND hwnd, bool whole, Picture& pic)
{
    // The window draws itself into the picture's DC here, so nothing is read off the screen.
    if (!PrintWindow(hwnd, pic.dc, whole ? 0 : PW_CLIENTONLY)) {
        Fail("PrintWindow failed (%s)", LastErrorText(GetLastError()).c_str());
        return false;
    }
    return true;
}

// Whether a visible top-level window above the target's covers part of the area.
bool Obscured(HWND hwnd, const RECT& area)
{
    HWND top = GetAncestor(hwnd, GA_ROOT);
    // GW_HWNDPREV steps upwards in the z-order. Starting above the target's own top-level window
    // leaves out that window and those below it.
    for (HWND w = GetWindow(top ? top : hwnd, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
        RECT r, common;
        if (IsWindowVisible(w) && GetWindowRect(w, &r) && IntersectRect(&common, &r, &area))
            return true;
    }
    return false;
}

// The parameter is the handle value itself, not a pointer into Uncover's stack, so the thread may
// go on after Uncover has given up waiting.
DWORD WINAPI RaiseAndRepaint(void* param)
{
    HWND hwnd = static_cast<HWND>(param);
    HWND top = GetAncestor(hwnd, GA_ROOT);
    // SWP_NOACTIVATE leaves the focus and the active window as they are; only the stacking order
    // changes.
    const BOOL raised = SetWindowPos(top ? top : hwnd, HWND_TOP, 0, 0, 0, 0,
                                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Under Wine the update is sent to the window's thread as WM_PAINT and done on return.
    const BOOL painted = RedrawWindow(hwnd, nullptr, nullptr,
                                      RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return raised && painted ? 0 : 1;
}

// The screen holds only what is uncovered, so a covered window comes to the top first.
// Both calls wait on the window's thread, hence the helper thread and its time limit.
void Uncover(HWND hwnd)
{
    HANDLE t = CreateThread(nullptr, 0, RaiseAndRepaint, hwnd, 0, nullptr);
    if (!t) {
        std::fprintf(stderr, "windriver: cannot raise %s (%s)\n", HandleText(hwnd).c_str(),
                     LastErrorText(GetLastError()).c_str());
        return;
    }
    // Stays at failure unless the thread reports 0. Trouble in this function only prints a
    // warning, and the picture is taken anyway.
    DWORD code = 1;
    const DWORD w = WaitForSingleObject(t, g_sendTimeout);
    if (w != WAIT_OBJECT_0)
        std::fprintf(stderr, "windriver: %s did not repaint within %u ms\n", HandleText(hwnd).c_str(), g_sendTimeout);
    else if (!GetExitCodeThread(t, &code) || code != 0)
        std::fprintf(stderr, "windriver: raising %s failed\n", HandleText(hwnd).c_str());
    // Closing the handle does not stop the thread; after a time-out it ends by itself.
    CloseHandle(t);
}

} // namespace

int CmdShot(const std::vector<std::string>& argsIn)
{
    bool screen = false, whole = false, raise = true;
    Method method = Method::Screen;
    std::vector<std::string> pos;
    for (size_t i = 0; i < argsIn.size(); ++i) {
        const std::string& a = argsIn[i];
        if (a == "--screen") {
            screen = true;
        } else if (a == "--window") {
            whole = true;
        } else if (a == "--noraise") {
            raise = false;
        } else if (a == "--method" && i + 1 < argsIn.size()) {
            const std::string m = argsIn[++i];
            if (m == "screen")
                method = Method::Screen;
            else if (m == "dc")
                method = Method::Dc;
            else if (m == "print")
                method = Method::Print;
            else
                return Fail("unknown shot method '%s'", m.c_str());
        } else {
            // Arguments not recognised above land here too, including a --method that comes last
            // and has no value.
            pos.push_back(a);
        }
    }
    HWND hwnd = nullptr;
    // With --screen the file name is the only argument and hwnd stays null.
    if (screen ? pos.size() != 1 : (pos.size() != 2 || !ParseHandle(pos[0], hwnd)))
        return Fail("usage: shot HWND FILE.bmp [--window] [--noraise] [--method screen|dc|print] | shot --screen FILE.bmp");
    const std::string& file = pos.back();

    RECT r = {};
    if (screen) {
        // With a monitor to the left of or above the primary one this origin is negative, so right
        // and bottom are computed from it.
        r.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        r.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        r.right = r.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
        r.bottom = r.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    } else {
        if (!IsWindow(hwnd))
            return Fail("no window %s", HandleText(hwnd).c_str());
        if (whole) {
            if (!GetWindowRect(hwnd, &r))
                return Fail("GetWindowRect failed (%s)", LastErrorText(GetLastError()).c_str());
        } else {
            if (!GetClientRect(hwnd, &r))
                return Fail("GetClientRect failed (%s)", LastErrorText(GetLastError()).c_str());
            // The RECT is mapped as two points, its corners. Afterwards r is in screen coordinates
            // like the other two cases, which Obscured and ShotScreen rely on.
            MapWindowPoints(hwnd, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
        }
    }
    const int w = r.right - r.left, h = r.bottom - r.top;
    // A minimised window, for example, has an empty client area.
    if (w <= 0 || h <= 0)
        return Fail("nothing to take: the area is %dx%d", w, h);

    const bool uncover = !screen && raise && Obscured(hwnd, r);
    if (uncover)
        Uncover(hwnd);

    Picture pic;
    if (!pic.Create(w, h))
        return Fail("cannot make a %dx%d picture (%s)", w, h, LastErrorText(GetLastError()).c_str());
    // Each call draws over the same Picture, so the newest attempt is the one that gets saved.
    // --screen ignores the chosen method.
    auto take = [&]() {
        if (screen || method == Method::Screen)
            return ShotScreen(r, pic);
        if (method == Method::Dc)
            return ShotDc(hwnd, whole, pic);
        return ShotPrint(hwnd, whole, pic);
    };
    bool ok = take();
    if (ok && uncover) {
        // What was uncovered shows the old screen until the program draws again; a
        // Direct3D window does so with its next frame, not on WM_PAINT. Take pictures
        // until two agree (an animated scene never does: the time limit ends it).
        const size_t size = pic.Stride() * static_cast<size_t>(h);
        std::vector<unsigned char> prev;
        // Unsigned subtraction keeps the elapsed time right even when the tick counter wraps
        // around.
        const DWORD start = GetTickCount();
        do {
            GdiFlush();
            // The copy has to be made before take() overwrites the bits. At least two pictures are
            // compared, and after a time-out the last one is used.
            prev.assign(static_cast<unsigned char*>(pic.bits), static_cast<unsigned char*>(pic.bits) + size);
            Sleep(50);
            ok = take();
            GdiFlush();
        } while (ok && std::memcmp(prev.data(), pic.bits, size) != 0 && GetTickCount() - start < g_sendTimeout);
    }
    if (!ok || !SaveBmp(pic, file))
        return 1;
    // The size is printed only once the file is in place under its final name.
    Out(std::to_string(w) + "x" + std::to_string(h));
    return 0;
}
