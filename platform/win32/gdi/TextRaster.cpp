/*
 * Turns laid-out text into pixels. DrawBlock walks a TextBlock's lines, optionally filling each
 * line's box first, then calls DrawRun. DrawRun moves a pen glyph by glyph and hands each glyph's
 * coverage mask to PutCoverage, which blends or writes alpha according to the mode. Underlines
 * take the same path as a solid mask.
 */
#include "platform/win32/gdi/TextRaster.h"

#include <vector>

namespace platform::gdi {

namespace {

void PutCoverage(const Surface& surface, const RECT& clip, int x, int y, const uint8_t* coverage, int width,
    int height, uint32_t argb, CoverageMode mode)
{
    if (mode == CoverageMode::ToAlpha)
        CoverageToAlpha(surface, clip, x, y, coverage, width, height, argb);
    else
        BlendCoverage(surface, clip, x, y, coverage, width, height, argb);
}

} // namespace

void DrawRun(const Surface& surface, const RECT& clip, FontFace& face, const std::u32string& text, int x,
    int baseline, uint32_t argb, CoverageMode mode)
{
    int pen = x;
    for (char32_t c : text) {
        // The mask sits left pixels right of the pen and top pixels above the baseline. With pen
        // 10, baseline 20, left 1 and top 12, it starts at (11, 8).
        const Glyph& glyph = face.GlyphFor(c);
        // Empty glyphs such as a space draw nothing but still advance the pen.
        if (glyph.width > 0 && glyph.height > 0)
            PutCoverage(surface, clip, pen + glyph.left, baseline - glyph.top, glyph.coverage.data(),
                glyph.width, glyph.height, argb, mode);
        pen += glyph.advance;
    }
}

void DrawBlock(const Surface& surface, const RECT& clip, FontFace& face, const TextBlock& block,
    uint32_t argb, const uint32_t* background, CoverageMode mode)
{
    const FontMetrics& metrics = face.Metrics();
    for (const TextLine& line : block.lines) {
        if (background) {
            RECT box {line.x, line.y, line.x + line.width, line.y + block.lineHeight};
            RECT inside;
            if (IntersectRects(box, clip, &inside))
                FillSurface(surface, inside, *background);
        }
        // Line y is the top of the line box, so the baseline lies ascent pixels below it.
        const int baseline = line.y + metrics.ascent;
        DrawRun(surface, clip, face, line.text, line.x, baseline, argb, mode);
        if (line.underline >= 0 && line.underline < int(line.text.size())) {
            // The bar starts after the characters before the marked one. For text "abc" with
            // underline 1, it starts at x plus the advance of 'a' and spans the advance of 'b'.
            const int from = line.x + TextWidth(face, line.text.data(), size_t(line.underline));
            const int width = face.GlyphFor(line.text[size_t(line.underline)]).advance;
            const int thickness = metrics.underlineThickness;
            // A full-coverage mask of width × thickness is centred on underlinePosition below the
            // baseline. A zero or negative advance draws nothing.
            std::vector<uint8_t> bar(size_t(width > 0 ? width : 0) * size_t(thickness), 255);
            if (width > 0)
                PutCoverage(surface, clip, from, baseline + metrics.underlinePosition - thickness / 2,
                    bar.data(), width, thickness, argb, mode);
        }
    }
}

} // namespace platform::gdi
