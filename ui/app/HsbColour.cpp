/*
 * Converts between red-green-blue bytes and hue, saturation and brightness floats using the
 * largest and smallest channel and six 60-degree hue sectors.
 */
#include "ui/app/HsbColour.h"

#include <algorithm>
#include <cmath>

namespace {

uint8_t Byte(float value)
{
    // Written as not-greater-than-zero so that NaN also gives 0; values between 0 and 255 are
    // truncated.
    if (!(value > 0.0f))
        return 0;
    return value >= 255.0f ? 255 : uint8_t(value);
}

} // namespace

HsbColour RgbToHsb(uint8_t red, uint8_t green, uint8_t blue)
{
    const float r = red, g = green, b = blue;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    const float d = max - min;
    HsbColour colour;
    colour.brightness = max;
    // Grey (all channels equal) keeps hue and saturation at 0, which also avoids dividing by zero.
    if (d == 0.0f)
        return colour;
    colour.saturation = d / max * 255.0f;
    float sector;
    if (max == r)
        sector = (g - b) / d;
    else if (max == g)
        sector = (b - r) / d + 2.0f;
    else
        sector = (r - g) / d + 4.0f;
    colour.hue = 60.0f * sector;
    // Red at the maximum with blue above green gives a negative sector: (255, 0, 128) gives sector
    // -0.502, hue -30.1, then 329.9.
    if (colour.hue < 0.0f)
        colour.hue += 360.0f;
    return colour;
}

HsbColour RgbToHsbInt(uint8_t red, uint8_t green, uint8_t blue)
{
    HsbColour colour = RgbToHsb(red, green, blue);
    colour.hue = std::trunc(colour.hue);
    colour.saturation = std::trunc(colour.saturation);
    colour.brightness = std::trunc(colour.brightness);
    return colour;
}

void HsbToRgb(float h, float s, float v, uint8_t* red, uint8_t* green, uint8_t* blue)
{
    const float c = s * v / 255.0f;
    const float m = v - c;
    const float k = h / 60.0f;
    float r, g, b;
    // Example: hue 30, saturation 255, brightness 255 gives chroma 255, m 0 and k 0.5, so green is
    // 127.5 and the bytes are (255, 127, 0).
    if (h <= 60.0f) {
        r = v, g = m + c * k, b = m;
    } else if (h < 120.0f) {
        r = m + c * (2.0f - k), g = v, b = m;
    } else if (h < 180.0f) {
        r = m, g = v, b = m + c * (k - 2.0f);
    } else if (h < 240.0f) {
        r = m, g = m + c * (4.0f - k), b = v;
    } else if (h <= 300.0f) {
        r = m + c * (k - 4.0f), g = m, b = v;
    } else {
        r = v, g = m, b = m + c * (360.0f - h) / 60.0f;
    }
    *red = Byte(r);
    *green = Byte(g);
    *blue = Byte(b);
}
