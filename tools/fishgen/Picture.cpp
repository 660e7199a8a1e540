/*
 * Implements the float picture's blending helpers, resampling and file encoders. TGA and DDS go
 * through a copy into a scenery image. BMP is written here byte by byte into a string. PNG goes
 * through libpng with a write callback that appends to a string. Pixels are stored row-major from
 * the top, and each encoder turns channels into bytes with ToByte.
 */
#include "tools/fishgen/Picture.h"

#include "tools/packtool/LittleEndian.h"
#include "tools/scenerygen/Image.h"

#include <png.h>

#include <algorithm>
#include <cmath>

namespace fishgen {

namespace {

using packtool::PutU16;
using packtool::PutU32;
using scenery::ToByte;

scenery::Image ToImage(const Picture& p)
{
    scenery::Image image(p.Width(), p.Height());
    for (int y = 0; y < p.Height(); ++y) {
        for (int x = 0; x < p.Width(); ++x) {
            const Rgba& c = p.At(x, y);
            image.Set(x, y, {c.r, c.g, c.b, c.a});
        }
    }
    return image;
}

// libpng write callback: the io pointer is the output string registered in EncodePng, and each
// chunk is appended to it.
void AppendPng(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void FlushPng(png_structp) { }

} // namespace

Rgba Mix(const Rgba& from, const Rgba& to, float t)
{
    // Linear in every channel, alpha included. t is not clamped, so values outside 0 .. 1
    // extrapolate.
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
        from.a + (to.a - from.a) * t};
}

Rgba Shade(const Rgba& c, float factor)
{
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

Picture::Picture(int width, int height, const Rgba& fill)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, fill)
{
}

Rgba Picture::Sample(float u, float v) const
{
    // Pixel centres sit at (x + 0.5) / width, so subtracting 0.5 puts them on whole numbers. With
    // width 64, u = 0.5 gives fx = 31.5, an even blend of pixels 31 and 32, while u = 0 clamps to
    // pixel 0 alone.
    const float fx = std::clamp(u * m_width - 0.5f, 0.0f, static_cast<float>(m_width - 1));
    const float fy = std::clamp(v * m_height - 0.5f, 0.0f, static_cast<float>(m_height - 1));
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    // At the last column or row the second tap is the same pixel, so edges do not wrap.
    const int x1 = std::min(x0 + 1, m_width - 1), y1 = std::min(y0 + 1, m_height - 1);
    const float tx = fx - x0, ty = fy - y0;
    return Mix(Mix(At(x0, y0), At(x1, y0), tx), Mix(At(x0, y1), At(x1, y1), tx), ty);
}

Picture Picture::Reduced(int factor) const
{
    // Integer division drops any columns and rows left over when the size is not a multiple of
    // factor.
    Picture out(m_width / factor, m_height / factor);
    for (int y = 0; y < out.m_height; ++y) {
        for (int x = 0; x < out.m_width; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < factor; ++j) {
                for (int i = 0; i < factor; ++i) {
                    const Rgba& c = At(x * factor + i, y * factor + j);
                    // Colours are summed weighted by alpha, so transparent pixels do not darken
                    // the mean.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            Rgba& o = out.At(x, y);
            // With factor 2, one opaque red pixel and three with alpha 0 give red at alpha 0.25. A
            // fully transparent block keeps the constructor's default black.
            o.a = a / static_cast<float>(factor * factor);
            if (a > 0.0f) {
                o.r = r / a;
                o.g = g / a;
                o.b = b / a;
            }
        }
    }
    return out;
}

Picture Picture::Enlarged(int factor) const
{
    Picture out(m_width * factor, m_height * factor);
    for (int y = 0; y < out.m_height; ++y) {
        for (int x = 0; x < out.m_width; ++x)
            out.At(x, y) = At(x / factor, y / factor);
    }
    return out;
}

void Picture::Paste(const Picture& other, int x, int y)
{
    for (int j = 0; j < other.m_height; ++j) {
        for (int i = 0; i < other.m_width; ++i) {
            // Pixels falling outside this picture are skipped one at a time. The copy replaces
            // alpha rather than blending with it.
            if (x + i >= 0 && x + i < m_width && y + j >= 0 && y + j < m_height)
                At(x + i, y + j) = other.At(i, j);
        }
    }
}

std::string Picture::EncodeTga() const
{
    return ToImage(*this).EncodeTga();
}

std::string Picture::EncodeDds() const
{
    return ToImage(*this).EncodeDds();
}

std::string Picture::EncodeBmp() const
{
    // Each row is padded to a multiple of 4 bytes: width 5 needs 15 bytes, which rounds up to 16.
    const uint32_t rowBytes = (static_cast<uint32_t>(m_width) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(m_height);
    std::string out = "BM";
    PutU32(out, 54 + pixelBytes);
    PutU32(out, 0);
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, static_cast<uint32_t>(m_width));
    PutU32(out, static_cast<uint32_t>(m_height)); // positive: bottom-up rows
    PutU16(out, 1);
    PutU16(out, 24);
    PutU32(out, 0); // BI_RGB
    PutU32(out, pixelBytes);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    // Rows go out from the bottom, and each pixel is written in blue, green, red order, as BMP
    // stores them.
    for (int y = m_height - 1; y >= 0; --y) {
        for (int x = 0; x < m_width; ++x) {
            const Rgba& c = At(x, y);
            out.push_back(static_cast<char>(ToByte(c.b)));
            out.push_back(static_cast<char>(ToByte(c.g)));
            out.push_back(static_cast<char>(ToByte(c.r)));
        }
        out.append(rowBytes - static_cast<uint32_t>(m_width) * 3, '\0');
    }
    return out;
}

std::string Picture::EncodePng() const
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return out;
    png_infop info = png_create_info_struct(png);
    // Tightly packed 8-bit RGBA in top-down row order, the order PNG rows take.
    std::vector<png_byte> rows(static_cast<size_t>(m_width) * m_height * 4);
    for (size_t i = 0; i < m_pixels.size(); ++i) {
        rows[i * 4 + 0] = ToByte(m_pixels[i].r);
        rows[i * 4 + 1] = ToByte(m_pixels[i].g);
        rows[i * 4 + 2] = ToByte(m_pixels[i].b);
        rows[i * 4 + 3] = ToByte(m_pixels[i].a);
    }
    std::vector<png_bytep> pointers(static_cast<size_t>(m_height));
    for (int y = 0; y < m_height; ++y)
        pointers[static_cast<size_t>(y)] = rows.data() + static_cast<size_t>(y) * m_width * 4;
    // libpng reports errors by jumping back to this setjmp with a nonzero result. Any failure
    // while writing therefore lands in the else branch and clears the partial output, and a
    // missing info struct takes the same path.
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &out, AppendPng, FlushPng);
        png_set_IHDR(png, info, static_cast<png_uint_32>(m_width), static_cast<png_uint_32>(m_height), 8,
            PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
            PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, pointers.data());
        png_write_end(png, nullptr);
    } else {
        out.clear();
    }
    // Frees the structs on every path after creation, passing null for info when it was not made.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return out;
}

} // namespace fishgen
