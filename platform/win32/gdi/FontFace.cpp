/*
 * Realises a logical font at one pixel size on top of FreeType. The constructor opens the chosen
 * file as the primary slot, derives GDI-style cell metrics from its tables (or from built-in
 * defaults when nothing opens) and then sets the pixel size. GlyphFor caches one Glyph per code
 * point; on a miss SlotFor picks the primary face or the first fallback whose charset covers the
 * code point, opening fallback files lazily, and Render rasterises the glyph and cuts it to the
 * cell. OpenSlot resizes a face only once m_metrics.emPixels is set, so the primary is sized by
 * the constructor and only fallbacks are shrunk to fit.
 */
#include "platform/win32/gdi/FontFace.h"

#include "platform/win32/gdi/FontEngine.h"

#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

namespace platform::gdi {

namespace {

// The cell height of a font that asks for height 0.
constexpr int kDefaultCellHeight = 16;

bool IsControl(char32_t c)
{
    // C0 controls, DEL and the C1 range; GlyphFor leaves these as empty glyphs with zero advance.
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

} // namespace

// Owns one FT_Face and frees it on destruction; the flags ask Render for synthetic bold or slant
// where the file lacks that style.
struct FontFace::Slot {
    FT_Face face = nullptr;
    bool embolden = false;
    bool oblique = false;
    ~Slot()
    {
        if (face)
            FT_Done_Face(face);
    }
};

FontFace::FontFace(const FaceChoice& choice, const LOGFONTA& logFont) : m_logFont(logFont), m_choice(choice)
{
    // Font-unit defaults for when no file opens, so faces still measure.
    double upem = 2048, winAscent = 1854, winDescent = 434, lineGap = 67, hheaAscent = 1854,
           hheaDescent = 434, avgWidth = 0, bboxWidth = 2048, underlinePos = -217, underlineThick = 150;
    FT_Face face = nullptr;
    if (!choice.file.empty())
        m_primary = OpenSlot(choice.file, choice.index);
    if (m_primary)
        face = m_primary->face;
    if (face && face->units_per_EM > 0) {
        upem = face->units_per_EM;
        hheaAscent = face->ascender;
        // FreeType gives the descender as a negative value; it is kept positive here like the Win
        // descent.
        hheaDescent = -face->descender;
        winAscent = hheaAscent;
        winDescent = hheaDescent;
        // The gap is what FreeType's line height adds to ascent plus descent; an hhea table below
        // replaces it.
        lineGap = std::max(0, face->height - (face->ascender - face->descender));
        bboxWidth = double(face->bbox.xMax - face->bbox.xMin);
        underlinePos = face->underline_position;
        underlineThick = face->underline_thickness;
        // The Win ascent and descent replace the hhea values only when the OS/2 table is present,
        // its version is not 0xFFFF and the two sum above zero.
        if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
            os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            winAscent = os2->usWinAscent;
            winDescent = os2->usWinDescent;
            avgWidth = os2->xAvgCharWidth;
        }
        if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA)))
            lineGap = hhea->Line_Gap;
    }
    const double cellUnits = winAscent + winDescent;
    const int height = logFont.lfHeight;
    const int cell = height > 0 ? height : kDefaultCellHeight;
    // A negative lfHeight is the em size in pixels; a positive one (or 0, taken as 16) is the cell
    // height, scaled to an em by upem over the cell. With the defaults, 16 gives round(16 * 2048 /
    // 2288) = 14.
    int em = height < 0 ? -height : int(std::lround(cell * upem / cellUnits));
    em = std::clamp(em, 1, 4096);

    FontMetrics& m = m_metrics;
    m.emPixels = em;
    // For a cell height the ascent takes its share and the descent the rest, so the height equals
    // the cell exactly: 1854 * 16 / 2288 rounds to 13, leaving 3. For an em height both are scaled
    // separately: -14 gives 13 and 3.
    if (height >= 0) {
        m.ascent = int(std::lround(winAscent * cell / cellUnits));
        m.descent = cell - m.ascent;
    } else {
        m.ascent = int(std::lround(winAscent * em / upem));
        m.descent = int(std::lround(winDescent * em / upem));
    }
    m.height = m.ascent + m.descent;
    // The part of the cell above the em: a cell of 16 with an em of 14 gives 2.
    m.internalLeading = std::max(0, m.height - em);
    // Only the line gap beyond what the Win cell already adds over the hhea extent counts as
    // external leading; with the defaults 67 units at em 14 round to 0.
    const double extra = lineGap - (cellUnits - (hheaAscent + hheaDescent));
    m.externalLeading = std::max(0, int(std::lround(extra * em / upem)));
    m.maxCharWidth = std::max(1, int(std::lround(bboxWidth * em / upem)));
    // FreeType puts the underline below the baseline as a negative value; negated, it becomes rows
    // below the baseline, at least 1.
    m.underlinePosition = std::max(1, int(std::lround(-underlinePos * em / upem)));
    m.underlineThickness = std::max(1, int(std::lround(underlineThick * em / upem)));
    // The size is set only now that the em is known, and before the 'x' below is rendered at it.
    if (m_primary)
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(em));
    // Without an average width in the OS/2 table, the advance of 'x' is used; with no face that is
    // half the em.
    m.aveCharWidth = avgWidth > 0 ? int(std::lround(avgWidth * em / upem)) : GlyphFor(U'x').advance;
}

