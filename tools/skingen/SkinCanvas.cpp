/*
 * Rasterises skin pictures into a float RGBA canvas and writes them out as TGA, BMP or PNG bytes.
 * Every drawing call goes through FillShape, which samples a signed distance at each pixel centre,
 * turns it into coverage over a one-pixel band, and composites the shape's paint through Blend
 * with straight alpha. The shape helpers differ only in the distance lambda they pass. TGA and PNG
 * keep alpha, while the two BMP forms flatten it, either over a background or against an exact key
 * colour. Stack joins equal-size frames into a vertical strip for multi-frame pictures.
 */
#include "tools/skingen/SkinCanvas.h"

#include "tools/packtool/LittleEndian.h"

#include <algorithm>
#include <cmath>

#include <png.h>

namespace skin {

namespace {

using packtool::PutU16;
using packtool::PutU32;

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

uint8_t Byte(float v)
{
    // Clamping first makes out-of-range channels saturate at 0 or 255 instead of wrapping.
    return uint8_t(std::lround(Clamp01(v) * 255.0f));
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float length2 = dx * dx + dy * dy;
    // t is where the point projects onto the segment, clamped to 0..1 so that past either end the
    // distance is to that endpoint; a zero-length segment gives t = 0, the distance to a.
    const float t = length2 > 0 ? Clamp01(((px - ax) * dx + (py - ay) * dy) / length2) : 0.0f;
    const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// The BMP file of a picture given pixel by pixel: 24 bits, a 54-byte header, rows bottom-up.
std::string EncodeRows(int width, int height, const std::function<Rgba(int, int)>& pixel)
{
    // BMP rows are padded to a multiple of four bytes: a width of 26 gives 78 bytes, rounded up to
    // 80.
    const uint32_t stride = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t pixels = stride * uint32_t(height);
    std::string out;
    out += "BM";
    PutU32(out, 54 + pixels);
    PutU32(out, 0);
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, uint32_t(width));
    // A positive height means rows are stored bottom-up, so the loop below starts at the canvas's
    // last row.
    PutU32(out, uint32_t(height));
    PutU16(out, 1);
    PutU16(out, 24);
    PutU32(out, 0);
    PutU32(out, pixels);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Rgba p = pixel(x, y);
            out.push_back(char(Byte(p.b)));
            out.push_back(char(Byte(p.g)));
            out.push_back(char(Byte(p.r)));
        }
        out.append(stride - uint32_t(width) * 3, '\0');
    }
    return out;
}

void AppendPng(png_structp png, png_bytep data, png_size_t length)
{
    // The io pointer is the std::string given to png_set_write_fn, so every chunk libpng emits is
    // appended to it in order.
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void FlushPng(png_structp) { }

std::string EncodePngRows(int width, int height, std::vector<uint8_t>& rgba)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by longjmp back to this setjmp; that path and a failed allocation both
    // free what exists and return an empty string.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(png, &out, AppendPng, FlushPng);
    // 8 bits and four channels per pixel make each row width * 4 bytes, which the row pointer
    // arithmetic below relies on.
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgba.data() + size_t(y) * size_t(width) * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

Rgba Mix(const Rgba& from, const Rgba& to, float t)
{
    // Clamping t lets callers pass an overshooting ratio and get the nearer end colour.
    t = Clamp01(t);
    return Rgba {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
        from.a + (to.a - from.a) * t};
}

Rgba WithAlpha(const Rgba& c, float a)
{
    return Rgba {c.r, c.g, c.b, a};
}

Rgba Lighter(const Rgba& c, float amount)
{
    // Each channel moves that fraction of the way to 1 and alpha is kept: 0.5 lifts 0.2 to 0.6.
    return Rgba {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
}

Rgba Darker(const Rgba& c, float amount)
{
    return Rgba {c.r * (1 - amount), c.g * (1 - amount), c.b * (1 - amount), c.a};
}

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height), m_pixels(size_t(width) * size_t(height))
{
}

void Canvas::Blend(int x, int y, const Rgba& colour, float coverage)
{
    // Off-canvas points are dropped, so shapes and Draw may overhang the edges.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    const float a = Clamp01(colour.a * coverage);
    if (a <= 0)
        return;
    Rgba& d = m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
    // Straight-alpha over: each channel is weighted by its own alpha and divided by the result's.
    // Example: a = 0.5 over an empty pixel gives out = 0.5 and the colour unchanged, not darkened.
    const float out = a + d.a * (1 - a);
    if (out <= 0)
        return;
    d.r = (colour.r * a + d.r * d.a * (1 - a)) / out;
    d.g = (colour.g * a + d.g * d.a * (1 - a)) / out;
    d.b = (colour.b * a + d.b * d.a * (1 - a)) / out;
    d.a = out;
}

void Canvas::FillShape(const std::function<float(float, float)>& distance, const Paint& paint)
{
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // A distance of -0.5 or less gives full coverage, 0 (on the edge) gives half, and 0.5
            // or more gives none.
            const float coverage = Clamp01(0.5f - distance(px, py));
            if (coverage > 0)
                Blend(x, y, paint(px, py), coverage);
        }
}

