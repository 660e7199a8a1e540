/*
 * Turns a Windows cursor into an A8R8G8B8 picture. CursorPicture reads the cursor's mask and
 * colour bitmaps through GetIconInfo and GetDIBits, and MakeCursorSurface copies the picture into
 * a new scratch surface. The public functions then pass that surface either to SetCursorProperties
 * or back to the caller. SurfaceFromCursor, CreateClassCursorSurface and CreateOffscreenSurface
 * all work on g_PublishedDevice and fail while it is null.
 */
#include "services/CursorSurface.h"

#include <cstring>
#include <vector>

IDirect3DDevice9* g_PublishedDevice = nullptr;

namespace {

// The mark: five rows of twelve columns, bit 15 = column 0.
const WORD kWatermarkRows[] = {0xCCC0, 0xA2A0, 0xA4A0, 0xA2A0, 0xCCC0};
// In each row, the set bits from bit 15 down mark which of the first twelve columns take the mark
// colour.
constexpr int kWatermarkColumns = 12;
constexpr DWORD kWatermarkColour = 0xFF808080;

// A bitmap's pixels as 32-bit values, rows bottom-up as GetDIBits gives them.
bool ReadBitmap(HDC dc, HBITMAP bitmap, int width, int height, std::vector<DWORD>* pixels)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    pixels->assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // A positive biHeight asks for bottom-up rows. GetDIBits returns the number of lines copied,
    // so anything short of the full height counts as failure.
    return GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels->data(), &info, DIB_RGB_COLORS)
        == height;
}

// The cursor's picture (0xAARRGGBB, top row first: transparent where the mask is set) and its
// hot spot.
bool CursorPicture(HCURSOR cursor, int* width, int* height, POINT* hotSpot, std::vector<DWORD>* picture)
{
    ICONINFO info = {};
    // GetIconInfo hands over bitmaps the caller must delete; the end of this function deletes them
    // on every path past this check.
    if (!cursor || !GetIconInfo(cursor, &info))
        return false;
    bool ok = false;
    BITMAP bitmap = {};
    const HBITMAP sizeSource = info.hbmColor ? info.hbmColor : info.hbmMask;
    if (sizeSource && GetObjectA(sizeSource, sizeof(bitmap), &bitmap)) {
        const int w = bitmap.bmWidth;
        // A monochrome cursor's mask is twice as high: its lower half holds the colours.
        const int h = info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2;
        // For example, a 32 x 32 monochrome cursor has a 32 x 64 mask, giving h = 32 and maskRows
        // = 64.
        const int maskRows = info.hbmColor ? h : 2 * h;
        HDC dc = CreateCompatibleDC(nullptr);
        std::vector<DWORD> mask;
        std::vector<DWORD> colour;
        if (dc && w > 0 && h > 0 && ReadBitmap(dc, info.hbmMask, w, maskRows, &mask)
            && (!info.hbmColor || ReadBitmap(dc, info.hbmColor, w, h, &colour))) {
            picture->assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
            for (int y = 0; y < h; ++y) {
                // Bottom-up rows: top-down row r of a bitmap of n rows is row n - 1 - r.
                const DWORD* maskRow = &mask[static_cast<size_t>(maskRows - 1 - y) * w];
                const DWORD* colourRow = info.hbmColor
                    ? &colour[static_cast<size_t>(h - 1 - y) * w]
                    : &mask[static_cast<size_t>(maskRows - 1 - (y + h)) * w];
                for (int x = 0; x < w; ++x) {
                    // Any set mask bit makes the pixel fully transparent; every other pixel
                    // becomes opaque with its colour's RGB.
                    const bool transparent = (maskRow[x] & 0x00FFFFFF) != 0;
                    (*picture)[static_cast<size_t>(y) * w + x]
                        = transparent ? 0 : ((colourRow[x] & 0x00FFFFFF) | 0xFF000000);
                }
            }
            *width = w;
            *height = h;
            hotSpot->x = static_cast<LONG>(info.xHotspot);
            hotSpot->y = static_cast<LONG>(info.yHotspot);
            ok = true;
        }
        if (dc)
            DeleteDC(dc);
    }
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return ok;
}

