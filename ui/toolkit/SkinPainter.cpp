/*
 * One global painter holds the skin's sprite strips, a font table, a style table and a pen cache,
 * and draws skinned parts, lines, bevels and widget text through them. A widget names a style by
 * index; the style gives a font index, a colour for each of five widget states, a shadow colour
 * and offset, and DrawText flags. Fonts and pens in its tables are deleted in its destructor.
 * Style indices out of range fall back to one default style.
 */
#include "ui/toolkit/SkinPainter.h"

#include "engine/io/ResourcePack.h"
#include "ui/toolkit/RectMath.h"
#include "ui/toolkit/Widget.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

SkinPainter g_SkinPainter;

namespace {

// The DC's text state, put back when the scope ends.
class TextState {
public:
    // Members are initialised in declaration order, so background mode, text colour and font are
    // set in that order, and the destructor undoes them in reverse.
    TextState(HDC dc, HFONT font, COLORREF colour)
        : m_dc(dc), m_mode(SetBkMode(dc, TRANSPARENT)), m_colour(SetTextColor(dc, colour)),
          m_font(font ? SelectObject(dc, font) : nullptr)
    {
    }
    ~TextState()
    {
        if (m_font)
            SelectObject(m_dc, m_font);
        SetTextColor(m_dc, m_colour);
        SetBkMode(m_dc, m_mode);
    }
    TextState(const TextState&) = delete;
    TextState& operator=(const TextState&) = delete;

private:
    HDC m_dc;
    int m_mode;
    COLORREF m_colour;
    HGDIOBJ m_font;
};

struct OverlayFont {
    int height;
    int weight;
};
// Heights are character heights in pixels; they are passed negated to CreateFontA.
constexpr OverlayFont kOverlayFonts[SkinPainter::kOverlayFontCount]
    = {{14, FW_NORMAL}, {14, FW_NORMAL}, {11, FW_NORMAL}, {15, FW_NORMAL}, {15, FW_BOLD}, {12, FW_NORMAL}};

struct OverlayStyle {
    int font;
    int dx, dy;
    int flags;
};
// Each font field indexes the whole font table, so these name the fonts made by the loop above
// only when the table was empty before MakeOverlayFontsAndStyles.
constexpr OverlayStyle kOverlayStyles[SkinPainter::kOverlayStyleCount] = {
    {0, 1, 1, DT_WORDBREAK},
    {1, 1, 1, DT_CENTER},
    {2, 1, 1, DT_RIGHT},
    {5, 1, 1, DT_END_ELLIPSIS | DT_VCENTER | DT_RIGHT},
    {3, 0, 0, DT_END_ELLIPSIS},
    {0, 1, 1, DT_SINGLELINE | DT_CENTER},
    {4, 1, 1, DT_SINGLELINE | DT_CENTER},
    {0, 1, 1, DT_END_ELLIPSIS},
};

} // namespace

SkinPainter::SkinPainter() = default;

SkinPainter::~SkinPainter()
{
    for (const PenEntry& entry : m_pens)
        DeleteObject(entry.pen);
    for (const FontEntry& entry : m_fonts)
        DeleteObject(entry.font);
}

void SkinPainter::MakeOverlayFontsAndStyles(int charset, const char* face, const char* fallbackFace)
{
    DWORD fontCharset = charset > 0 ? DWORD(charset) : DEFAULT_CHARSET;
    // Without a face name the fallback face, or Arial, is used and the requested charset is
    // dropped with it.
    if (!face || !face[0]) {
        face = fallbackFace && fallbackFace[0] ? fallbackFace : "Arial";
        fontCharset = DEFAULT_CHARSET;
    }
    for (const OverlayFont& entry : kOverlayFonts) {
        HFONT font = CreateFontA(-entry.height, 0, 0, 0, entry.weight, 0, 0, 0, fontCharset,
            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, face);
        AddFont(font, entry.height);
    }
    for (const OverlayStyle& entry : kOverlayStyles) {
        StyleRecord style;
        style.font = entry.font;
        style.shadowDx = entry.dx;
        style.shadowDy = entry.dy;
        style.flags = entry.flags;
        AddStyle(style);
    }
}

int SkinPainter::LoadSkinParts(ResourcePack* icons)
{
    struct Entry {
        SpriteStrip* strip;
        const char* name;
        int frames;
    };
    const Entry entries[] = {
        {&check, "Check", 1},
        {&checkBox, "CheckBox", 4},
        {&button, "Button", 4},
        {&sliderTrack, "SLTrack", 4},
        {&sliderThumb, "SLThumb", 4},
        {&scrollUp, "SBUp.bmp", 4},
        {&scrollDown, "SBDw.bmp", 4},
        {&scrollTrack, "SBTrack", 1},
        {&scrollThumb, "SBThumb", 4},
        {&combo, "Combo", 4},
    };
    int loaded = 0;
    for (const Entry& entry : entries) {
        const std::string withExtension = std::string(entry.name) + ".tga";
        // A strip is first loaded under its bare name when the pack has such an entry, otherwise
        // under the name plus .tga (Check becomes Check.tga); the count includes strips loaded
        // either way.
        if ((icons && icons->FindEntry(entry.name) && entry.strip->Load(entry.frames, entry.name, icons))
            || entry.strip->Load(entry.frames, withExtension.c_str(), icons))
            ++loaded;
    }
    return loaded;
}