float RoundRectDistance(float x, float y, float left, float top, float right, float bottom, float radius)
{
    const float cx = (left + right) / 2, cy = (top + bottom) / 2;
    const float hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // Outside the inner rectangle this is the length of the overshoot, inside it is the least
    // negative overshoot, and both are minus the radius. Example: a 0..10 square with radius 2, at
    // its centre: hx = 3, q = -3, so the result is -3 - 2 = -5.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

void Canvas::FillRoundRect(float left, float top, float right, float bottom, float radius, const Paint& paint)
{
    FillShape(
        [=](float x, float y) { return RoundRectDistance(x, y, left, top, right, bottom, radius); }, paint);
}

void Canvas::StrokeRoundRect(
    float left, float top, float right, float bottom, float radius, float width, const Paint& paint)
{
    FillShape(
        [=](float x, float y) {
            const float d = RoundRectDistance(x, y, left, top, right, bottom, radius);
            // This is negative only where -width < d < 0, so the ring lies inside the outline and
            // is width pixels thick.
            return std::max(d, -d - width);
        },
        paint);
}

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, const Paint& paint)
{
    FillShape(
        [=](float x, float y) {
            const float nx = (x - cx) / rx, ny = (y - cy) / ry;
            const float k = std::sqrt(nx * nx + ny * ny);
            // The normalised radial distance is scaled by the smaller radius, which is exact for a
            // circle and approximate for an ellipse.
            return (k - 1.0f) * std::min(rx, ry);
        },
        paint);
}

void Canvas::StrokeLine(const std::vector<std::pair<float, float>>& points, float width, const Paint& paint)
{
    FillShape(
        [&](float x, float y) {
            float d = 1e9f;
            for (size_t i = 0; i + 1 < points.size(); ++i)
                d = std::min(d,
                    SegmentDistance(
                        x, y, points[i].first, points[i].second, points[i + 1].first, points[i + 1].second));
            return d - width / 2;
        },
        paint);
}

void Canvas::FillTriangle(float x0, float y0, float x1, float y1, float x2, float y2, const Paint& paint)
{
    FillShape(
        [=](float x, float y) {
            // Outside: the distance to the nearest edge; inside: minus it.
            const float e0 = SegmentDistance(x, y, x0, y0, x1, y1);
            const float e1 = SegmentDistance(x, y, x1, y1, x2, y2);
            const float e2 = SegmentDistance(x, y, x2, y2, x0, y0);
            const float edge = std::min(e0, std::min(e1, e2));
            auto side = [&](float ax, float ay, float bx, float by) {
                return (bx - ax) * (y - ay) - (by - ay) * (x - ax);
            };
            const float s0 = side(x0, y0, x1, y1), s1 = side(x1, y1, x2, y2), s2 = side(x2, y2, x0, y0);
            // Accepting all non-negative or all non-positive sides makes either winding order
            // work.
            const bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
            return inside ? -edge : edge;
        },
        paint);
}

void Canvas::Draw(const Canvas& other, int x, int y)
{
    for (int j = 0; j < other.Height(); ++j)
        for (int i = 0; i < other.Width(); ++i)
            Blend(x + i, y + j, other.At(i, j), 1.0f);
}

std::string Canvas::EncodeTga() const
{
    std::string out(18, '\0');
    out[2] = 2;
    out[12] = char(m_width & 0xFF);
    out[13] = char(m_width >> 8);
    out[14] = char(m_height & 0xFF);
    out[15] = char(m_height >> 8);
    // 32 bits per pixel; descriptor 0x08 means bottom-origin rows, hence the reversed loop.
    out[16] = 32;
    out[17] = 0x08;
    out.reserve(out.size() + size_t(m_width) * size_t(m_height) * 4);
    for (int y = m_height - 1; y >= 0; --y)
        for (int x = 0; x < m_width; ++x) {
            const Rgba& p = At(x, y);
            out.push_back(char(Byte(p.b)));
            out.push_back(char(Byte(p.g)));
            out.push_back(char(Byte(p.r)));
            out.push_back(char(Byte(p.a)));
        }
    return out;
}

std::string Canvas::EncodeBmp(const Rgba& background) const
{
    return EncodeRows(m_width, m_height,
        [&](int x, int y) { return Mix(background, WithAlpha(At(x, y), 1.0f), At(x, y).a); });
}

std::string Canvas::EncodeKeyedBmp(const Rgba& behind, const Rgba& key) const
{
    return EncodeRows(m_width, m_height, [&](int x, int y) {
        const Rgba& p = At(x, y);
        // Alpha 0.5 counts as shown, while 0.49 becomes the key.
        return p.a >= 0.5f ? Mix(behind, WithAlpha(p, 1.0f), p.a) : key;
    });
}

std::string Canvas::EncodePng() const
{
    std::vector<uint8_t> rgba;
    rgba.reserve(size_t(m_width) * size_t(m_height) * 4);
    // m_pixels runs from the top row, as PNG rows do, so no flip is needed.
    for (const Rgba& p : m_pixels)
        for (float v : {p.r, p.g, p.b, p.a})
            rgba.push_back(Byte(v));
    return EncodePngRows(m_width, m_height, rgba);
}

Canvas Stack(const std::vector<Canvas>& frames)
{
    // Every frame is placed by the first frame's size, and an empty list gives a 0 x 0 canvas.
    const int width = frames.empty() ? 0 : frames[0].Width();
    const int height = frames.empty() ? 0 : frames[0].Height();
    Canvas strip(width, height * int(frames.size()));
    for (size_t f = 0; f < frames.size(); ++f)
        strip.Draw(frames[f], 0, height * int(f));
    return strip;
}

} // namespace skin
