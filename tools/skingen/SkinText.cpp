/*
 * Renders one line of text with GDI into a black, top-down 32-bit DIB the size of the box. The
 * brightest channel of each pixel is read as coverage, and the given colour is blended into the
 * canvas at that strength. The DC, font and bitmap made here are released before returning,
 * whether or not the text was drawn.
 */
#include "tools/skingen/SkinText.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

namespace skin {

bool DrawText(Canvas& canvas, const std::string& text, int left, int top, int width, int height,
    int pixelHeight, bool bold, const Rgba& colour, Align align)
{
    if (width <= 0 || height <= 0)
        return false;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return false;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 of bits is the top row, matching y in the
    // loop below.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // A negative height asks for the character height in pixels, not the cell height.
    HFONT font = CreateFontA(-pixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
    bool drawn = false;
    if (bitmap && bits && font) {
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        HGDIOBJ oldFont = SelectObject(dc, font);
        RECT box {0, 0, width, height};
        FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SetBkMode(dc, TRANSPARENT);
        // White text on black makes each channel's value the pixel's coverage.
        SetTextColor(dc, RGB(255, 255, 255));
        const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX
            | (align == Align::Centre       ? DT_CENTER
                    : align == Align::Right ? DT_RIGHT
                                            : DT_LEFT);
        DrawTextA(dc, text.c_str(), -1, &box, flags);
        const auto* pixels = static_cast<const uint8_t*>(bits);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = pixels + (size_t(y) * size_t(width) + size_t(x)) * 4;
                // The brightest of blue, green and red is the coverage: 255 blends the full
                // colour, and 128 blends about half.
                const float coverage = float(std::max(p[0], std::max(p[1], p[2]))) / 255.0f;
                if (coverage > 0)
                    canvas.Blend(left + x, top + y, colour, coverage);
            }
        // The original objects are selected back before the font and bitmap are deleted.
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        drawn = true;
    }
    if (font)
        DeleteObject(font);
    if (bitmap)
        DeleteObject(bitmap);
    DeleteDC(dc);
    return drawn;
}

} // namespace skin