int SkinPainter::AddFont(HFONT font, int size)
{
    // The stored size is the magnitude, so a negative GDI height reads back positive from
    // GetFontSize; the result is the new index, or -1 when the table cannot grow.
    if (!m_fonts.Append(FontEntry {font, std::abs(size)}))
        return -1;
    return m_fonts.Count() - 1;
}

HFONT SkinPainter::GetFont(int index) const
{
    return index >= 0 && index < m_fonts.Count() ? m_fonts[index].font : nullptr;
}

int SkinPainter::GetFontSize(int index) const
{
    return index >= 0 && index < m_fonts.Count() ? m_fonts[index].size : 0;
}

void SkinPainter::AddStyle(const StyleRecord& record)
{
    m_styles.Append(record);
}

const StyleRecord& SkinPainter::GetStyle(int index) const
{
    return index >= 0 && index < m_styles.Count() ? m_styles[index] : m_defaultStyle;
}

void SkinPainter::SetStyleColours(int index, COLORREF normal, COLORREF hot, COLORREF pressed,
    COLORREF inactive, COLORREF disabled, COLORREF shadow)
{
    // An out-of-range index changes the default style, which every later out-of-range GetStyle
    // returns.
    StyleRecord& style = index >= 0 && index < m_styles.Count() ? m_styles[index] : m_defaultStyle;
    style.colours[0] = normal;
    style.colours[1] = hot;
    style.colours[2] = pressed;
    style.colours[3] = inactive;
    style.colours[4] = disabled;
    style.shadow = shadow;
}

HPEN SkinPainter::GetPen(COLORREF colour)
{
    // Pens are cached by colour with a linear search and kept until the painter is destroyed; a
    // new pen the cache cannot hold is deleted and null returned.
    for (const PenEntry& entry : m_pens)
        if (entry.colour == colour)
            return entry.pen;
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    if (pen && !m_pens.Append(PenEntry {pen, colour})) {
        DeleteObject(pen);
        return nullptr;
    }
    return pen;
}

void SkinPainter::FillRect(HDC dc, const RECT& rect, COLORREF colour) const
{
    if (!dc)
        return;
    const COLORREF old = SetBkColor(dc, colour);
    // An opaque ExtTextOutA with no characters fills the rectangle with the background colour,
    // which is then put back.
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, "", 0, nullptr);
    SetBkColor(dc, old);
}

void SkinPainter::DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour)
{
    if (!dc)
        return;
    HGDIOBJ old = SelectObject(dc, GetPen(colour));
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    if (old)
        SelectObject(dc, old);
}

void SkinPainter::DrawBevel(HDC dc, int left, int top, int right, int bottom, COLORREF a, COLORREF b, int e)
{
    if (!dc)
        return;
    // Pen a draws the left and top edges, pen b the right and bottom ones; e moves the right and
    // bottom edges out by e pixels.
    HGDIOBJ old = SelectObject(dc, GetPen(a));
    MoveToEx(dc, left, bottom + e, nullptr);
    LineTo(dc, left, top);
    LineTo(dc, right + e, top);
    SelectObject(dc, GetPen(b));
    LineTo(dc, right + e, bottom + e);
    LineTo(dc, left, bottom + e);
    if (old)
        SelectObject(dc, old);
}

void SkinPainter::DrawBevelInset(HDC dc, RECT& rect, COLORREF a, COLORREF b, int e)
{
    DrawBevel(dc, rect.left, rect.top, rect.right, rect.bottom, a, b, e);
    // After the bevel the rectangle shrinks by one pixel on each side, leaving the inside for the
    // caller.
    rect = RECT {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
}

int SkinPainter::DrawTextLine(
    HDC dc, const char* text, const RECT& rect, HFONT font, COLORREF colour, int flags)
{
    if (!dc || !text || !text[0])
        return 0;
    TextState state(dc, font, colour);
    SIZE size {0, 0};
    // Measured after TextState has selected the font, so the width is in the drawing font.
    GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size);
    RECT area = rect;
    // Text that fits, or that asks for an ellipsis, is drawn on one vertically centred line with
    // DT_WORDBREAK toggled by the XOR; otherwise it is word-wrapped with no other flags. The
    // returned width is the full measured one.
    if (size.cx < RectWidth(rect) || (flags & DT_END_ELLIPSIS))
        DrawTextA(dc, text, -1, &area, UINT((flags ^ DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER));
    else
        DrawTextA(dc, text, -1, &area, DT_WORDBREAK);
    return size.cx;
}

SIZE SkinPainter::MeasureText(HDC dc, const char* text, HFONT font) const
{
    SIZE size {0, 0};
    if (!dc || !text)
        return size;
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size);
    if (old)
        SelectObject(dc, old);
    return size;
}

