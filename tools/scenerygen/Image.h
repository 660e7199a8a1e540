#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scenery {

// A colour with channels in 0 .. 1 (values outside are clamped when stored).
struct Colour {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

// A channel in 0 .. 1 as a byte, clamped and rounded.
uint8_t ToByte(float v);

Colour Mix(const Colour& from, const Colour& to, float t);
Colour Scale(const Colour& c, float factor);

// An 8-bit RGBA picture, rows from the top down.
class Image {
public:
    Image(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    void Set(int x, int y, const Colour& c);
    const uint8_t* Pixel(int x, int y) const { return &m_rgba[(static_cast<size_t>(y) * m_width + x) * 4]; }

    // Uncompressed true-colour TGA: 32 bpp, rows stored bottom-up (descriptor 0x08), no id,
    // no colour map and no footer, which every image reader of the program accepts.
    std::string EncodeTga() const;
    // Uncompressed A8R8G8B8 DDS without mip levels.
    std::string EncodeDds() const;

private:
    int m_width;
    int m_height;
    std::vector<uint8_t> m_rgba;
};

} // namespace scenery
