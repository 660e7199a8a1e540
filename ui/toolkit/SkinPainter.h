#pragma once
// The one painter of the GUI: fonts, a cache of pens, the table of text styles and the skin-part
// images. Controls never choose colours or fonts themselves: a widget names a style index and a
// type code, and the painter draws its text and its skin part into a device context.

#include "ui/toolkit/GrowableArray.h"
#include "ui/toolkit/SpriteStrip.h"

#include <windows.h>

#include <cstdint>

class ResourcePack;
class Widget;

// A text style: the font, one colour per widget state, the shadow and the DrawText flags.
struct StyleRecord {
    int32_t font = 0;
    COLORREF colours[5] = {0, 0, 0, 0, 0}; // by state: normal, hot, pressed, inactive, disabled/selected
    COLORREF shadow = 0;
    int32_t shadowDx = 0;
    int32_t shadowDy = 0;
    int32_t flags = DT_VCENTER;
};

class SkinPainter {
public:
    // The skin parts, by the widget type codes that draw them.
    enum TypeCode : int32_t {
        PartButton = 2,
        PartCheckBox = 4,
        PartRadio = 5,
        PartSliderTrack = 9,
        PartSliderThumb = 10,
        PartScrollUp = 12,
        PartScrollDown = 13,
        PartScrollTrack = 14,
        PartScrollThumb = 15,
        PartCombo = 19,
    };
    static constexpr int kOverlayFontCount = 6;
    static constexpr int kOverlayStyleCount = 8;

    SkinPainter();
    // Deletes every pen and font.
    ~SkinPainter();
    SkinPainter(const SkinPainter&) = delete;
    SkinPainter& operator=(const SkinPainter&) = delete;

    // The font table of the overlay GUI (heights 14, 14, 11, 15, 15 bold, 12) in the face given
    // (an empty or null face takes fallbackFace, "Arial" when that is empty too, with the default
    // charset; charset 0 means the default), then the eight styles of the overlay with colours 0.
    void MakeOverlayFontsAndStyles(int charset, const char* face, const char* fallbackFace);
    // The skin-part images of the "Icons" pack: each name is tried as it is, then with ".tga".
    // Answers how many of the ten images loaded.
    int LoadSkinParts(ResourcePack* icons);

    // Index of the new entry (|size| is stored); -1 when memory fails.
    int AddFont(HFONT font, int size);
    // Null beyond the table.
    HFONT GetFont(int index) const;
    int GetFontSize(int index) const;
    void AddStyle(const StyleRecord& record);
    // The record, or the default style beyond the table.
    const StyleRecord& GetStyle(int index) const;
    int StyleCount() const { return m_styles.Count(); }
    // The five state colours and the shadow colour; an index beyond the table changes the default.
    void SetStyleColours(int index, COLORREF normal, COLORREF hot, COLORREF pressed, COLORREF inactive,
        COLORREF disabled, COLORREF shadow);
    // A solid pen of width 1, made once per colour.
    HPEN GetPen(COLORREF colour);
    int PenCount() const { return m_pens.Count(); }

    void FillRect(HDC dc, const RECT& rect, COLORREF colour) const;
    void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour);
    // Light A on the left and top, B on the right and bottom; e = -1 keeps the lines inside.
    void DrawBevel(HDC dc, int left, int top, int right, int bottom, COLORREF a, COLORREF b, int e);
    // DrawBevel, then rect shrinks by one pixel on every side.
    void DrawBevelInset(HDC dc, RECT& rect, COLORREF a, COLORREF b, int e);
    // One line (vertically centred, ellipsis when asked) when it fits or DT_END_ELLIPSIS is set,
    // else wrapped from the top left. Answers the text's width; nothing for a null DC or text.
    int DrawTextLine(HDC dc, const char* text, const RECT& rect, HFONT font, COLORREF colour, int flags);
    SIZE MeasureText(HDC dc, const char* text, HFONT font) const;
    // The widget's text (or text) in its style, with the room its shadow and press shift take.
    SIZE MeasureWidgetText(const Widget* widget, HDC dc, const char* text) const;
    // The widget's text from textOffset on, in its style and state colour, with the style's shadow;
    // answers the width of the main text.
    int DrawWidgetText(
        const Widget* widget, HDC dc, int left, int top, int right, int bottom, int xOffset, int textOffset);
    // The skin part of a type code; answers a width for the check box, radio and combo parts.
    int DrawSkinPart(int typeCode, HDC dc, int left, int top, int right, int bottom, int state, int flag);

    // The twelve skin parts.
    SpriteStrip check;
    SpriteStrip checkBox;
    SpriteStrip radioDot;
    SpriteStrip radioBox;
    SpriteStrip button;
    SpriteStrip sliderTrack;
    SpriteStrip sliderThumb;
    SpriteStrip scrollUp;
    SpriteStrip scrollDown;
    SpriteStrip scrollTrack;
    SpriteStrip scrollThumb;
    SpriteStrip combo;

    int32_t sliderTrackOffset = 0;
    int32_t comboOffsetX = -1;
    int32_t comboOffsetY = 1;
    int32_t checkBoxOffsetX = 0;
    int32_t checkBoxOffsetY = 0;
    int32_t radioOffsetX = 0;
    int32_t radioOffsetY = 0;

private:
    struct PenEntry {
        HPEN pen;
        COLORREF colour;
    };
    struct FontEntry {
        HFONT font;
        int32_t size;
    };

    GrowableArray<PenEntry> m_pens;
    GrowableArray<FontEntry> m_fonts;
    GrowableArray<StyleRecord> m_styles;
    StyleRecord m_defaultStyle;
};

// The program's skin painter.
extern SkinPainter g_SkinPainter;