FontFace::~FontFace() = default;

std::unique_ptr<FontFace::Slot> FontFace::OpenSlot(const std::string& file, int index)
{
    FT_Library library = FontEngine::Instance().Library();
    if (!library)
        return nullptr;
    auto slot = std::make_unique<Slot>();
    // The slot's face is cleared on failure so its destructor frees nothing.
    if (FT_New_Face(library, file.c_str(), index, &slot->face) != 0) {
        slot->face = nullptr;
        return nullptr;
    }
    // Bold is synthesised from weight 600 up, and only for a file not already bold; italic
    // likewise only for a file not already italic.
    const bool wantBold = m_logFont.lfWeight >= 600;
    slot->embolden = wantBold && !(slot->face->style_flags & FT_STYLE_FLAG_BOLD);
    slot->oblique = m_logFont.lfItalic && !(slot->face->style_flags & FT_STYLE_FLAG_ITALIC);
    // Zero while the constructor opens the primary, so this runs for fallbacks only.
    if (m_metrics.emPixels > 0) {
        // A fallback face whose cell is taller than this font's is made smaller to fit its lines.
        int em = m_metrics.emPixels;
        FT_Face face = slot->face;
        const auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        const double cell = os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0
            ? double(os2->usWinAscent + os2->usWinDescent)
            : double(face->ascender - face->descender);
        if (face->units_per_EM > 0 && cell > 0)
            em = std::clamp(int(m_metrics.height * face->units_per_EM / cell), 1, em);
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(em));
    }
    return slot;
}

// Returns null only when there is no primary face. The primary is tried first, then fallbacks in
// fontconfig's rank, then the primary again with glyph index 0.
FontFace::Slot* FontFace::SlotFor(char32_t codePoint, unsigned* glyphIndex)
{
    *glyphIndex = 0;
    if (!m_primary)
        return nullptr;
    if ((*glyphIndex = FT_Get_Char_Index(m_primary->face, codePoint)) != 0)
        return m_primary.get();
    // The engine's list is fetched once per face; the pointer stays valid because the engine's map
    // is never emptied.
    if (!m_fallbacks)
        m_fallbacks = &FontEngine::Instance().Fallbacks(m_choice);
    for (size_t rank = 0; rank < m_fallbacks->size(); ++rank) {
        const FallbackFont& fallback = (*m_fallbacks)[rank];
        // The charset test keeps files that cannot hold the code point from being opened; after
        // Finish every charset is null and all are skipped.
        if (!fallback.charset || !FcCharSetHasChar(fallback.charset, codePoint))
            continue;
        // A failed open leaves the entry null, so it is tried again for the next code point this
        // fallback covers.
        auto& slot = m_fallbackSlots[rank];
        if (!slot)
            slot = OpenSlot(fallback.file, fallback.index);
        if (slot && (*glyphIndex = FT_Get_Char_Index(slot->face, codePoint)) != 0)
            return slot.get();
    }
    *glyphIndex = 0; // the primary face's missing-glyph box
    return m_primary.get();
}

