#pragma once
// Text for the other backends (the Direct3D font): GDI's text layout and glyphs drawn straight into
// a caller's 32-bit buffer, with no DC.

#include <wingdi.h>

#include <cstdint>

namespace platform {

// B, G, R, A bytes per pixel; rows `pitch` bytes apart (a multiple of 4), the top row first.
struct TextTarget {
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

enum class TextCoverage {
    Blend, // anti-aliased over the pixels there, alpha left 0: what DrawTextA does in a DC
    Alpha, // covered pixels take the colour's R, G, B and alpha = coverage x the colour's alpha
};

// Lays out and draws narrow (UTF-8) text as DrawTextA does with this font selected (null: the
// default font of every DC): the same DT_ formats; with DT_CALCRECT rect is set and nothing drawn.
// colour is 0xAARRGGBB (a D3DCOLOR); rect is in buffer pixels and may reach outside it. Returns
// what DrawTextA returns, 0 for a font that is none.
int DrawTextToPixels(HFONT font, const char* text, int count, RECT* rect, UINT format,
    const TextTarget& target, uint32_t colour, TextCoverage coverage);
// GetTextExtentPoint32A and GetTextMetricsA of a font without a DC.
bool MeasureTextOf(HFONT font, const char* text, int count, SIZE* size);
bool TextMetricsOf(HFONT font, TEXTMETRICA* metrics);

} // namespace platform
