/*
 * Owns one memory DC, the bitmap selected into it and the object selected there before; Release
 * undoes all three and every creating method starts with it. Creation ends in AttachInfo, which
 * selects the bitmap and reads its size and depth, or releases everything on failure. Copies are
 * built in a separate GdiBitmap and moved in by Adopt, so a bitmap can copy from its own DC. With
 * a transparent colour set, Blit combines a monochrome mask and a masked copy by AND and OR.
 */
#include "ui/toolkit/GdiBitmap.h"

#include "ui/toolkit/DibBlock.h"

#include <algorithm>
#include <utility>

namespace {

// The screen DC for the length of a scope.
class ScreenDc {
public:
    // The screen DC from GetDC must go back through ReleaseDC, which the destructor does on every
    // exit path.
    ScreenDc() : m_dc(GetDC(nullptr)) { }
    ~ScreenDc()
    {
        if (m_dc)
            ReleaseDC(nullptr, m_dc);
    }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
};

} // namespace

// CLR_INVALID means no transparent colour.
GdiBitmap::GdiBitmap()
    : m_dc(nullptr), m_bitmap(nullptr), m_previous(nullptr), m_width(0), m_height(0), m_bits(0),
      m_transparent(CLR_INVALID)
{
}

GdiBitmap::~GdiBitmap()
{
    Release();
}

void GdiBitmap::Release()
{
    // Selecting the old object back first frees the bitmap from the DC, since GDI does not delete
    // a bitmap still selected.
    if (m_dc && m_previous)
        SelectObject(m_dc, m_previous);
    if (m_dc)
        DeleteDC(m_dc);
    if (m_bitmap)
        DeleteObject(m_bitmap);
    m_dc = nullptr;
    m_bitmap = nullptr;
    m_previous = nullptr;
    m_width = 0;
    m_height = 0;
    m_bits = 0;
    m_transparent = CLR_INVALID;
}

bool GdiBitmap::AttachInfo()
{
    if (!m_dc)
        m_dc = CreateCompatibleDC(nullptr);
    BITMAP info {};
    if (m_dc && m_bitmap && GetObjectA(m_bitmap, sizeof(info), &info) != 0) {
        HGDIOBJ previous = SelectObject(m_dc, m_bitmap);
        if (previous) {
            // Only the first selection's previous object is kept, so a later attach never records
            // the bitmap itself as the original.
            if (!m_previous)
                m_previous = previous;
            m_width = info.bmWidth;
            m_height = info.bmHeight;
            m_bits = info.bmBitsPixel;
            return true;
        }
    }
    // Failure releases everything, including a bitmap set before the call.
    Release();
    return false;
}

bool GdiBitmap::Adopt(GdiBitmap& fresh)
{
    Release();
    // Release left this object's handles null, so fresh gets nulls and its destructor frees
    // nothing; the transparent colour stays none.
    std::swap(m_dc, fresh.m_dc);
    std::swap(m_bitmap, fresh.m_bitmap);
    std::swap(m_previous, fresh.m_previous);
    std::swap(m_width, fresh.m_width);
    std::swap(m_height, fresh.m_height);
    std::swap(m_bits, fresh.m_bits);
    return m_dc && m_bitmap;
}

bool GdiBitmap::CreateCompatible(int width, int height)
{
    Release();
    if (width <= 0 || height <= 0)
        return false;
    ScreenDc screen;
    if (!screen.Get())
        return false;
    // Compatible with the screen, so the bitmap has the screen's depth; AttachInfo supplies the
    // memory DC.
    m_bitmap = CreateCompatibleBitmap(screen.Get(), width, height);
    return AttachInfo();
}

