/*
 * Test helpers for GDI. Canvas pairs a memory DC with a top-down 32-bit DIB section, so tests draw
 * through GDI and read the results straight from the section's memory. At, Fill, InkBounds and
 * InkIn all work on that pixel array, and Save writes it out as an RGB PNG. MonoBitmap builds a
 * 1-bit bitmap from strings of '0' and '1'.
 */
#include "tests/platform/gdi/GdiTestSupport.h"

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace gditest {

Canvas::Canvas(int width, int height, COLORREF fill) : m_width(width), m_height(height)
{
    // The negative height makes the section top-down, so row y starts at y * width, which At and
    // Fill rely on.
    DibInfo info(width, -height, 32);
    void* bits = nullptr;
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = CreateDIBSection(m_dc, info.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    m_pixels = static_cast<uint32_t*>(bits);
    // The old bitmap is kept so the destructor can reselect it before deleting the section.
    m_previous = SelectObject(m_dc, m_bitmap);
    Fill(fill);
}

Canvas::~Canvas()
{
    SelectObject(m_dc, m_previous);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
}

COLORREF Canvas::At(int x, int y) const
{
    // There is no bounds check, so x and y must lie on the canvas. Pixels are stored as 0x00RRGGBB
    // and COLORREF as 0x00BBGGRR, so 0x00FF0000 comes back as RGB(255, 0, 0).
    const uint32_t p = m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

void Canvas::Fill(COLORREF colour)
{
    // The reverse of At's conversion, applied to every pixel.
    const uint32_t p = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    std::fill(m_pixels, m_pixels + size_t(m_width) * size_t(m_height), p);
}

RECT Canvas::InkBounds(COLORREF background) const
{
    // Starts as an inverted rectangle so that the first ink pixel sets all four edges; a single
    // ink pixel at (2, 3) gives {2, 3, 3, 4}.
    RECT r {m_width, m_height, 0, 0};
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            if (At(x, y) != background) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    // If nothing differs from the background, right stays 0 and the result is the all-zero
    // rectangle.
    if (r.right <= r.left)
        return RECT {0, 0, 0, 0};
    return r;
}

int Canvas::InkIn(const RECT& area, COLORREF background) const
{
    int count = 0;
    // The area is clipped to the canvas, so a rectangle reaching past its edges counts only the
    // overlap.
    for (int y = std::max<LONG>(0, area.top); y < std::min<LONG>(m_height, area.bottom); ++y)
        for (int x = std::max<LONG>(0, area.left); x < std::min<LONG>(m_width, area.right); ++x)
            count += At(x, y) != background;
    return count;
}

void Canvas::Save(const std::string& name) const
{
    // The output folder is TM_RENDER_OUT if set, then render-out under TM_BUILD_DIR, then
    // render-out beside the folder that holds the running program.
    std::string folder;
    if (const char* out = std::getenv("TM_RENDER_OUT"))
        folder = out;
    else if (const char* build = std::getenv("TM_BUILD_DIR"))
        folder = std::string(build) + "/render-out";
    else // the build folder holds the test programs' folder
        folder = (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "render-out")
                     .string();
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name + ".png";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, which skips the writing and goes
    // straight to cleanup.
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(m_width), png_uint_32(m_height), 8, PNG_COLOR_TYPE_RGB,
            PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(size_t(m_width) * 3);
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                const COLORREF c = At(x, y);
                row[size_t(x) * 3] = GetRValue(c);
                row[size_t(x) * 3 + 1] = GetGValue(c);
                row[size_t(x) * 3 + 2] = GetBValue(c);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    // Runs on every path after the file opens, including when libpng failed.
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

HBITMAP MonoBitmap(const std::vector<std::string>& rows)
{
    const int height = int(rows.size());
    const int width = int(rows.front().size());
    // CreateBitmap needs each row padded to a multiple of 16 bits, so width 4 gives a stride of 2
    // bytes. rows must not be empty, and every row must be at least as long as the first.
    const int stride = (width + 15) / 16 * 2;
    std::vector<BYTE> bits(size_t(stride) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (rows[size_t(y)][size_t(x)] == '1')
                bits[size_t(y) * size_t(stride) + size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
    return CreateBitmap(width, height, 1, 1, bits.data());
}

} // namespace gditest
