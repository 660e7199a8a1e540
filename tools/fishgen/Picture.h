#pragma once
// A picture with float channels (red, green, blue, alpha in 0 .. 1, rows from the top down) that the
// generator paints, samples and renders into, and its file forms: TGA and DDS through the scenery
// image writer, 24-bit BMP for the catalogue icons and PNG for pictures meant for people.

#include <string>
#include <vector>

namespace fishgen {

struct Rgba {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

Rgba Mix(const Rgba& from, const Rgba& to, float t);
Rgba Shade(const Rgba& c, float factor); // colour times factor, alpha kept

class Picture {
public:
    Picture() = default;
    Picture(int width, int height, const Rgba& fill = Rgba());

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const Rgba& At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    Rgba& At(int x, int y) { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    // Bilinear sample at texture coordinates (u, v) in 0 .. 1, clamped at the edges.
    Rgba Sample(float u, float v) const;
    // The picture reduced by a whole factor, each pixel the mean of factor x factor pixels with
    // colours weighted by their alpha.
    Picture Reduced(int factor) const;
    // The picture enlarged by a whole factor, each pixel repeated.
    Picture Enlarged(int factor) const;
    // Copies another picture with its top-left corner at (x, y), clipped.
    void Paste(const Picture& other, int x, int y);

    // 32-bit TGA, bottom-left origin, no id, colour map or footer.
    std::string EncodeTga() const;
    // Uncompressed A8R8G8B8 DDS without mip levels.
    std::string EncodeDds() const;
    // 24-bit BMP: 54-byte header, bottom-up rows padded to 4 bytes; alpha is dropped.
    std::string EncodeBmp() const;
    // 8-bit RGBA PNG; empty when it cannot be made.
    std::string EncodePng() const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<Rgba> m_pixels;
};

} // namespace fishgen
