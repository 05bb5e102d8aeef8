/*
 * Keeps a picture in a GDI bitmap compatible with its owner window and fills it from a bitmap file
 * in memory or a packed resource. Loading runs from the resource through the decoder and the
 * header check to a blank bitmap, into which the pixels are copied. Drawing goes through a
 * short-lived memory context that must be gone before the bitmap is deleted.
 */
#include "nlib/NDCBitmap.h"

#include "nlib/NNcmp.h"

#include "nlib/NBmpHeader.h"

#include <cstring>
#include <vector>

namespace {

// A memory device context compatible with the owner's, holding one bitmap for the
// lifetime of the object; ok() tells whether all three steps worked.
class SelectedBitmap {
public:
    SelectedBitmap(HWND owner, HBITMAP bitmap) : owner(owner), screen(GetDC(owner)), memory(nullptr), old(nullptr)
    {
        if (!screen)
            return;
        memory = CreateCompatibleDC(screen);
        if (!memory)
            return;
        old = SelectObject(memory, bitmap);
        // Both failure values become null, so ok() has one thing to test.
        if (old == HGDI_ERROR)
            old = nullptr;
    }

    ~SelectedBitmap()
    {
        if (memory) {
            // The bitmap must be out of the context before DeleteObject can delete it, so the old
            // one goes back first.
            if (old)
                SelectObject(memory, old);
            DeleteDC(memory);
        }
        if (screen)
            ReleaseDC(owner, screen);
    }

    bool ok() const { return old != nullptr; }
    HDC dc() const { return memory; }

private:
    HWND owner;
    HDC screen;
    HDC memory;
    HGDIOBJ old;
};

}  // namespace

NDCBITMAP::NDCBITMAP() : owner(nullptr), bitmap(nullptr)
{
    std::memset(&description, 0, sizeof description);
}

NDCBITMAP::~NDCBITMAP()
{
    Release();
}

void NDCBITMAP::Release()
{
    name.clear();
    if (bitmap) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    std::memset(&description, 0, sizeof description);
}

// The previous picture is dropped first, so it is lost even when the new size is refused.
bool NDCBITMAP::CreateBlank(HWND newOwner, int width, int height, DWORD rop)
{
    Release();
    if (width < 1 || height < 1)
        return false;
    HDC dc = GetDC(newOwner);
    if (!dc)
        return false;
    // Uses the window's context, since a fresh memory context would yield a monochrome bitmap.
    HBITMAP created = CreateCompatibleBitmap(dc, width, height);
    ReleaseDC(newOwner, dc);
    if (!created)
        return false;
    BITMAP desc;
    if (GetObjectA(created, sizeof desc, &desc) != sizeof desc) {
        DeleteObject(created);
        return false;
    }
    owner = newOwner;
    bitmap = created;
    description = desc;
    if (!Fill(rop)) {
        Release();
        return false;
    }
    return true;
}

bool NDCBITMAP::Fill(DWORD rop)
{
    if (!bitmap)
        return false;
    SelectedBitmap target(owner, bitmap);
    return target.ok() && PatBlt(target.dc(), 0, 0, description.bmWidth, description.bmHeight, rop);
}

bool NDCBITMAP::LoadFromMemory(HWND newOwner, const void* data, int size)
{
    Release();
    if (!data || size <= 0)
        return false;
    NBmpLayoutType layout;
    if (!ParseBmpImage(&layout, data, static_cast<size_t>(size)))
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);

    // The header as the file has it, but told that the table is complete: GDI then
    // reads exactly the entries built here, whatever the file stored.
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * layout.tableEntries, 0);
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes + kBmpFileHeaderSize, sizeof header);
    header.biClrUsed = 0;
    header.biClrImportant = 0;
    header.biSizeImage = 0;
    std::memcpy(info.data(), &header, sizeof header);
    std::memcpy(info.data() + sizeof header, bytes + layout.tableOffset,
                sizeof(RGBQUAD) * static_cast<size_t>(layout.storedColours));

    if (!CreateBlank(newOwner, layout.width, layout.height, BLACKNESS))
        return false;
    bool copied = false;
    {
        // The inner block ends the selection before Release may delete the bitmap.
        SelectedBitmap target(owner, bitmap);
        copied = target.ok() &&
                 SetDIBitsToDevice(target.dc(), 0, 0, layout.width, layout.height, 0, 0, 0, layout.height,
                                   bytes + layout.pixelOffset, reinterpret_cast<const BITMAPINFO*>(info.data()),
                                   DIB_RGB_COLORS) == layout.height;
    }
    if (!copied) {
        Release();
        return false;
    }
    name = "Load Img Bitmap";
    return true;
}

// True means that the resource was found, not that a picture was loaded. If decoding fails the
// bitmap keeps its old content; if loading fails it ends up empty.
bool LoadNcmpPicture(NDCBITMAP& bitmap, HWND owner, HMODULE module, const char* name)
{
    HRSRC found = module && name ? FindResourceA(module, name, "NCMP") : nullptr;
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return false;
    void* decoded = nullptr;
    int size = 0;
    if (DecodeNcmp(&decoded, &size, data, SizeofResource(module, found)))
        bitmap.LoadFromMemory(owner, decoded, size);
    // Reached on both paths; the pixels have been copied by then, so the bitmap does not need this
    // buffer.
    FreeDecodedBuffer(&decoded);
    return true;
}
