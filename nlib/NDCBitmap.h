#pragma once

#include <windows.h>

#include <string>

// A bitmap compatible with a window's device context (null owner: the screen), blank
// or loaded from a Windows bitmap file image in memory. Empty until CreateBlank or
// LoadFromMemory succeeds, and empty again after Release or a failed load.
class NDCBITMAP {
public:
    NDCBITMAP();
    virtual ~NDCBITMAP();

    // Deletes the bitmap and clears the name.
    void Release();

    // A width x height bitmap filled with the raster operation (WHITENESS, BLACKNESS, ...).
    bool CreateBlank(HWND owner, int width, int height, DWORD rop);

    // PatBlt of the raster operation over the whole bitmap.
    bool Fill(DWORD rop);

    // Reads a bitmap file image of size bytes; see ParseBmpImage for what is accepted.
    // Indexed pictures get a full 2^bits colour table, unstored entries black.
    bool LoadFromMemory(HWND owner, const void* data, int size);

    HBITMAP GetHandle() const { return bitmap; }
    HWND GetOwner() const { return owner; }
    const std::string& GetName() const { return name; }
    // The BITMAP record of GetObjectA; all zero while empty.
    const BITMAP& GetDescription() const { return description; }
    int Width() const { return description.bmWidth; }
    int Height() const { return description.bmHeight; }

private:
    NDCBITMAP(const NDCBITMAP&) = delete;
    NDCBITMAP& operator=(const NDCBITMAP&) = delete;

    HWND owner;
    std::string name;
    HBITMAP bitmap;
    BITMAP description;
};

// Loads the picture of an "NCMP" resource of module (a container holding a bitmap
// file) into bitmap. False when the resource is missing or cannot be locked; a
// picture that does not decode leaves the bitmap empty and still gives true.
bool LoadNcmpPicture(NDCBITMAP& bitmap, HWND owner, HMODULE module, const char* name);