SIZE SkinPainter::MeasureWidgetText(const Widget* widget, HDC dc, const char* text) const
{
    if (!text)
        text = widget->text;
    if (!text)
        return SIZE {0, 0};
    const StyleRecord& style = GetStyle(widget->styleIndex);
    SIZE size = MeasureText(dc, text, GetFont(style.font));
    // A pressed widget (state above WidgetHot) gets one extra pixel each way for its shifted text,
    // plus the size of the shadow offset.
    const int pressed = widget->state > WidgetHot ? 1 : 0;
    size.cx += pressed + std::abs(style.shadowDx);
    size.cy += pressed + std::abs(style.shadowDy);
    return size;
}

int SkinPainter::DrawWidgetText(
    const Widget* widget, HDC dc, int left, int top, int right, int bottom, int xOffset, int textOffset)
{
    if (!widget->text)
        return 0;
    const StyleRecord& style = GetStyle(widget->styleIndex);
    HFONT font = GetFont(style.font);
    const int state = widget->state >= 0 && widget->state <= 4 ? widget->state : 0;
    const COLORREF colour = style.colours[state];
    const int length = int(std::strlen(widget->text));
    // textOffset skips that many leading characters, at most the whole text.
    const char* text = widget->text + (textOffset > 0 ? std::min(textOffset, length) : 0);
    left += xOffset;
    int dx = style.shadowDx, dy = style.shadowDy;
    // The shadow is drawn first at the offset and the text over it in a rectangle shrunk by the
    // offset; pressed widgets flip the offset. With dx = 1 the shadow starts at left + 1 normally
    // and left − 1 when pressed, while the text's right edge moves from right − 1 to right + 1.
    if (dx || dy) {
        if (state > WidgetHot) {
            dx = -dx;
            dy = -dy;
        }
        DrawTextLine(dc, text, RECT {left + dx, top + dy, right, bottom}, font, style.shadow, style.flags);
        return DrawTextLine(dc, text, RECT {left, top, right - dx, bottom - dy}, font, colour, style.flags);
    }
    // Without a shadow, a pressed widget's text moves one pixel right and down.
    if (state > WidgetHot)
        return DrawTextLine(
            dc, text, RECT {left + 1, top + 1, right + 1, bottom + 1}, font, colour, style.flags);
    return DrawTextLine(dc, text, RECT {left, top, right, bottom}, font, colour, style.flags);
}

int SkinPainter::DrawSkinPart(
    int typeCode, HDC dc, int left, int top, int right, int bottom, int state, int flag)
{
    // down lowers the check mark and radio dot by one pixel while pressed.
    const int down = state > WidgetHot ? 1 : 0;
    // Returns the horizontal room a glyph part takes; parts stretched over their rectangle return
    // 0.
    switch (typeCode) {
    case PartButton:
        button.DrawStretched(dc, left, top, right, bottom, state);
        return 0;
    case PartCheckBox: {
        const int x = left + checkBoxOffsetX, y = top + checkBoxOffsetY;
        checkBox.DrawFrame(dc, x, y, state);
        // The check mark is aligned with the box's right edge.
        if (flag)
            check.DrawFrame(dc, x + checkBox.Width() - check.Width(), y + down, 0);
        return checkBox.Width() + checkBoxOffsetX;
    }
    case PartRadio: {
        const int x = left + radioOffsetX, y = top + radioOffsetY;
        radioBox.DrawFrame(dc, x, y, state);
        if (flag)
            radioDot.DrawFrame(dc, x + (radioBox.Width() - radioDot.Width()) / 2,
                y + (radioBox.FrameHeight() - radioDot.FrameHeight()) / 2 + down, 0);
        return radioBox.Width();
    }
    case PartSliderTrack: {
        const int height = sliderTrack.FrameHeight();
        // The track is centred vertically in the rectangle, then moved by sliderTrackOffset.
        const int y = top + (bottom - top - height) / 2 + sliderTrackOffset;
        sliderTrack.DrawStretched(dc, left, y, right, y + height, state);
        return 0;
    }
    case PartSliderThumb:
        sliderThumb.DrawFrame(dc, left, top, state);
        return 0;
    case PartScrollUp:
        scrollUp.DrawFrame(dc, left, top, state);
        return 0;
    case PartScrollDown:
        scrollDown.DrawFrame(dc, left, top, state);
        return 0;
    case PartScrollTrack:
        scrollTrack.DrawStretched(dc, left, top, right, bottom, 0);
        return 0;
    case PartScrollThumb:
        scrollThumb.DrawStretched(dc, left, top, right, bottom, state);
        return 0;
    case PartCombo: {
        // The combo glyph sits at the right edge, centred vertically, then moved by the combo
        // offsets.
        const int x = right - combo.Width() + comboOffsetX;
        const int y = top + comboOffsetY + (bottom - top - combo.FrameHeight()) / 2;
        combo.DrawFrame(dc, x, y, state);
        return combo.Width();
    }
    default:
        return 0;
    }
}
