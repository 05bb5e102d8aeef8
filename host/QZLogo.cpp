/*
 * Plays the start-up logo as a state machine in a caption-less popup window. Init frees what an
 * earlier run left, binds the plug-in's exports into the file-wide LogoEntryPoints table, creates
 * the hidden window and loads the picture, and RunLogo starts the loop only when all of that
 * worked. From then on FrameMove advances the state and the window size, WndProc can cut the
 * plug-in short by changing the same state, and Render chooses what to draw from it. The scan
 * state fills the game registry on the way.
 */
#include "host/QZLogo.h"

#include "host/HostPaths.h"
#include "host/QZGame.h"
#include "host/QZSystem.h"
#include "host/RunGame.h"
#include "host/res/resource.h"
#include "nlib/NDCBitmap.h"
#include "nlib/NFile.h"
#include "nlib/NWinUtil.h"

namespace {

// Holds raw addresses inside the plug-in's DLL, so they may be called only while that DLL is
// loaded.
NModuleEntryPoints LogoEntryPoints;

// The order counts: Render compares with kPlugin and leaves the drawing to the plug-in up to that
// state, to the host after it.
enum LogoState {
    kGrow = 0,
    kPluginStart,
    kPlugin,
    kScan,
    kPicture,
    kShrinkHeight,
    kShrinkWidth,
    kEnd,
};

}  // namespace

bool RunLogo(HINSTANCE instance, QZSystem* system)
{
    const std::string name = LoadHostString(instance, IDS_LOGO_NAME, 63);
    QZLogo* logo = new QZLogo(instance, name.c_str(), name.c_str(), 0, 0, false);
    if (!logo->Init(system)) {
        delete logo;
        return false;
    }
    logo->Execute(0);
    delete logo;
    return true;
}

QZLogo::QZLogo(HINSTANCE inst, const char* title, const char* cls, int display, int sync, bool multiple)
    : NWindowFM(inst, title, cls, display, sync, false, multiple),
      system(nullptr),
      plugin(nullptr),
      picture(nullptr),
      workWidth(0),
      workHeight(0),
      workLeft(0),
      workTop(0),
      windowWidth(0),
      windowHeight(0),
      state(kGrow),
      showPicture(false)
{
}

QZLogo::~QZLogo()
{
    ReleasePlugin();
}

void QZLogo::ReleasePlugin()
{
    if (plugin) {
        delete plugin;
        plugin = nullptr;
    }
    if (picture) {
        delete picture;
        picture = nullptr;
    }
    system = nullptr;
}

// Clears the table first, so a failed bind leaves no stale addresses behind. FrameMove calls init
// and frameMove without a null check and relies on this result having been true.
bool QZLogo::BindEntryPoints()
{
    NModuleEntryPoints& e = LogoEntryPoints;
    e = NModuleEntryPoints{};
    if (!plugin)
        return false;
    e.frameMove = reinterpret_cast<NModuleEntryPoints::FrameMoveFn>(plugin->GetProc("DLL_FrameMove"));
    e.render = reinterpret_cast<NModuleEntryPoints::RenderFn>(plugin->GetProc("DLL_Render"));
    e.init = reinterpret_cast<NModuleEntryPoints::InitFn>(plugin->GetProc("DLL_Init"));
    e.release = reinterpret_cast<NModuleEntryPoints::ReleaseFn>(plugin->GetProc("DLL_Release"));
    return e.frameMove && e.render && e.init && e.release;
}

bool QZLogo::Init(QZSystem* sys)
{
    // Makes a repeated Init start clean instead of leaking the old plug-in and picture.
    ReleasePlugin();
    SetFps(60);
    renderDivisor = 3;
    if (!sys)
        return false;

    // The plug-in comes from the executable's folder, never from the current one.
    plugin = new NDLLFILE();
    plugin->Open(sys->ExeDir().c_str(), "QZLogo.dll");
    if (!BindEntryPoints())
        return false;

    // The preset 640 by 480 stays in force if the work area cannot be read.
    RECT work{0, 0, 640, 480};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    workLeft = work.left;
    workTop = work.top;
    workWidth = work.right - work.left;
    workHeight = work.bottom - work.top;
    windowWidth = windowHeight = 0;
    if (!Create(SW_HIDE, workLeft + workWidth / 2, workTop + workHeight / 2, 0, 0, WHITE_BRUSH))
        return false;
    // ReleasePlugin cleared this pointer, and LoadPicture reads the folder through it, so it must
    // be set before that call.
    system = sys;
    return LoadPicture();
}

