#pragma once
// A font realised at one pixel size: its metrics as GDI reports them, and its glyphs, rendered
// anti-aliased by FreeType and kept. Code points the face lacks come from the faces fontconfig ranks next
// (so Japanese text in a Latin face still shows). Use only with the text lock held.

#include <wingdi.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::gdi {

struct Glyph {
    int advance = 0; // pixels the pen moves
    int left = 0; // coverage origin relative to the pen
    int top = 0; // rows of coverage above the baseline
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage; // width x height, 0-255
};

struct FontMetrics {
    int emPixels = 0;
    int ascent = 0;
    int descent = 0;
    int height = 0; // ascent + descent: the cell and line height
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int underlinePosition = 0; // rows below the baseline
    int underlineThickness = 1;
};

struct FallbackFont;

// What fontconfig chose for a logical font.
struct FaceChoice {
    std::string file; // empty when no font is installed
    int index = 0;
    std::string family; // the pattern fontconfig ranked the fallbacks for
    int weight = FW_NORMAL;
    bool italic = false;
    std::string language;
};

class FontFace {
public:
    FontFace(const FaceChoice& choice, const LOGFONTA& logFont);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const FontMetrics& Metrics() const { return m_metrics; }
    const Glyph& GlyphFor(char32_t codePoint);
    TEXTMETRICA TextMetrics() const;

private:
    struct Slot; // one FreeType face at this size
    std::unique_ptr<Slot> OpenSlot(const std::string& file, int index);
    Slot* SlotFor(char32_t codePoint, unsigned* glyphIndex);
    void Render(Slot* slot, unsigned glyphIndex, Glyph* glyph);

    LOGFONTA m_logFont;
    FaceChoice m_choice;
    FontMetrics m_metrics;
    std::unique_ptr<Slot> m_primary;
    const std::vector<FallbackFont>* m_fallbacks = nullptr; // ranked by fontconfig, on first need
    std::unordered_map<size_t, std::unique_ptr<Slot>> m_fallbackSlots; // by rank, opened on need
    const Glyph* m_ascii[128] = {};
    std::unordered_map<char32_t, Glyph> m_glyphs;
};

} // namespace platform::gdi
