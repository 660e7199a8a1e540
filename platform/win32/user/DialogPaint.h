#pragma once
// How the layer's own dialogs and message boxes are drawn: their colours, filled and framed
// rectangles, text, and push buttons.

#include <wingdi.h>
#include <winuser.h>

#include <string>

namespace platform::user {

constexpr COLORREF kDialogFace = RGB(240, 240, 240);
constexpr COLORREF kDialogText = RGB(0, 0, 0);
constexpr COLORREF kDialogGreyText = RGB(160, 160, 160);
constexpr COLORREF kDialogShadow = RGB(160, 160, 160);
constexpr COLORREF kDialogDark = RGB(100, 100, 100);
constexpr COLORREF kDialogLight = RGB(255, 255, 255);
constexpr COLORREF kDialogHighlight = RGB(0, 120, 215);

// BeginPaint for a dialog's window: its client area filled with the face colour, text drawn
// transparent in font (the font it replaces goes to oldFont, null without a font). Null when there
// is nothing to paint; EndPaint, after putting oldFont back, ends it.
HDC BeginFacePaint(HWND hwnd, HFONT font, PAINTSTRUCT* paint, HGDIOBJ* oldFont);
void FillColour(HDC dc, const RECT& r, COLORREF colour);
// A one-pixel frame: raised with a light top-left, sunken with a dark one.
void Frame(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight);
// Text in colour within r by DrawText's format ("&" is shown as it is).
void PaintText(HDC dc, const std::string& text, RECT r, COLORREF colour, UINT format);
// A push button: sunken while pressed, ringed when it is the default or has the focus, with a
// dotted focus frame inside.
void PaintPushButton(
    HDC dc, const RECT& r, const std::string& label, COLORREF ink, bool pressed, bool ringed, bool focused);

} // namespace platform::user