bool GdiBitmap::CreateCopy(HDC source, HGDIOBJ object, int width, int height, int x, int y, DWORD rop)
{
    // Built aside first, so that a bitmap can be made from a part of itself.
    GdiBitmap fresh;
    if (!fresh.CreateCompatible(width, height))
        return Adopt(fresh);
    ScreenDc screen;
    HDC from = source ? source : screen.Get();
    HGDIOBJ previous = object ? SelectObject(from, object) : nullptr;
    BitBlt(fresh.m_dc, 0, 0, width, height, from, x, y, rop);
    // When object was already selected, SelectObject answers object itself and nothing needs
    // restoring.
    if (previous && previous != object)
        SelectObject(from, previous);
    return Adopt(fresh);
}

bool GdiBitmap::CreateCopyOf(const GdiBitmap& other, int width, int height, int x, int y, DWORD rop)
{
    if (!other.m_dc) {
        Release();
        return false;
    }
    return CreateCopy(other.m_dc, nullptr, width <= 0 ? other.m_width : width,
        height <= 0 ? other.m_height : height, x, y, rop);
}

bool GdiBitmap::CreatePlain(HDC dc, int width, int height, UINT planes, UINT bits, const void* data)
{
    Release();
    if (width <= 0 || height <= 0)
        return false;
    m_dc = CreateCompatibleDC(dc);
    m_bitmap = CreateBitmap(width, height, planes, bits, data);
    return AttachInfo();
}

bool GdiBitmap::CreateFromDibRows(HGLOBAL dib, int firstRow, int rowCount)
{
    Release();
    DibLock lock(dib);
    if (!lock.Valid())
        return false;
    const int rows = lock.Rows();
    // Example: 100 rows, firstRow 30, rowCount 0 give 70 rows; in a bottom-up DIB ySource is 100 -
    // 30 - 70 = 0, and rowCount 20 gives 50.
    firstRow = std::clamp(firstRow, 0, rows - 1);
    const int left = rows - firstRow;
    rowCount = rowCount <= 0 ? left : std::min(rowCount, left);
    if (!CreateCompatible(lock.Width(), rowCount))
        return false;
    // The source rectangle's y counts from the DIB's first row in memory.
    const int ySource = lock.TopDown() ? firstRow : rows - firstRow - rowCount;
    SetDIBitsToDevice(m_dc, 0, 0, DWORD(lock.Width()), DWORD(rowCount), 0, ySource, 0, UINT(rows),
        lock.Pixels(), lock.Info(), DIB_RGB_COLORS);
    return true;
}

void* GdiBitmap::CreateDibSection(int width, int height, int bits)
{
    Release();
    if (width <= 0 || height <= 0)
        return nullptr;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = WORD(bits);
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biXPelsPerMeter = 72;
    info.bmiHeader.biYPelsPerMeter = 72;
    void* pixels = nullptr;
    // A positive height makes the section bottom-up; its pixel memory goes with the bitmap in
    // Release.
    m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    return AttachInfo() ? pixels : nullptr;
}

bool GdiBitmap::ReadInto(HGLOBAL dib, bool topDown) const
{
    if (!m_bitmap)
        return false;
    DibLock lock(dib);
    if (!lock.Valid())
        return false;
    BITMAPINFOHEADER* header = lock.Header();
    const LONG height = header->biHeight;
    if (topDown)
        header->biHeight = -height;
    const int lines
        = GetDIBits(m_dc, m_bitmap, 0, UINT(lock.Rows()), lock.Pixels(), lock.Info(), DIB_RGB_COLORS);
    header->biHeight = height;
    return lines > 0;
}

HGLOBAL GdiBitmap::ToDib(int bits) const
{
    if (!m_bitmap)
        return nullptr;
    return NewDibBlock(m_width, m_height, std::max(bits, 24));
}

void GdiBitmap::Fill(COLORREF colour, const RECT* rect)
{
    if (!m_dc)
        return;
    const RECT whole {0, 0, m_width, m_height};
    const COLORREF old = SetBkColor(m_dc, colour);
    // ExtTextOut with ETO_OPAQUE and an empty string fills the rectangle with the background
    // colour.
    ExtTextOutA(m_dc, 0, 0, ETO_OPAQUE, rect ? rect : &whole, "", 0, nullptr);
    SetBkColor(m_dc, old);
}

