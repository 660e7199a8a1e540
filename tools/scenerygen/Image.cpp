#include "tools/scenerygen/Image.h"

#include "tools/packtool/LittleEndian.h"

#include <algorithm>

namespace scenery {

namespace {

using packtool::PutU16;
using packtool::PutU32;

// Appends one row as B, G, R, A bytes.
void PutRowBgra(std::string& out, const Image& image, int y)
{
    for (int x = 0; x < image.width(); ++x) {
        const uint8_t* p = image.Pixel(x, y);
        out.push_back(static_cast<char>(p[2]));
        out.push_back(static_cast<char>(p[1]));
        out.push_back(static_cast<char>(p[0]));
        out.push_back(static_cast<char>(p[3]));
    }
}

} // namespace

uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

Colour Mix(const Colour& from, const Colour& to, float t)
{
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
        from.a + (to.a - from.a) * t};
}

Colour Scale(const Colour& c, float factor)
{
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

Image::Image(int width, int height)
    : m_width(width), m_height(height), m_rgba(static_cast<size_t>(width) * height * 4, 0)
{
}

void Image::Set(int x, int y, const Colour& c)
{
    uint8_t* p = &m_rgba[(static_cast<size_t>(y) * m_width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

std::string Image::EncodeTga() const
{
    std::string out;
    out.reserve(18 + m_rgba.size());
    out.push_back(0); // id length
    out.push_back(0); // no colour map
    out.push_back(2); // uncompressed true colour
    out.append(5, '\0'); // colour map fields
    PutU16(out, 0); // x origin
    PutU16(out, 0); // y origin
    PutU16(out, static_cast<uint32_t>(m_width));
    PutU16(out, static_cast<uint32_t>(m_height));
    out.push_back(32);
    out.push_back(0x08); // 8 alpha bits, bottom-left origin
    for (int y = m_height - 1; y >= 0; --y)
        PutRowBgra(out, *this, y);
    return out;
}

std::string Image::EncodeDds() const
{
    std::string out = "DDS ";
    PutU32(out, 124); // header size
    PutU32(out, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000); // caps, height, width, pitch, pixel format
    PutU32(out, static_cast<uint32_t>(m_height));
    PutU32(out, static_cast<uint32_t>(m_width));
    PutU32(out, static_cast<uint32_t>(m_width) * 4); // pitch
    PutU32(out, 0); // depth
    PutU32(out, 0); // mip levels
    out.append(11 * 4, '\0');
    PutU32(out, 32); // pixel format size
    PutU32(out, 0x40 | 0x1); // RGB with alpha
    PutU32(out, 0); // no four-cc
    PutU32(out, 32); // bits per pixel
    PutU32(out, 0x00ff0000);
    PutU32(out, 0x0000ff00);
    PutU32(out, 0x000000ff);
    PutU32(out, 0xff000000);
    PutU32(out, 0x1000); // a texture
    out.append(4 * 4, '\0'); // further caps and reserved
    out.reserve(out.size() + m_rgba.size());
    for (int y = 0; y < m_height; ++y)
        PutRowBgra(out, *this, y);
    return out;
}

} // namespace scenery
