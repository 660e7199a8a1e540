/*
 * Draws and measures text for callers that have no DC. Each entry point resolves the HFONT, takes
 * the font engine's lock and then works only through the font's face. DrawTextToPixels lays the
 * text out once. With DT_CALCRECT it hands back the extent; otherwise it wraps the caller's buffer
 * in a Surface and rasterizes the block.
 */
#include "platform/win32/gdi/TextPixels.h"

#include "platform/win32/gdi/DeviceContext.h"
#include "platform/win32/gdi/Font.h"
#include "platform/win32/gdi/FontEngine.h"
#include "platform/win32/gdi/TextLayout.h"
#include "platform/win32/gdi/TextRaster.h"

namespace platform {

namespace {

std::shared_ptr<gdi::Font> FontFrom(HFONT font)
{
    // A null font means the stock SYSTEM_FONT. A handle the lookup does not resolve yields null,
    // and each caller answers that with 0 or false.
    return gdi::Lookup<gdi::Font>(font ? static_cast<HGDIOBJ>(font) : gdi::StockObject(SYSTEM_FONT));
}

} // namespace

int DrawTextToPixels(HFONT font, const char* text, int count, RECT* rect, UINT format,
    const TextTarget& target, uint32_t colour, TextCoverage coverage)
{
    auto chosen = FontFrom(font);
    if (!chosen || !text || !rect)
        return 0;
    // The lock is taken before Face() and held through layout and drawing, as TextLayout and
    // TextRaster require.
    gdi::TextLock lock(gdi::FontEngine::Mutex());
    gdi::FontFace& face = chosen->Face();
    const gdi::TextBlock block = gdi::LayoutText(face, text, count, *rect, format);
    if (format & DT_CALCRECT) {
        *rect = block.extent;
        return block.result;
    }
    gdi::Surface surface;
    // The buffer is used only when each row holds width × 4 bytes: width 100 needs a pitch of at
    // least 400. Otherwise the surface stays as constructed.
    if (target.pixels && target.width > 0 && target.height > 0 && target.pitch >= target.width * 4) {
        surface.top = target.pixels;
        surface.pitch = target.pitch;
        surface.width = target.width;
        surface.height = target.height;
        surface.bpp = 32;
    }
    // With DT_NOCLIP the text may spill past rect, but it is still clipped to the surface's
    // bounds.
    const RECT clip = (format & DT_NOCLIP) ? surface.Bounds() : *rect;
    gdi::DrawBlock(surface, clip, face, block, colour, nullptr,
        coverage == TextCoverage::Alpha ? gdi::CoverageMode::ToAlpha : gdi::CoverageMode::Blend);
    return block.result;
}

bool MeasureTextOf(HFONT font, const char* text, int count, SIZE* size)
{
    auto chosen = FontFrom(font);
    // Unlike DrawTextToPixels, a negative count is refused rather than read to a NUL. Null text
    // passes only with count 0, which measures as width 0.
    if (!chosen || !size || count < 0 || (!text && count > 0))
        return false;
    gdi::TextLock lock(gdi::FontEngine::Mutex());
    gdi::FontFace& face = chosen->Face();
    size->cx = gdi::TextWidth(face, gdi::DecodeUtf8(text, size_t(count)));
    size->cy = face.Metrics().height;
    return true;
}

bool TextMetricsOf(HFONT font, TEXTMETRICA* metrics)
{
    auto chosen = FontFrom(font);
    if (!chosen || !metrics)
        return false;
    gdi::TextLock lock(gdi::FontEngine::Mutex());
    *metrics = chosen->Face().TextMetrics();
    return true;
}

} // namespace platform
