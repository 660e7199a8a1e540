/*
 * Draws the layer's dialogs with GDI. BeginFacePaint opens a paint pass and fills the client area
 * with the face colour, and the other helpers fill, frame and write text into that device context.
 * PaintPushButton builds a button from them in a fixed order: face, bevel, optional outer ring,
 * label, then optional inner focus frame.
 */
#include "platform/win32/user/DialogPaint.h"

namespace platform::user {

HDC BeginFacePaint(HWND hwnd, HFONT font, PAINTSTRUCT* paint, HGDIOBJ* oldFont)
{
    *oldFont = nullptr;
    HDC dc = BeginPaint(hwnd, paint);
    if (!dc)
        return nullptr;
    RECT client;
    GetClientRect(hwnd, &client);
    // Filling first gives every later drawing call a known background, and transparent mode keeps
    // text from painting its own background box over it.
    FillColour(dc, client, kDialogFace);
    SetBkMode(dc, TRANSPARENT);
    if (font)
        *oldFont = SelectObject(dc, font);
    return dc;
}

void FillColour(HDC dc, const RECT& r, COLORREF colour)
{
    // A brush is made and deleted on each call, so no GDI object outlives the fill.
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void Frame(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    // Four one-pixel strips. Bottom and right are drawn last and overdraw the shared corners; for
    // r = 0,0,10,5 the bottom strip is row 4 and the right strip is column 9.
    FillColour(dc, RECT {r.left, r.top, r.right, r.top + 1}, topLeft);
    FillColour(dc, RECT {r.left, r.top, r.left + 1, r.bottom}, topLeft);
    FillColour(dc, RECT {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    FillColour(dc, RECT {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

void PaintText(HDC dc, const std::string& text, RECT r, COLORREF colour, UINT format)
{
    SetTextColor(dc, colour);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_NOPREFIX);
}

void PaintPushButton(
    HDC dc, const RECT& r, const std::string& label, COLORREF ink, bool pressed, bool ringed, bool focused)
{
    FillColour(dc, r, kDialogFace);
    if (pressed)
        Frame(dc, r, kDialogDark, kDialogLight);
    else
        Frame(dc, r, kDialogLight, kDialogDark);
    if (ringed)
        Frame(dc, RECT {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, kDialogText, kDialogText);
    PaintText(dc, label, r, ink, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    if (focused)
        Frame(dc, RECT {r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}, kDialogShadow, kDialogShadow);
}

} // namespace platform::user
