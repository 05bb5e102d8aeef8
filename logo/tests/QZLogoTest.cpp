/*
 * Tests the built plug-in from outside: its exports, version strings and bitmap, and the pixels it
 * leaves in a real window. The fixture loads the DLL, looks up its four entry points and frees it
 * again for each test. Frame plays one host step, ClientPixels reads the window back, and Compare
 * sorts the result into logo, white and stray pixels. The fade test relies on the schedule
 * counting calls, not time, so it can stop at exact frames.
 */
#include "nlib/NVersionInfo.h"
#include "nlib/tests/GdiTestUtil.h"
#include "nlib/tests/WinTestUtil.h"
#include "tools/resgen/Pictures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using FrameMoveFn = bool(__stdcall*)(int);
using RenderFn = bool(__stdcall*)();
using InitFn = int(__stdcall*)(HWND);
using ReleaseFn = void(__stdcall*)();

constexpr int kClientWidth = 640, kClientHeight = 480;
// Where the plug-in centres a 272 x 80 logo: (640 - 272) / 2 = 184 and (480 - 80) / 2 = 200.
constexpr int kLogoLeft = 184, kLogoTop = 200;
constexpr uint32_t kWhite = 0xFFFFFF;

// The name may also be an ordinal wrapped in MAKEINTRESOURCEA. Going through void* lets one
// template return function pointers and plain addresses.
template <class Fn>
Fn Entry(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

LRESULT CALLBACK QuietWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    // Claiming the erase is done keeps Windows from painting a background over the plug-in's
    // picture.
    if (m == WM_ERASEBKGND)
        return 1;
    if (m == WM_PAINT) {
        // Without validation the update region would stay, Windows would keep producing WM_PAINT,
        // and the loop in Pump would never end.
        ValidateRect(w, nullptr);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

// A fresh copy of the plug-in for every test: its one object lives from attach to detach.
class QZLogo : public testing::Test {
protected:
    void SetUp() override
    {
        module = LoadLibraryA((ProgramDir() + "QZLogo.dll").c_str());
        ASSERT_NE(module, nullptr);
        frameMove = Entry<FrameMoveFn>(module, "DLL_FrameMove");
        render = Entry<RenderFn>(module, "DLL_Render");
        init = Entry<InitFn>(module, "DLL_Init");
        release = Entry<ReleaseFn>(module, "DLL_Release");
        ASSERT_TRUE(frameMove && render && init && release);
    }
    // Runs even when an ASSERT in SetUp failed, hence the null checks. FreeLibrary drops the last
    // reference, and the detach deletes the plug-in's object with its bitmaps.
    void TearDown() override
    {
        if (window)
            DestroyWindow(window);
        if (module) {
            EXPECT_TRUE(FreeLibrary(module));
        }
    }

    // A shown popup window with a 640 x 480 client area that never paints over the plug-in.
    HWND MakeWindow()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = QuietWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "QZLogoTestWindow";
        // The result is ignored: the class stays registered for the life of the process, so a
        // repeated call fails and the first registration serves.
        RegisterClassA(&wc);
        RECT r = {0, 0, kClientWidth, kClientHeight};
        // Grows the rectangle by the border, so that the client area, not the whole window, is 640
        // x 480.
        AdjustWindowRect(&r, WS_POPUP | WS_BORDER, FALSE);
        window = CreateWindowExA(0, wc.lpszClassName, "QZLogoTest", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0,
                                 r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
        Pump();
        return window;
    }

    void Pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }

    // One host frame: FrameMove, then a render. Returns FrameMove's result.
    bool Frame()
    {
        const bool result = frameMove(static_cast<int>(GetTickCount()));
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. The plug-in
        // ignores the time passed to FrameMove.
        EXPECT_TRUE(render());
        Pump();
        return result;
    }

    // The window's client area as 0x00RRGGBB, rows top-down.
    std::vector<uint32_t> ClientPixels()
    {
        HDC dc = GetDC(window);
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP copy = CreateCompatibleBitmap(dc, kClientWidth, kClientHeight);
        HGDIOBJ old = SelectObject(memory, copy);
        BitBlt(memory, 0, 0, kClientWidth, kClientHeight, dc, 0, 0, SRCCOPY);
        // Deselected before it is read: GetDIBits requires a bitmap that is not selected into a
        // device context.
        SelectObject(memory, old);
        DeleteDC(memory);
        ReleaseDC(window, dc);
        std::vector<uint32_t> pixels = ReadBitmapPixels(copy, kClientWidth, kClientHeight);
        DeleteObject(copy);
        return pixels;
    }

    // Bitmap 101 of the plug-in, as GDI reads it.
    std::vector<uint32_t> LogoPixels()
    {
        HBITMAP logo = LoadBitmapA(module, MAKEINTRESOURCEA(101));
        EXPECT_NE(logo, nullptr);
        std::vector<uint32_t> pixels = ReadBitmapPixels(logo, kLogoWidth, kLogoHeight);
        DeleteObject(logo);
        return pixels;
    }

    // How the client area relates to the logo: inside the centred rectangle every pixel
    // is the logo's or white; outside everything is white.
    struct Coverage {
        int logoPixels = 0;   // inside, equal to the logo where the logo is not white
        int whitePixels = 0;  // inside, white where the logo is not
        int strays = 0;       // anything else, inside or out
    };
    // A white logo pixel looks the same drawn or undrawn, so it can only be a stray or go
    // uncounted. Each other logo pixel raises exactly one counter, so without strays logoPixels +
    // whitePixels equals the logo's non-white area.
    Coverage Compare(const std::vector<uint32_t>& client, const std::vector<uint32_t>& logo)
    {
        Coverage c;
        for (int y = 0; y < kClientHeight; ++y) {
            for (int x = 0; x < kClientWidth; ++x) {
                const uint32_t p = client[static_cast<size_t>(y) * kClientWidth + x];
                const int lx = x - kLogoLeft, ly = y - kLogoTop;
                if (lx < 0 || ly < 0 || lx >= kLogoWidth || ly >= kLogoHeight) {
                    c.strays += p != kWhite;
                    continue;
                }
                const uint32_t l = logo[static_cast<size_t>(ly) * kLogoWidth + lx];
                if (l == kWhite)
                    c.strays += p != kWhite;
                else if (p == l)
                    ++c.logoPixels;
                else if (p == kWhite)
                    ++c.whitePixels;
                else
                    ++c.strays;
            }
        }
        return c;
    }

    HMODULE module = nullptr;
    HWND window = nullptr;
    FrameMoveFn frameMove = nullptr;
    RenderFn render = nullptr;
    InitFn init = nullptr;
    ReleaseFn release = nullptr;
};

// The export directory of a loaded module: its name and its named exports by ordinal.
struct Exports {
    std::string name;
    DWORD base = 0;
    DWORD functions = 0;
    std::set<std::pair<std::string, DWORD>> named;
};

// Walks the headers of the image as mapped in memory, where each address in the tables is an
// offset from the module's base. It reads the 32-bit header layout, so it fits only a 32-bit
// module. A module without an export directory gives an empty result.
Exports ReadExports(HMODULE module)
{
    Exports e;
    const BYTE* image = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(image + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (!dir.VirtualAddress)
        return e;
    const auto* exp = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(image + dir.VirtualAddress);
    e.name = reinterpret_cast<const char*>(image + exp->Name);
    e.base = exp->Base;
    e.functions = exp->NumberOfFunctions;
    const auto* names = reinterpret_cast<const DWORD*>(image + exp->AddressOfNames);
    const auto* ordinals = reinterpret_cast<const WORD*>(image + exp->AddressOfNameOrdinals);
    // The two arrays run in parallel. The ordinal table holds zero-based indexes, so the base is
    // added: index 2 with base 1 is ordinal 3.
    for (DWORD i = 0; i < exp->NumberOfNames; ++i)
        e.named.insert({reinterpret_cast<const char*>(image + names[i]), exp->Base + ordinals[i]});
    return e;
}

}  // namespace

TEST_F(QZLogo, ExportsTheFourEntryPointsByNameAndOrdinal)
{
    const Exports e = ReadExports(module);
    // This name is stored in the export directory and need not match the file, which was loaded as
    // QZLogo.dll.
    EXPECT_EQ(e.name, "XJLG001.dll");
    EXPECT_EQ(e.base, 1u);
    EXPECT_EQ(e.functions, 4u);
    const std::set<std::pair<std::string, DWORD>> expected = {
        {"DLL_FrameMove", 1}, {"DLL_Render", 2}, {"DLL_Init", 3}, {"DLL_Release", 4}};
    EXPECT_EQ(e.named, expected);
    for (const auto& [name, ordinal] : expected) {
        void* byName = Entry<void*>(module, name.c_str());
        EXPECT_NE(byName, nullptr) << name;
        // Looking up by ordinal must lead to the same address as looking up by name.
        EXPECT_EQ(Entry<void*>(module, MAKEINTRESOURCEA(ordinal)), byName) << name;
    }
}

TEST_F(QZLogo, VersionBlock)
{
    const struct {
        NVersionKeyEnum key;
        const char* value;
    } cases[] = {
        {NVK_FileVersion, "1, 0, 1, 6"},
        {NVK_ProductVersion, "1, 0, 1, 6"},
        {NVK_ProductName, "QZLogo.dll"},
        {NVK_FileDescription, "ミルデクロゴ"},
        {NVK_Comments, "ブロックフェードバージョン"},
        {NVK_InternalName, "XJL001.dll"},
        {NVK_OriginalFilename, "XJL001.dll"},
        {NVK_CompanyName, "ミルデク"},
    };
    // EXPECT lets the remaining keys be checked after a mismatch, and the key printed with a
    // failure tells which one it was.
    for (const auto& c : cases) {
        std::string out;
        EXPECT_TRUE(GetVersionInfoString(out, ProgramDir().c_str(), "QZLogo.dll", c.key)) << c.key;
        EXPECT_EQ(out, c.value) << c.key;
    }
}

TEST_F(QZLogo, BitmapIsTheGeneratedLogo)
{
    const IndexedImage logo = MakeLogoPicture();
    std::vector<uint32_t> expected;
    // Expands palette indexes to colours, so the comparison covers size, row order and every
    // pixel.
    for (uint8_t i : logo.indices)
        expected.push_back(logo.palette[i]);
    EXPECT_EQ(LogoPixels(), expected);
}

TEST_F(QZLogo, BeforeInitRendersNothingAndSucceeds)
{
    EXPECT_TRUE(render());
    EXPECT_TRUE(frameMove(0));
    // Releasing without an Init is allowed: the handles are null and are skipped.
    release();
    EXPECT_TRUE(render());
}

TEST_F(QZLogo, InitNeedsAWindow)
{
    // GetClientRect fails on the null window, so Init returns before it loads the bitmap or could
    // show its message box, which would block the test.
    EXPECT_EQ(init(nullptr), 0);
}

TEST_F(QZLogo, FadesTheLogoInAndOutCentredInTheWindow)
{
    ASSERT_NE(MakeWindow(), nullptr);
    ASSERT_TRUE(render());  // the host renders while its window grows
    ASSERT_EQ(init(window), 1);
    const std::vector<uint32_t> logo = LogoPixels();
    ASSERT_EQ(logo.size(), static_cast<size_t>(kLogoWidth * kLogoHeight));
    int logoArea = 0;
    for (uint32_t p : logo)
        logoArea += p != kWhite;
    // A blank logo would let the coverage checks below pass without proving anything.
    ASSERT_GT(logoArea, 1000);

    int call = 0;
    auto runTo = [&](int last) {
        while (call < last) {
            ++call;
            // A failed ASSERT leaves only this lambda; the test body goes on after it.
            ASSERT_TRUE(Frame()) << call;
        }
    };

    runTo(10);  // idle
    Coverage c = Compare(ClientPixels(), logo);
    EXPECT_EQ(c.logoPixels, 0);
    EXPECT_EQ(c.strays, 0);

    // Calls 11 to 44 make 34 refills, or 2720 of 5440 blocks. The order is random, so the bounds
    // ask only for more than a quarter of the area drawn and a quarter still white.
    runTo(44);  // half of the reveal's 68 refills
    c = Compare(ClientPixels(), logo);
    EXPECT_EQ(c.strays, 0);
    EXPECT_GT(c.logoPixels, logoArea / 4);
    EXPECT_GT(c.whitePixels, logoArea / 4);

    runTo(78);  // the reveal's last refill
    c = Compare(ClientPixels(), logo);
    EXPECT_EQ(c.strays, 0);
    EXPECT_EQ(c.logoPixels, logoArea);

    // The hold spans calls 79 to 197. Call 197 raises the phase to 120, so the check stops one
    // call earlier.
    runTo(196);  // the hold changes nothing (the render after its last call already draws white)
    c = Compare(ClientPixels(), logo);
    EXPECT_EQ(c.strays, 0);
    EXPECT_EQ(c.logoPixels, logoArea);

    // Calls 198 to 231 are the 34 refills of 160 blocks that turn the logo white.
    runTo(231);  // the white-out's last refill
    EXPECT_EQ(ClientPixels(), std::vector<uint32_t>(kClientWidth * kClientHeight, kWhite));

    // Nine more calls still return true; from call 241 on FrameMove returns false while rendering
    // goes on succeeding.
    runTo(240);
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(Frame());
    release();
    // With the bitmaps gone, Render takes the same early exit as before Init.
    EXPECT_TRUE(render());
}
