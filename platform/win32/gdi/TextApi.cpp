// Fonts and text drawing.

#include "platform/win32/gdi/DeviceContext.h"
#include "platform/win32/gdi/Font.h"
#include "platform/win32/gdi/FontEngine.h"
#include "platform/win32/gdi/TextLayout.h"
#include "platform/win32/gdi/TextRaster.h"

#include <wingdi.h>

#include <cstring>

using namespace platform::gdi;

namespace {

// This is the clip used when no rectangle limits drawing. It is larger than any surface, so
// IntersectRects cuts it down to the surface bounds.
const RECT kEverywhere {-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF};

BOOL DrawTextAt(DeviceContext& dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, size_t count)
{
    auto font = dc.CurrentFont();
    // If no font is selected the call fails before the font engine's mutex is taken.
    if (!font)
        return FALSE;
    // Face lookups, metrics and rasterising all happen while the font engine's mutex is held, and
    // it stays held until the function returns.
    TextLock lock(FontEngine::Mutex());
    FontFace& face = font->Face();
    const Surface surface = dc.Draw();
    const uint32_t background = ArgbFromColorref(dc.state.bkColour);
    // The opaque fill happens before the text is decoded, so the rectangle is filled even when the
    // string is empty.
    if ((options & ETO_OPAQUE) && rect)
        FillSurface(surface, *rect, background);
    const RECT clip = ((options & ETO_CLIPPED) && rect) ? *rect : kEverywhere;
    const std::u32string codePoints = DecodeUtf8(text, count);
    if (codePoints.empty())
        return TRUE;
    const int width = TextWidth(face, codePoints);
    const FontMetrics& metrics = face.Metrics();
    const UINT align = dc.state.textAlign;
    int left = x;
    // TA_CENTER (6) includes the TA_RIGHT bit (2), so it must be matched in full first, or centred
    // text would be right-aligned.
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if (align & TA_RIGHT)
        left = x - width;
    // By default y is the top of the text cell: with y 10 and ascent 12 the baseline is 22.
    // TA_BASELINE (24) likewise includes the TA_BOTTOM bit (8) and is tested first.
    int baseline = y + metrics.ascent;
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = y;
    else if (align & TA_BOTTOM)
        baseline = y - metrics.descent;
    // In opaque mode only the text's own cell, ascent above and descent below the baseline, is
    // filled, cut to the clip.
    if (dc.state.bkMode == OPAQUE) {
        const RECT box {left, baseline - metrics.ascent, left + width, baseline + metrics.descent};
        RECT inside;
        if (IntersectRects(box, clip, &inside))
            FillSurface(surface, inside, background);
    }
    DrawRun(surface, clip, face, codePoints, left, baseline, ArgbFromColorref(dc.state.textColour));
    return TRUE;
}

} // namespace

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
    DWORD pitchAndFamily, LPCSTR face)
{
    // The structure starts zeroed, so fields not given here are zero and the face name stays
    // terminated.
    LOGFONTA font {};
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfEscapement = escapement;
    font.lfOrientation = orientation;
    font.lfWeight = weight;
    font.lfItalic = BYTE(italic);
    font.lfUnderline = BYTE(underline);
    font.lfStrikeOut = BYTE(strikeOut);
    font.lfCharSet = BYTE(charSet);
    font.lfOutPrecision = BYTE(outPrecision);
    font.lfClipPrecision = BYTE(clipPrecision);
    font.lfQuality = BYTE(quality);
    font.lfPitchAndFamily = BYTE(pitchAndFamily);
    // At most LF_FACESIZE - 1 characters are copied; the last byte stays zero from the
    // initialisation.
    if (face)
        std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&font);
}

HFONT CreateFontIndirectA(const LOGFONTA* font)
{
    if (!font)
        return nullptr;
    LOGFONTA copy = *font;
    // The copy's last name byte is forced to zero, so a caller's unterminated face name cannot be
    // read past its end.
    copy.lfFaceName[LF_FACESIZE - 1] = '\0';
    return AddObject<HFONT>(std::make_shared<Font>(copy));
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count)
{
    auto context = DcFrom(dc);
    // A negative count is rejected here, whereas DrawTextA treats it as a terminated string.
    if (!context || count < 0 || (!text && count > 0))
        return FALSE;
    return DrawTextAt(*context, x, y, 0, nullptr, text, size_t(count));
}

// dx, the per-character advances, is not supported: nothing here asks for it.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx)
{
    auto context = DcFrom(dc);
    // count is unsigned, so no negative test is needed. dx is accepted but never read.
    if (!context || (!text && count > 0))
        return FALSE;
    return DrawTextAt(*context, x, y, options, rect, text, count);
}

int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format)
{
    auto context = DcFrom(dc);
    if (!context || !text || !rect)
        return 0;
    auto font = context->CurrentFont();
    if (!font)
        return 0;
    TextLock lock(FontEngine::Mutex());
    FontFace& face = font->Face();
    const TextBlock block = LayoutText(face, text, count, *rect, format);
    // With DT_CALCRECT the text is only measured: rect is rewritten to the laid-out extent and
    // nothing is drawn.
    if (format & DT_CALCRECT) {
        *rect = block.extent;
        return block.result;
    }
    const uint32_t background = ArgbFromColorref(context->state.bkColour);
    // The clip is the caller's rectangle unless DT_NOCLIP is set. A null background pointer tells
    // DrawBlock not to fill behind the text in transparent mode.
    DrawBlock(context->Draw(), (format & DT_NOCLIP) ? kEverywhere : *rect, face, block,
        ArgbFromColorref(context->state.textColour), context->state.bkMode == OPAQUE ? &background : nullptr);
    return block.result;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size)
{
    auto context = DcFrom(dc);
    if (!context || !size || count < 0 || (!text && count > 0))
        return FALSE;
    auto font = context->CurrentFont();
    if (!font)
        return FALSE;
    TextLock lock(FontEngine::Mutex());
    FontFace& face = font->Face();
    // cx is the sum of glyph advances, and cy is the font's line height whatever the text holds.
    size->cx = TextWidth(face, DecodeUtf8(text, size_t(count)));
    size->cy = face.Metrics().height;
    return TRUE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics)
{
    auto context = DcFrom(dc);
    if (!context || !metrics)
        return FALSE;
    auto font = context->CurrentFont();
    if (!font)
        return FALSE;
    TextLock lock(FontEngine::Mutex());
    *metrics = font->Face().TextMetrics();
    return TRUE;
}
