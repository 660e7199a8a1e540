// Device contexts, object selection and the DC's colours and modes.

#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/gdi/DeviceContext.h"
#include "platform/win32/gdi/Font.h"
#include "platform/win32/gdi/PenBrush.h"
#include "platform/win32/gdi/Region.h"
#include "platform/win32/user/ScreenSize.h"

#include <SDL.h>

#include <cstring>
#include <wingdi.h>

using namespace platform::gdi;

HDC CreateCompatibleDC(HDC dc)
{
    // A null reference DC is accepted, but a non-null one must name a DC. The new DC is always a
    // memory DC holding the stock 1 x 1 bitmap, whatever the reference DC's kind.
    if (dc && !DcFrom(dc))
        return nullptr;
    return NewDeviceContext(DeviceContext::Kind::Memory, nullptr);
}

BOOL DeleteDC(HDC dc)
{
    auto context = DcFrom(dc);
    if (!context || context->kind != DeviceContext::Kind::Memory)
        return FALSE; // window and screen DCs are released, not deleted
    // Release clears the selected bitmap's selectedInto mark, so that bitmap can then be selected
    // elsewhere or deleted.
    HandleTable::Instance().Remove(dc);
    context->Release();
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    auto context = DcFrom(dc);
    auto target = Lookup<GdiObject>(object);
    if (!context || !target)
        return nullptr;
    return context->Select(target);
}

BOOL DeleteObject(HGDIOBJ object)
{
    auto target = Lookup<GdiObject>(object);
    if (!target)
        return FALSE;
    // Stock objects report success but stay in the table.
    if (target->stock)
        return TRUE;
    if (!std::dynamic_pointer_cast<Bitmap>(target) && !std::dynamic_pointer_cast<Font>(target)
        && !std::dynamic_pointer_cast<Pen>(target) && !std::dynamic_pointer_cast<Brush>(target)
        && !std::dynamic_pointer_cast<Region>(target))
        return FALSE; // DCs and icons have their own calls
    // A bitmap still selected into a DC is refused; selecting another bitmap or deleting the DC
    // clears the mark first.
    if (auto bitmap = std::dynamic_pointer_cast<Bitmap>(target); bitmap && bitmap->selectedInto)
        return FALSE; // still selected into a DC
    // A selected font, pen or brush lives on in its DC until replaced; only the handle ends.
    HandleTable::Instance().Remove(object);
    return TRUE;
}

HGDIOBJ GetStockObject(int index)
{
    return StockObject(index);
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    auto bitmap = Lookup<Bitmap>(object);
    if (!bitmap)
        return 0;
    // Only bitmaps are described. A null buffer asks for the size, and a buffer smaller than
    // BITMAP gets nothing.
    if (!buffer)
        return int(sizeof(BITMAP));
    if (size < int(sizeof(BITMAP)))
        return 0;
    const BITMAP description = bitmap->Describe();
    std::memcpy(buffer, &description, sizeof(BITMAP));
    return int(sizeof(BITMAP));
}

int SaveDC(HDC dc)
{
    auto context = DcFrom(dc);
    // Returns the new depth of the save stack, or 0 for a bad handle.
    return context ? context->Save() : 0;
}

BOOL RestoreDC(HDC dc, int savedDC)
{
    auto context = DcFrom(dc);
    // Negative levels count back from the newest save; see DeviceContext::Restore.
    return context && context->Restore(savedDC) ? TRUE : FALSE;
}

int GetDeviceCaps(HDC dc, int index)
{
    if (!DcFrom(dc))
        return 0;
    // Fixed answers describe a 96 DPI, 32-bit, single-plane device; unknown indices give 0.
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case HORZRES:
    case VERTRES: {
        int width = 0;
        int height = 0;
        if (platform::user::CurrentScreenSize(0, &width, &height))
            return index == HORZRES ? width : height;
        // Screen size falls back to 1024 x 768 when the current size cannot be read.
        return index == HORZRES ? 1024 : 768;
    }
    default:
        return 0;
    }
}

int SetMapMode(HDC dc, int mode)
{
    auto context = DcFrom(dc);
    // Only MM_TEXT is ever stored, so the previous mode returned is always MM_TEXT.
    if (!context || mode != MM_TEXT)
        return 0; // one logical unit is one pixel, always
    const int previous = context->state.mapMode;
    context->state.mapMode = mode;
    return previous;
}

BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    auto context = DcFrom(dc);
    if (!context)
        return FALSE;
    if (previous)
        *previous = context->state.brushOrigin;
    context->state.brushOrigin = POINT {x, y};
    return TRUE;
}

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    auto context = DcFrom(dc);
    if (!context)
        return CLR_INVALID;
    const COLORREF previous = context->state.textColour;
    // The high byte is cleared, so flagged COLORREFs are kept as plain RGB and CLR_INVALID can
    // never be the stored colour.
    context->state.textColour = colour & 0x00FFFFFF;
    return previous;
}

COLORREF GetTextColor(HDC dc)
{
    auto context = DcFrom(dc);
    return context ? context->state.textColour : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF colour)
{
    auto context = DcFrom(dc);
    if (!context)
        return CLR_INVALID;
    const COLORREF previous = context->state.bkColour;
    context->state.bkColour = colour & 0x00FFFFFF;
    return previous;
}

COLORREF GetBkColor(HDC dc)
{
    auto context = DcFrom(dc);
    return context ? context->state.bkColour : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode)
{
    auto context = DcFrom(dc);
    // Any mode other than TRANSPARENT or OPAQUE returns 0 and leaves the current mode.
    if (!context || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    const int previous = context->state.bkMode;
    context->state.bkMode = mode;
    return previous;
}

int GetBkMode(HDC dc)
{
    auto context = DcFrom(dc);
    return context ? context->state.bkMode : 0;
}

UINT SetTextAlign(HDC dc, UINT align)
{
    auto context = DcFrom(dc);
    // Alignment flags are stored without checking.
    if (!context)
        return UINT(GDI_ERROR);
    const UINT previous = context->state.textAlign;
    context->state.textAlign = align;
    return previous;
}

int SetStretchBltMode(HDC dc, int mode)
{
    auto context = DcFrom(dc);
    // Accepts BLACKONWHITE through HALFTONE, the range of the standard stretch mode constants.
    if (!context || mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    const int previous = context->state.stretchMode;
    context->state.stretchMode = mode;
    return previous;
}

int GetStretchBltMode(HDC dc)
{
    auto context = DcFrom(dc);
    return context ? context->state.stretchMode : 0;
}