BOOL GdiBitmap::Blit(HDC dest, int x, int y, int width, int height, int srcX, int srcY, DWORD rop)
{
    if (!m_dc || !dest)
        return FALSE;
    // A failed transparent blit falls back to a plain BitBlt with rop.
    if (m_transparent != CLR_INVALID && TransparentBlit(dest, x, y, width, height, srcX, srcY))
        return TRUE;
    return BitBlt(dest, x, y, width, height, m_dc, srcX, srcY, rop);
}

BOOL GdiBitmap::TransparentBlit(HDC dest, int x, int y, int width, int height, int srcX, int srcY)
{
    // Both temporaries are released on return.
    GdiBitmap mask, image;
    if (!mask.CreatePlain(nullptr, width, height, 1, 1, nullptr)
        || !image.CreateCopyOf(*this, width, height, srcX, srcY, SRCCOPY))
        return FALSE;
    // Pixels of the transparent colour become 1 in the mask ...
    SetBkColor(image.m_dc, m_transparent);
    BitBlt(mask.m_dc, 0, 0, width, height, image.m_dc, 0, 0, SRCCOPY);
    // ... and black in the image, so that OR-ing it in leaves the destination there.
    SetTextColor(image.m_dc, RGB(255, 255, 255));
    SetBkColor(image.m_dc, RGB(0, 0, 0));
    // From a monochrome source, 0 bits take the text colour and 1 bits the background colour, so
    // AND blackens only the transparent pixels.
    BitBlt(image.m_dc, 0, 0, width, height, mask.m_dc, 0, 0, SRCAND);
    // The mask must reach the destination as black (keep nothing) and white (keep all) whatever
    // colours the caller left in its DC.
    const COLORREF text = SetTextColor(dest, RGB(0, 0, 0));
    const COLORREF background = SetBkColor(dest, RGB(255, 255, 255));
    BitBlt(dest, x, y, width, height, mask.m_dc, 0, 0, SRCAND);
    SetTextColor(dest, text);
    SetBkColor(dest, background);
    // OR adds the image into the holes the mask cleared.
    BitBlt(dest, x, y, width, height, image.m_dc, 0, 0, SRCPAINT);
    return TRUE;
}

BOOL GdiBitmap::StretchBlit(HDC dest, const RECT& destRect, const RECT& sourceRect, DWORD rop, int mode)
{
    const int dw = destRect.right - destRect.left, dh = destRect.bottom - destRect.top;
    const int sw = sourceRect.right - sourceRect.left, sh = sourceRect.bottom - sourceRect.top;
    // Equal sizes go through Blit so the transparent colour applies; the stretched path ignores
    // it.
    if (dw == sw && dh == sh)
        return Blit(dest, destRect.left, destRect.top, dw, dh, sourceRect.left, sourceRect.top, rop);
    if (!m_dc || !dest)
        return FALSE;
    const int old = SetStretchBltMode(dest, mode);
    const BOOL done = StretchBlt(
        dest, destRect.left, destRect.top, dw, dh, m_dc, sourceRect.left, sourceRect.top, sw, sh, rop);
    // SetStretchBltMode answers 0 on failure, and then there is no old mode to restore.
    if (old)
        SetStretchBltMode(dest, old);
    return done;
}

BOOL GdiBitmap::StretchRect(HDC dest, const RECT* destRect, const RECT* sourceRect, DWORD rop, int mode)
{
    const RECT whole {0, 0, m_width, m_height};
    return StretchBlit(dest, destRect ? *destRect : whole, sourceRect ? *sourceRect : whole, rop, mode);
}

BOOL GdiBitmap::GrabFrom(HDC source, int x, int y, DWORD rop)
{
    if (!m_dc || !source)
        return FALSE;
    return BitBlt(m_dc, 0, 0, m_width, m_height, source, x, y, rop);
}
