#pragma once
// Small fixtures for the GDI tests: a memory DC over a 32-bit top-down DIB section whose pixels
// the test reads directly, and pictures saved as PNG for people to look at.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gditest {

class Canvas {
public:
    Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255));
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The pixel as COLORREF (alpha dropped).
    COLORREF At(int x, int y) const;
    void Fill(COLORREF colour);
    // The smallest rectangle holding every pixel that differs from colour (empty when none).
    RECT InkBounds(COLORREF background) const;
    // Pixels in the rectangle that differ from background.
    int InkIn(const RECT& area, COLORREF background) const;
    const uint32_t* pixels() const { return m_pixels; }
    // Saves the picture as <name>.png under TM_RENDER_OUT (or the build's render-out folder).
    void Save(const std::string& name) const;

private:
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    uint32_t* m_pixels = nullptr;
};

// A BITMAPINFO with room for a 256-entry colour table.
struct DibInfo {
    BITMAPINFOHEADER header {};
    RGBQUAD colours[256] {};
    DibInfo(int width, int height, int bits)
    {
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = WORD(bits);
        header.biCompression = BI_RGB;
    }
    BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(this); }
};

// A monochrome device bitmap from rows of '0' and '1'.
HBITMAP MonoBitmap(const std::vector<std::string>& rows);

} // namespace gditest