// The picture in a new A8R8G8B8 scratch surface of the device.
HRESULT MakeCursorSurface(
    IDirect3DDevice9* device, HCURSOR cursor, bool watermark, IDirect3DSurface9** result, POINT* hotSpot)
{
    int width = 0;
    int height = 0;
    std::vector<DWORD> picture;
    if (!CursorPicture(cursor, &width, &height, hotSpot, &picture))
        return D3DERR_INVALIDCALL;
    if (watermark) {
        // The mark is clipped to the picture, at most five rows by twelve columns. OR-ing makes
        // the pixel opaque and adds the mark's bits to its colour.
        for (int y = 0; y < 5 && y < height; ++y) {
            for (int x = 0; x < kWatermarkColumns && x < width; ++x) {
                if (kWatermarkRows[y] & (0x8000 >> x))
                    picture[static_cast<size_t>(y) * width + x] |= kWatermarkColour;
            }
        }
    }
    IDirect3DSurface9* surface = nullptr;
    HRESULT hr = device->CreateOffscreenPlainSurface(static_cast<UINT>(width), static_cast<UINT>(height),
        D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &surface, nullptr);
    if (FAILED(hr))
        return hr;
    D3DLOCKED_RECT locked = {};
    hr = surface->LockRect(&locked, nullptr, 0);
    if (FAILED(hr)) {
        surface->Release();
        return hr;
    }
    // Rows are copied one at a time because the surface's Pitch may exceed width * 4.
    for (int y = 0; y < height; ++y) {
        std::memcpy(static_cast<BYTE*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
            &picture[static_cast<size_t>(y) * width], static_cast<size_t>(width) * 4);
    }
    surface->UnlockRect();
    *result = surface;
    return D3D_OK;
}

} // namespace

HRESULT SetDeviceCursor(IDirect3DDevice9* device, HCURSOR cursor, bool watermark)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    IDirect3DSurface9* surface = nullptr;
    POINT hotSpot = {};
    HRESULT hr = MakeCursorSurface(device, cursor, watermark, &surface, &hotSpot);
    if (FAILED(hr))
        return hr;
    hr = device->SetCursorProperties(static_cast<UINT>(hotSpot.x), static_cast<UINT>(hotSpot.y), surface);
    // This function's reference is dropped whether or not the cursor was set.
    surface->Release();
    return hr;
}

HRESULT SurfaceFromCursor(IDirect3DSurface9** surface, POINT* hotSpot, HCURSOR cursor)
{
    if (!g_PublishedDevice || !surface || !hotSpot)
        return D3DERR_INVALIDCALL;
    IDirect3DSurface9* made = nullptr;
    POINT spot = {};
    const HRESULT hr = MakeCursorSurface(g_PublishedDevice, cursor, false, &made, &spot);
    if (FAILED(hr))
        return hr;
    // The old surface is released only after the new one exists, so a failure leaves *surface as
    // it was; *surface must hold null or a live surface.
    if (*surface)
        (*surface)->Release();
    *surface = made;
    *hotSpot = spot;
    return D3D_OK;
}

HRESULT CreateClassCursorSurface(IDirect3DSurface9** surface, POINT* hotSpot, HWND window)
{
    HCURSOR cursor
        = reinterpret_cast<HCURSOR>(static_cast<ULONG_PTR>(GetClassLongPtrA(window, GCLP_HCURSOR)));
    if (!cursor)
        cursor = LoadCursorA(nullptr, IDC_ARROW);
    return SurfaceFromCursor(surface, hotSpot, cursor);
}

HRESULT CreateOffscreenSurface(
    IDirect3DSurface9** surface, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool)
{
    if (!g_PublishedDevice || !surface)
        return D3DERR_INVALIDCALL;
    return g_PublishedDevice->CreateOffscreenPlainSurface(width, height, format, pool, surface, nullptr);
}
