// Pens, brushes, lines and rectangle fills.

#include "platform/win32/gdi/DeviceContext.h"
#include "platform/win32/gdi/PenBrush.h"

#include <wingdi.h>

#include <algorithm>
#include <cstdlib>

using namespace platform::gdi;

HPEN CreatePen(int style, int width, COLORREF colour)
{
    if (style != PS_SOLID && style != PS_NULL)
        return nullptr;
    // The width is raised to at least 1, so a zero-width pen draws one-pixel lines. Masking drops
    // the top byte of the COLORREF.
    return AddObject<HPEN>(std::make_shared<Pen>(style, std::max(1, width), colour & 0x00FFFFFF));
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    return AddObject<HBRUSH>(std::make_shared<Brush>(BS_SOLID, colour & 0x00FFFFFF));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    // As with pens, only solid and null styles are made, and any other style gives a null handle.
    if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL))
        return nullptr;
    return AddObject<HBRUSH>(std::make_shared<Brush>(brush->lbStyle, brush->lbColor & 0x00FFFFFF));
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous)
{
    auto context = DcFrom(dc);
    if (!context)
        return FALSE;
    // The old position is read before it is replaced, so previous receives where the pen was.
    if (previous)
        *previous = context->state.position;
    context->state.position = POINT {x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y)
{
    auto context = DcFrom(dc);
    if (!context)
        return FALSE;
    const POINT from = context->state.position;
    // The current position moves to the end point even when the pen draws nothing, and the call
    // still succeeds.
    context->state.position = POINT {x, y};
    auto pen = context->CurrentPen();
    if (!pen || !pen->Draws())
        return TRUE;
    const Surface surface = context->Draw();
    const uint32_t colour = ArgbFromColorref(pen->colour);
    // The square pen tip is centred on each point. For width 3, half is 1 and the square runs from
    // p-1 to p+2.
    const int half = pen->width / 2;
    // Bresenham from the start point, stopping before the end point.
    int px = from.x, py = from.y;
    // dy is kept negative so that one error term covers all eight directions.
    const int dx = std::abs(x - px), dy = -std::abs(y - py);
    const int stepX = px < x ? 1 : -1, stepY = py < y ? 1 : -1;
    int error = dx + dy;
    // The loop ends when the end point is reached, so the end pixel is not drawn. For (0,0) to
    // (3,1) the pixels drawn are (0,0), (1,0) and (2,1), and a line to the same point draws
    // nothing.
    while (px != x || py != y) {
        FillSurface(
            surface, RECT {px - half, py - half, px - half + pen->width, py - half + pen->width}, colour);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            px += stepX;
        }
        if (twice <= dx) {
            error += dx;
            py += stepY;
        }
    }
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    auto context = DcFrom(dc);
    auto fill = Lookup<Brush>(brush);
    if (!context || !rect || !fill)
        return 0;
    // A null brush reports success but paints nothing.
    if (fill->Paints())
        FillSurface(context->Draw(), *rect, ArgbFromColorref(fill->colour));
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    auto context = DcFrom(dc);
    auto fill = Lookup<Brush>(brush);
    if (!context || !rect || !fill)
        return 0;
    const RECT r = *rect;
    // Empty or inverted rectangles, and brushes that paint nothing, return success without
    // drawing.
    if (!fill->Paints() || r.right <= r.left || r.bottom <= r.top)
        return 1;
    const Surface surface = context->Draw();
    const uint32_t colour = ArgbFromColorref(fill->colour);
    // The four strips are one pixel wide. The corners are painted twice with the same colour.
    FillSurface(surface, RECT {r.left, r.top, r.right, r.top + 1}, colour);
    FillSurface(surface, RECT {r.left, r.bottom - 1, r.right, r.bottom}, colour);
    FillSurface(surface, RECT {r.left, r.top, r.left + 1, r.bottom}, colour);
    FillSurface(surface, RECT {r.right - 1, r.top, r.right, r.bottom}, colour);
    return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect)
{
    auto context = DcFrom(dc);
    if (!context || !rect)
        return FALSE;
    InvertSurface(context->Draw(), *rect);
    return TRUE;
}