void FontFace::Render(Slot* slot, unsigned glyphIndex, Glyph* glyph)
{
    FT_Face face = slot->face;
    // Embedded bitmaps are skipped so an outline is loaded, which the bold and oblique synthesis
    // below work on.
    const FT_Int32 flags = FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;
    // On a failed load or render the glyph keeps what it has: zero size, and zero advance if the
    // load failed.
    if (FT_Load_Glyph(face, glyphIndex, flags) != 0)
        return;
    if (slot->embolden)
        FT_GlyphSlot_Embolden(face->glyph);
    if (slot->oblique)
        FT_GlyphSlot_Oblique(face->glyph);
    // The advance is 26.6 fixed point rounded to whole pixels: 608 (9.5 px) gives (608 + 32) >> 6
    // = 10.
    glyph->advance = int((face->glyph->advance.x + 32) >> 6);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return;
    // Glyphs are cut to the cell, from the ascent above the baseline to the descent below it.
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // Rows above the ascent are dropped: an ascent of 13 and a bitmap top of 15 skip 2 and put the
    // top at 13.
    const int skip = std::max(0, face->glyph->bitmap_top - m_metrics.ascent);
    const int below = int(bitmap.rows) - face->glyph->bitmap_top;
    // Likewise below: 20 rows with a top of 15 reach 5 below the baseline; with a descent of 3, 2
    // are cut, leaving 20 - 2 - 2 = 16 rows.
    const int cut = std::max(0, below - m_metrics.descent);
    glyph->left = face->glyph->bitmap_left;
    glyph->top = face->glyph->bitmap_top - skip;
    glyph->width = int(bitmap.width);
    glyph->height = std::max(0, int(bitmap.rows) - skip - cut);
    glyph->coverage.assign(size_t(glyph->width) * size_t(glyph->height), 0);
    for (int y = 0; y < glyph->height; ++y) {
        const unsigned char* row = bitmap.buffer + ptrdiff_t(y + skip) * bitmap.pitch;
        uint8_t* out = glyph->coverage.data() + size_t(y) * size_t(glyph->width);
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            for (int x = 0; x < glyph->width; ++x)
                out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            // Other pixel modes leave the coverage at zero.
            std::copy(row, row + glyph->width, out);
        }
    }
}

const Glyph& FontFace::GlyphFor(char32_t codePoint)
{
    // ASCII goes through a flat pointer table; the pointers stay valid because unordered_map never
    // moves its elements on rehash.
    if (codePoint < 128 && m_ascii[codePoint])
        return *m_ascii[codePoint];
    auto found = m_glyphs.find(codePoint);
    if (found != m_glyphs.end())
        return found->second;
    // Every code point gets an entry, including controls and glyphs that fail to render, so each
    // is worked out only once.
    Glyph& glyph = m_glyphs[codePoint];
    if (!IsControl(codePoint)) {
        unsigned index = 0;
        if (Slot* slot = SlotFor(codePoint, &index))
            Render(slot, index, &glyph);
        else
            glyph.advance = std::max(1, m_metrics.emPixels / 2); // no font installed: measure only
    }
    if (codePoint < 128)
        m_ascii[codePoint] = &glyph;
    return glyph;
}

TEXTMETRICA FontFace::TextMetrics() const
{
    TEXTMETRICA tm {};
    tm.tmHeight = m_metrics.height;
    tm.tmAscent = m_metrics.ascent;
    tm.tmDescent = m_metrics.descent;
    tm.tmInternalLeading = m_metrics.internalLeading;
    tm.tmExternalLeading = m_metrics.externalLeading;
    tm.tmAveCharWidth = m_metrics.aveCharWidth;
    tm.tmMaxCharWidth = m_metrics.maxCharWidth;
    // The other fixed fields are the same for every face; the rest come from the metrics and the
    // logical font.
    tm.tmWeight = m_logFont.lfWeight <= 0 ? FW_NORMAL : m_logFont.lfWeight;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = m_logFont.lfItalic ? 1 : 0;
    // Low bits: 1 = variable pitch (the bit's name says the opposite), 2 = vector, 4 = TrueType.
    const bool fixed = (m_logFont.lfPitchAndFamily & 0x3) == FIXED_PITCH;
    // The family nibble is kept as asked; a variable-pitch request gets low bits 1|2|4 = 7, a
    // fixed-pitch one 6.
    tm.tmPitchAndFamily = BYTE((m_logFont.lfPitchAndFamily & 0xF0) | (fixed ? 0 : 1) | 2 | 4);
    tm.tmCharSet = m_logFont.lfCharSet;
    return tm;
}

} // namespace platform::gdi