bool QZLogo::LoadPicture()
{
    const std::string name = LoadHostString(instance, IDS_RESOURCE_LIBRARY, 15);
    NDLLFILE res;
    res.Open(system->ExeDir().c_str(), name.c_str());
    picture = new NDCBITMAP();
    return LoadNcmpPicture(*picture, window, res.GetModule(), "NCMP_NOW_LOADING");
}

DWORD QZLogo::GetStyle()
{
    return WS_POPUP | WS_BORDER;
}

LRESULT QZLogo::WndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CREATE:
        CenterWindowInWorkArea(w, nullptr, true);
        SetImeOpen(w, false);
        return 0;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // Input counts only while the plug-in plays; the growing, scanning and shrinking steps
        // cannot be skipped.
        if (state == kPlugin)
            state = kScan;
        return 0;
    case WM_CLOSE:
        DestroyWindow(w);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

void QZLogo::OnRelease()
{
    if (LogoEntryPoints.release)
        LogoEntryPoints.release();
}

bool QZLogo::FrameMove(int64_t now)
{
    // Cleared on each step, so the picture appears only for the two states that set it again.
    showPicture = false;
    RECT wr{}, cr{};
    GetWindowRect(window, &wr);
    GetClientRect(window, &cr);
    // The window sizes here include the border, so its thickness is added to get the wanted client
    // size.
    const int ncx = (wr.right - wr.left) - (cr.right - cr.left);
    const int ncy = (wr.bottom - wr.top) - (cr.bottom - cr.top);

    bool result = true;
    bool place = false;
    switch (state) {
    case kGrow:
        // With a border of 2 in all, 20 steps give 640 by 480, still within 642 by 482; step 21
        // gives 672 by 504 and is cut back to 642 by 482, a client area of exactly 640 by 480.
        windowWidth += 32;
        windowHeight += 24;
        if (windowWidth > ncx + 640 || windowHeight > ncy + 480) {
            windowWidth = ncx + 640;
            windowHeight = ncy + 480;
            state = kPluginStart;
        }
        place = true;
        break;
    case kPluginStart:
        // Runs after the window has reached full size. A negative result makes this step return
        // false.
        result = LogoEntryPoints.init(window) >= 0;
        state = kPlugin;
        break;
    case kPlugin:
        // The entry point takes an int, so only the low 32 bits of the time are passed on.
        if (!LogoEntryPoints.frameMove(static_cast<int>(static_cast<uint32_t>(now))))
            state = kScan;
        break;
    case kScan:
        // The whole folder walk happens inside this one step, and no other step runs until it is
        // done.
        system->ScanPlugins();
        showPicture = true;
        state = kPicture;
        break;
    case kPicture:
        showPicture = true;
        state = kShrinkHeight;
        break;
    case kShrinkHeight:
        // From 482, 13 steps leave 14; the next would go below zero and is raised to 3, which
        // keeps one client pixel. The width then shrinks the same way.
        windowHeight -= 36;
        if (windowHeight < ncy + 1) {
            windowHeight = ncy + 1;
            state = kShrinkWidth;
        }
        place = true;
        break;
    case kShrinkWidth:
        windowWidth -= 48;
        if (windowWidth < ncx + 1) {
            windowWidth = ncx + 1;
            state = kEnd;
        }
        place = true;
        break;
    default:
        return false;
    }
    if (place) {
        SetWindowPos(window, nullptr, workLeft + (workWidth - windowWidth) / 2,
                     workTop + (workHeight - windowHeight) / 2, windowWidth, windowHeight,
                     SWP_NOZORDER | SWP_SHOWWINDOW);
    }
    return result;
}

bool QZLogo::Render()
{
    if (state <= kPlugin)
        return LogoEntryPoints.render ? LogoEntryPoints.render() : true;
    HDC dc = GetDC(window);
    if (!dc)
        return true;
    PatBlt(dc, 0, 0, 640, 480, WHITENESS);
    if (showPicture && picture && picture->GetHandle()) {
        if (HDC mem = CreateCompatibleDC(dc)) {
            HGDIOBJ old = SelectObject(mem, picture->GetHandle());
            // Centres the 128 by 32 picture in the 640 by 480 area: (640 - 128) / 2 = 256 and (480
            // - 32) / 2 = 224.
            BitBlt(dc, 256, 224, 128, 32, mem, 0, 0, SRCCOPY);
            // The bitmap must be out of the memory DC before that DC is deleted, since picture
            // keeps it for the next frame.
            SelectObject(mem, old);
            DeleteDC(mem);
        }
    }
    ReleaseDC(window, dc);
    return true;
}
