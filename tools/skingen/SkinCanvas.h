#pragma once
// Pictures of the GUI skin: a float RGBA canvas with anti-aliased shapes (edges from signed
// distances, one pixel wide), and the two file forms every picture reader of the program accepts.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace skin {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba Mix(const Rgba& from, const Rgba& to, float t);
Rgba WithAlpha(const Rgba& c, float a);
Rgba Lighter(const Rgba& c, float amount); // toward white
Rgba Darker(const Rgba& c, float amount); // toward black

// The colour of a shape at a point (pixel centres at x + 0.5, y + 0.5).
typedef std::function<Rgba(float x, float y)> Paint;

// Straight (not premultiplied) RGBA, rows from the top.
class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const Rgba& At(int x, int y) const { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }

    // colour over the pixel with extra coverage 0..1.
    void Blend(int x, int y, const Rgba& colour, float coverage);
    // A shape given by its signed distance (negative inside), painted by paint.
    void FillShape(const std::function<float(float x, float y)>& distance, const Paint& paint);
    void FillRoundRect(float left, float top, float right, float bottom, float radius, const Paint& paint);
    // A ring of the given width just inside the rounded rectangle's edge.
    void StrokeRoundRect(
        float left, float top, float right, float bottom, float radius, float width, const Paint& paint);
    void FillEllipse(float cx, float cy, float rx, float ry, const Paint& paint);
    // A polyline of round-capped segments.
    void StrokeLine(const std::vector<std::pair<float, float>>& points, float width, const Paint& paint);
    void FillTriangle(float x0, float y0, float x1, float y1, float x2, float y2, const Paint& paint);
    // Another canvas at (x, y) over this one.
    void Draw(const Canvas& other, int x, int y);

    // Uncompressed true-colour TGA: type 2, 32 bits, rows bottom-up (descriptor 0x08), no id,
    // no colour map, no footer.
    std::string EncodeTga() const;
    // 24-bit BMP with a 54-byte header, rows bottom-up; the picture over an opaque background.
    std::string EncodeBmp(const Rgba& background) const;
    // 24-bit BMP where every pixel at least half covered shows its colour over behind and the rest
    // is the key colour exactly (cursors and the layout's shape allow no blended edge).
    std::string EncodeKeyedBmp(const Rgba& behind, const Rgba& key) const;
    // 8-bit RGBA PNG.
    std::string EncodePng() const;

private:
    int m_width;
    int m_height;
    std::vector<Rgba> m_pixels;
};

// Signed distance to a rounded rectangle (negative inside).
float RoundRectDistance(float x, float y, float left, float top, float right, float bottom, float radius);

// Frames of equal size stacked from the top into one strip.
Canvas Stack(const std::vector<Canvas>& frames);

} // namespace skin
