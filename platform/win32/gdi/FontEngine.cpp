/*
 * Turns a LOGFONTA into a fontconfig request and caches three kinds of result under string keys.
 * Choose builds a FaceChoice from the face name or the pitch and family bits, the weight, italic
 * and charset, and asks fontconfig once per distinct choice for a file and index. Realise shares
 * one FontFace among logical fonts with the same choice and height. Fallbacks keeps fontconfig's
 * ranked list of other files with a copy of each one's character set, which Finish releases at
 * exit. Callers hold the text lock around every member.
 */
#include "platform/win32/gdi/FontEngine.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace platform::gdi {

namespace {

std::string FaceNameOf(const LOGFONTA& logFont)
{
    // lfFaceName need not be NUL-terminated when the name fills all LF_FACESIZE bytes, so the
    // length is bounded.
    const size_t length = strnlen(logFont.lfFaceName, LF_FACESIZE);
    return std::string(logFont.lfFaceName, length);
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The families that stand in for faces programs ask for by name.
std::string FamilyFor(const LOGFONTA& logFont)
{
    const std::string face = FaceNameOf(logFont);
    const std::string lower = Lower(face);
    // Only the comparison ignores case; any other named face is passed on with its case as given.
    if (lower == "arial")
        return "Liberation Sans"; // the same metrics
    if (!face.empty())
        return face;
    // Reached only for an unnamed face: the low two bits hold the pitch and the high nibble the
    // family, so FIXED_PITCH with FF_DONTCARE still asks for monospace.
    if ((logFont.lfPitchAndFamily & 0x3) == FIXED_PITCH || (logFont.lfPitchAndFamily & 0xF0) == FF_MODERN)
        return "monospace";
    if ((logFont.lfPitchAndFamily & 0xF0) == FF_ROMAN)
        return "serif";
    return "sans-serif";
}

std::string LanguageFor(BYTE charSet)
{
    // Every other charset gives an empty language, and PatternFor then leaves FC_LANG out of the
    // request.
    switch (charSet) {
    case SHIFTJIS_CHARSET:
        return "ja";
    case HANGUL_CHARSET:
        return "ko";
    case GB2312_CHARSET:
        return "zh-cn";
    case CHINESEBIG5_CHARSET:
        return "zh-tw";
    default:
        return std::string();
    }
}

// The caller owns the returned pattern and destroys it. The GDI weight is on the OpenType 1-1000
// scale and is converted to fontconfig's own scale; the config and default substitutions run in
// that order, after all properties are set, as matching expects.
FcPattern* PatternFor(const FaceChoice& choice, FcConfig* config)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(choice.family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(choice.weight));
    FcPatternAddInteger(pattern, FC_SLANT, choice.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (!choice.language.empty())
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(choice.language.c_str()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

std::string ChoiceKey(const FaceChoice& choice)
{
    // The key covers only the request, not the file and index it resolves to; Choose lowercases
    // it, so "Tahoma" and "TAHOMA" share one entry.
    return choice.family + '|' + std::to_string(choice.weight) + '|' + (choice.italic ? "i" : "r") + '|'
        + choice.language;
}

} // namespace

FontEngine& FontEngine::Instance()
{
    // Allocated and never deleted, so it stays usable from static constructors and from the atexit
    // handler.
    static FontEngine* engine = new FontEngine;
    return *engine;
}

std::recursive_mutex& FontEngine::Mutex()
{
    static std::recursive_mutex* mutex = new std::recursive_mutex;
    return *mutex;
}

namespace {
std::atomic<bool> g_fontconfigShared {false};
} // namespace

void FontEngine::ShareFontconfig()
{
    g_fontconfigShared = true;
}

FontEngine::FontEngine()
{
    // On failure the library stays null; OpenSlot then opens nothing and faces keep built-in
    // metrics.
    if (FT_Init_FreeType(&m_library) != 0)
        m_library = nullptr;
    m_config = FcInitLoadConfigAndFonts();
    if (m_config)
        std::atexit([] { Instance().Finish(); });
}

void FontEngine::Finish()
{
    TextLock lock(Mutex());
    // The fallback vectors stay in the map with null charsets, so any FontFace still pointing at
    // one sees entries it skips instead of freed memory.
    for (auto& entry : m_fallbacks)
        for (FallbackFont& font : entry.second)
            if (font.charset) {
                FcCharSetDestroy(font.charset);
                font.charset = nullptr;
            }
    if (m_config) {
        FcConfigDestroy(m_config);
        m_config = nullptr;
        if (!g_fontconfigShared)
            FcFini();
    }
}

FaceChoice FontEngine::Choose(const LOGFONTA& logFont)
{
    FaceChoice choice;
    choice.family = FamilyFor(logFont);
    // Zero or negative weights become FW_NORMAL and values above 1000 are capped; lfWeight 700
    // stays 700.
    choice.weight = logFont.lfWeight <= 0 ? FW_NORMAL : std::min<int>(logFont.lfWeight, 1000);
    choice.italic = logFont.lfItalic != 0;
    choice.language = LanguageFor(logFont.lfCharSet);
    const std::string key = Lower(ChoiceKey(choice));
    if (auto found = m_choices.find(key); found != m_choices.end())
        return found->second;
    if (m_config && m_library) {
        FcPattern* pattern = PatternFor(choice, m_config);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(m_config, pattern, &result);
        if (match) {
            FcChar8* file = nullptr;
            int index = 0;
            // The file string belongs to the match, so it is copied into the choice before the
            // match is destroyed below.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
                choice.file = reinterpret_cast<const char*>(file);
                if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
                    choice.index = index;
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    // A choice is cached even when nothing matched, so a machine without fonts consults fontconfig
    // only once per key.
    m_choices.emplace(key, choice);
    return choice;
}

std::shared_ptr<FontFace> FontEngine::Realise(const LOGFONTA& logFont)
{
    const FaceChoice choice = Choose(logFont);
    // The pixel height is part of the key because a FontFace is realised at one size; logical
    // fonts alike in file, index, height and request share one face.
    const std::string key = choice.file + '|' + std::to_string(choice.index) + '|'
        + std::to_string(logFont.lfHeight) + '|' + Lower(ChoiceKey(choice));
    // operator[] inserts an empty pointer on a miss, which is filled just below.
    auto& face = m_faces[key];
    if (!face)
        face = std::make_shared<FontFace>(choice, logFont);
    return face;
}

// The returned reference points into a std::map, whose elements stay put as other keys are added;
// FontFace keeps a pointer to it.
const std::vector<FallbackFont>& FontEngine::Fallbacks(const FaceChoice& choice)
{
    const std::string key = Lower(ChoiceKey(choice));
    auto found = m_fallbacks.find(key);
    if (found != m_fallbacks.end())
        return found->second;
    // The entry is made before any query, so without a config an empty list is cached and
    // returned.
    std::vector<FallbackFont>& list = m_fallbacks[key];
    if (!m_config)
        return list;
    FcPattern* pattern = PatternFor(choice, m_config);
    FcResult result = FcResultNoMatch;
    // With trimming on, fontconfig drops fonts whose coverage adds nothing to those ranked before
    // them.
    FcFontSet* set = FcFontSort(m_config, pattern, FcTrue, nullptr, &result);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            FcCharSet* charset = nullptr;
            int index = 0;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file)
                continue;
            if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch || !charset)
                continue;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            // FcCharSetCopy takes a reference of its own, so the charset outlives the font set
            // destroyed below; Finish releases it.
            list.push_back(FallbackFont {reinterpret_cast<const char*>(file), index, FcCharSetCopy(charset)});
        }
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(pattern);
    return list;
}

} // namespace platform::gdi
