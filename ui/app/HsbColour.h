#pragma once
// Colours as hue (degrees, 0-360), saturation and brightness (0-255), the form the colour
// chooser's wheel and brightness slider edit, and back to red, green and blue bytes.

#include <cstdint>

struct HsbColour {
    float hue = 0.0f;
    float saturation = 0.0f;
    float brightness = 0.0f;
};

HsbColour RgbToHsb(uint8_t red, uint8_t green, uint8_t blue);
// The same with each value truncated toward zero.
HsbColour RgbToHsbInt(uint8_t red, uint8_t green, uint8_t blue);
// Red, green and blue truncated to bytes.
void HsbToRgb(float hue, float saturation, float brightness, uint8_t* red, uint8_t* green, uint8_t* blue);
