/*
 * Paints the block fade with GDI. The back buffer gathers the blocks of successive renders, so
 * Render adds only the current slots and then copies the whole buffer to the window. Init loads
 * the logo, makes the two white bitmaps and shuffles the order; the state then decides whether
 * blocks come from the logo or the white bitmap. Device contexts are held only for the length of a
 * call, the bitmaps until Release.
 */
#include "logo/NBlockFadeLogo.h"

#include <cstdlib>

namespace {

constexpr int kLogoWidth = NBlockFadeState::kBlockColumns * 2;
constexpr int kLogoHeight = NBlockFadeState::kBlockRows * 2;
constexpr int kLogoBitmapId = 101;

// Nulling the handle lets Release run repeatedly (from Init, the host and the destructor) and lets
// Render's null checks notice the deletion.
void DeleteBitmap(HBITMAP& bitmap)
{
    if (bitmap) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
}

// A memory device context with one bitmap selected; restores and deletes on exit.
class MemoryDC {
public:
    explicit MemoryDC(HDC like) : dc(CreateCompatibleDC(like)), old(nullptr) {}
    ~MemoryDC()
    {
        if (dc) {
            if (old)
                SelectObject(dc, old);
            DeleteDC(dc);
        }
    }
    bool Select(HBITMAP bitmap)
    {
        HGDIOBJ previous = SelectObject(dc, bitmap);
        if (!previous || previous == HGDI_ERROR)
            return false;
        // Only the first displaced object is the context's own default. CreateBuffers selects
        // twice, and the second call displaces backBuffer, which must not be what the destructor
        // puts back.
        if (!old)
            old = previous;
        return true;
    }
    HDC dc;

private:
    HGDIOBJ old;
};

class WindowDC {
public:
    explicit WindowDC(HWND window) : window(window), dc(GetDC(window)) {}
    ~WindowDC()
    {
        if (dc)
            ReleaseDC(window, dc);
    }
    HWND window;
    HDC dc;
};

}  // namespace

NBlockFadeLogo::NBlockFadeLogo(HINSTANCE instance)
    : window(nullptr), instance(instance), client{0, 0, 0, 0}, logo(nullptr), white(nullptr), backBuffer(nullptr)
{
}

NBlockFadeLogo::~NBlockFadeLogo()
{
    Release();
}

bool NBlockFadeLogo::Init(HWND newWindow)
{
    window = newWindow;
    std::srand(GetTickCount());
    // Frees the bitmaps of an earlier Init before their handles are overwritten.
    Release();
    RECT rect;
    if (!GetClientRect(window, &rect))
        return false;
    client = rect;

    logo = LoadBitmapA(instance, MAKEINTRESOURCEA(kLogoBitmapId));
    if (!logo) {
        MessageBoxA(nullptr, "イメージの読み込みに失敗しました", "Error",
                    MB_OK | MB_TOPMOST | MB_SETFOREGROUND);
        return false;
    }
    if (!CreateBuffers())
        return false;
    state.Shuffle();
    return true;
}

bool NBlockFadeLogo::CreateBuffers()
{
    WindowDC screen(window);
    if (!screen.dc)
        return false;
    // Made from the window's context: a new memory context holds a monochrome bitmap and would
    // yield monochrome ones.
    backBuffer = CreateCompatibleBitmap(screen.dc, client.right - client.left, client.bottom - client.top);
    white = CreateCompatibleBitmap(screen.dc, kLogoWidth, kLogoHeight);
    MemoryDC memory(screen.dc);
    if (!backBuffer || !white || !memory.dc)
        return false;
    return memory.Select(backBuffer) &&
           PatBlt(memory.dc, 0, 0, client.right - client.left, client.bottom - client.top, WHITENESS) &&
           memory.Select(white) && PatBlt(memory.dc, 0, 0, kLogoWidth, kLogoHeight, WHITENESS);
}

bool NBlockFadeLogo::Render()
{
    // Marked ahead of the early returns, so FrameMove keeps refilling even when nothing could be
    // drawn.
    state.MarkRendered();
    // Before a successful Init (the host renders while its window grows) there is
    // nothing to show.
    if (!logo || !white || !backBuffer)
        return true;

    WindowDC screen(window);
    if (!screen.dc)
        return false;
    MemoryDC source(screen.dc);
    MemoryDC back(screen.dc);
    if (!source.dc || !back.dc)
        return false;
    if (!source.Select(state.DrawsWhite() ? white : logo) || !back.Select(backBuffer))
        return false;

    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // A 640 x 480 client gives (640 - 272) / 2 = 184 and (480 - 80) / 2 = 200. A client smaller
    // than the logo gives negative offsets, and GDI clips the overhang.
    const int offsetX = (width - kLogoWidth) / 2;
    const int offsetY = (height - kLogoHeight) / 2;
    // A copy that fails only costs a frame's picture; false would close the host's
    // window, which is kept for a missing device context.
    for (int i = 0; i < state.DrawSlotCount(); ++i) {
        const NBlockFadeState::SlotType& slot = state.Slot(i);
        if (slot.x >= 0)
            BitBlt(back.dc, offsetX + slot.x, offsetY + slot.y, 2, 2, source.dc, slot.x, slot.y, SRCCOPY);
    }
    BitBlt(screen.dc, 0, 0, width, height, back.dc, 0, 0, SRCCOPY);
    return true;
}

void NBlockFadeLogo::Release()
{
    DeleteBitmap(logo);
    DeleteBitmap(white);
    DeleteBitmap(backBuffer);
    state.Clear();
}
