/*
 * Holds NUL-terminated UTF-16 text in a calloc'd buffer that grows, usually by doubling, up to
 * 0xFFFF units, and marks the text dirty on each change. Analyse rebuilds three arrays of length +
 * 1 entries: white-space flags and word-start flags from a character classification that needs no
 * font, and caret x positions summed from per-code-point advances measured in the DC's selected
 * font or by a supplied AdvanceSource. CPtoX and XtoCP reanalyse through EnsureAnalysed when the
 * text changed or the DC's font differs from the one last measured. The word jumps reanalyse only
 * when the text changed, as they use no widths.
 */
#include "ui/toolkit/ScriptTextBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {

enum class CharClass { WhiteSpace, Word, Punctuation, Ideograph, Trail };

bool IsHighSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool IsWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
        || c == 0x3000;
}

// Order matters: low surrogates become Trail first, so the second half of a pair never starts a
// word, and white space is tested before the ASCII split. Anything not listed counts as Word.
CharClass Classify(char32_t c)
{
    if (IsLowSurrogate(c))
        return CharClass::Trail;
    if (IsWhiteSpace(c))
        return CharClass::WhiteSpace;
    if (c < 0x80) {
        const bool alnum
            = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        return alnum ? CharClass::Word : CharClass::Punctuation;
    }
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF)
        || (c >= 0xF900 && c <= 0xFAFF))
        return CharClass::Ideograph;
    if ((c >= 0xA1 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2010 && c <= 0x2027)
        || (c >= 0x2030 && c <= 0x205E) || (c >= 0x3001 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF0F)
        || (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65))
        return CharClass::Punctuation;
    return CharClass::Word;
}

// The width of one code point through GetTextExtentPoint32A (the narrow encoding is UTF-8).
int GdiAdvance(HDC dc, char32_t c)
{
    char utf8[4];
    int n;
    if (c < 0x80) {
        utf8[0] = char(c);
        n = 1;
    } else if (c < 0x800) {
        utf8[0] = char(0xC0 | (c >> 6));
        utf8[1] = char(0x80 | (c & 0x3F));
        n = 2;
    } else if (c < 0x10000) {
        utf8[0] = char(0xE0 | (c >> 12));
        utf8[1] = char(0x80 | ((c >> 6) & 0x3F));
        utf8[2] = char(0x80 | (c & 0x3F));
        n = 3;
    } else {
        utf8[0] = char(0xF0 | (c >> 18));
        utf8[1] = char(0x80 | ((c >> 12) & 0x3F));
        utf8[2] = char(0x80 | ((c >> 6) & 0x3F));
        utf8[3] = char(0x80 | (c & 0x3F));
        n = 4;
    }
    SIZE size {0, 0};
    return GetTextExtentPoint32A(dc, utf8, n, &size) ? int(size.cx) : -1;
}

// The font selected into dc now.
HFONT CurrentFont(HDC dc)
{
    // Selecting the stock font returns the font selected before, which is put straight back, so
    // the DC ends unchanged and that earlier font is returned.
    HGDIOBJ current = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    if (current)
        SelectObject(dc, current);
    return static_cast<HFONT>(current);
}

} // namespace

ScriptTextBuffer::ScriptTextBuffer(int initialSize)
{
    if (initialSize > 0)
        SetBufferSize(initialSize);
}

ScriptTextBuffer::~ScriptTextBuffer()
{
    std::free(m_text);
}

void ScriptTextBuffer::SetAdvanceSource(AdvanceSource source)
{
    m_advance = std::move(source);
    m_dirty = true;
}

bool ScriptTextBuffer::SetBufferSize(int n)
{
    if (m_capacity >= kMaxCapacity)
        return false;
    // From empty with n = -1 the doubled 0 becomes 256; from 256 with n = 100 it becomes 512; with
    // n = 600 it becomes 1200. A result past 0xFFFF is cut to 0xFFFF, after which the next call
    // fails.
    int capacity = 2 * m_capacity;
    if (n != -1 && n >= capacity)
        capacity = 2 * n;
    else if (m_capacity == 0)
        capacity = 256;
    capacity = std::min(std::max(capacity, 1), int(kMaxCapacity));
    auto* grown = static_cast<WCHAR*>(std::calloc(size_t(capacity), sizeof(WCHAR)));
    if (!grown)
        return false;
    // The copy includes the terminating NUL, and calloc leaves every unused unit 0.
    if (m_text)
        std::memcpy(grown, m_text, size_t(m_length + 1) * sizeof(WCHAR));
    std::free(m_text);
    m_text = grown;
    m_capacity = capacity;
    return true;
}

bool ScriptTextBuffer::GrowFor(int length)
{
    // Capacity counts the NUL, so length characters need length + 1 units; a failed doubling
    // (already at 0xFFFF, or no memory) ends the loop with false.
    while (m_capacity < length + 1)
        if (!SetBufferSize(-1))
            return false;
    return true;
}

bool ScriptTextBuffer::SetText(const WCHAR* text)
{
    int length = 0;
    if (text)
        while (length < kMaxCapacity && text[length])
            ++length;
    // The scan stops at kMaxCapacity units, so an overlong text is refused here; a null text sets
    // the empty string.
    if (length >= kMaxCapacity - 1 || !GrowFor(length))
        return false;
    if (length)
        std::memcpy(m_text, text, size_t(length) * sizeof(WCHAR));
    m_text[length] = 0;
    m_length = length;
    m_dirty = true;
    return true;
}

bool ScriptTextBuffer::InsertChar(int index, WCHAR c)
{
    if (index < 0 || index > m_length || m_length >= kMaxCapacity - 1 || !GrowFor(m_length + 1))
        return false;
    // Moving length - index + 1 units carries the terminating NUL along with the tail.
    std::memmove(m_text + index + 1, m_text + index, size_t(m_length - index + 1) * sizeof(WCHAR));
    m_text[index] = c;
    ++m_length;
    m_dirty = true;
    return true;
}

bool ScriptTextBuffer::InsertString(int index, const WCHAR* text, int n)
{
    if (!text || index < 0 || index > m_length)
        return false;
    if (n == -1) {
        n = 0;
        while (n < kMaxCapacity && text[n])
            ++n;
    }
    // The result and its NUL must fit under 0xFFFF; n = 0 passes, changes no text and still marks
    // it dirty.
    if (n < 0 || m_length + n >= kMaxCapacity || !GrowFor(m_length + n))
        return false;
    std::memmove(m_text + index + n, m_text + index, size_t(m_length - index + 1) * sizeof(WCHAR));
    std::memcpy(m_text + index, text, size_t(n) * sizeof(WCHAR));
    m_length += n;
    m_dirty = true;
    return true;
}

bool ScriptTextBuffer::RemoveChar(int index)
{
    if (m_length == 0 || index < 0 || index >= m_length)
        return false;
    RemoveRange(index, 1);
    return true;
}

void ScriptTextBuffer::RemoveRange(int index, int count)
{
    // Out-of-range values are clamped, not refused: RemoveRange(-3, 5) on "abcdef" becomes index
    // 0, count 5, leaving "f".
    index = std::max(0, std::min(index, m_length));
    count = std::max(0, std::min(count, m_length - index));
    if (!count)
        return;
    std::memmove(
        m_text + index, m_text + index + count, size_t(m_length - index - count + 1) * sizeof(WCHAR));
    m_length -= count;
    m_dirty = true;
}

WCHAR* ScriptTextBuffer::CharAt(int index)
{
    if (!m_text || index < 0 || index > m_length)
        return nullptr;
    // The caller may write through the pointer, so measurements are marked stale beforehand; index
    // length gives the NUL slot.
    m_dirty = true;
    return m_text + index;
}

bool ScriptTextBuffer::Analyse(HDC dc)
{
    const int length = m_length;
    // Word attributes need no font: one per character and one for the terminating NUL.
    m_whiteSpace.assign(size_t(length) + 1, 0);
    m_wordStop.assign(size_t(length) + 1, 0);
    CharClass previous = CharClass::WhiteSpace;
    for (int i = 0; i < length; ++i) {
        const CharClass cls = Classify(m_text[i]);
        m_whiteSpace[size_t(i)] = cls == CharClass::WhiteSpace;
        // For "ab, c" words start at 0 (a), 2 (the comma) and 4 (c): b continues its Word run, and
        // c differs from the WhiteSpace class before it. Each ideograph starts a word even right
        // after another.
        m_wordStop[size_t(i)] = cls != CharClass::WhiteSpace && cls != CharClass::Trail
            && (i == 0 || cls != previous || cls == CharClass::Ideograph);
        if (cls != CharClass::Trail)
            previous = cls;
    }
    // The end of the text always counts as a word start, so a jump forward always has a place to
    // land.
    m_wordStop[size_t(length)] = 1;

    m_caretX.assign(size_t(length) + 1, 0);
    m_analysedFont = dc ? CurrentFont(dc) : nullptr;
    // The word attributes above are built even when this returns false; without a DC, or with
    // neither an advance source nor a selected font, no widths are measured and the text stays
    // dirty.
    if (!dc || (!m_advance && !m_analysedFont))
        return false;
    // Widths are cached per code point for this pass only, so a repeated character is measured
    // once.
    std::unordered_map<char32_t, int> widths;
    int x = 0;
    for (int i = 0; i < length; ++i) {
        char32_t c = m_text[i];
        const bool pair = IsHighSurrogate(c) && i + 1 < length && IsLowSurrogate(m_text[i + 1]);
        // The pair D83D DE00 combines to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (pair)
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(m_text[i + 1]) - 0xDC00);
        auto found = widths.find(c);
        int advance;
        if (found != widths.end()) {
            advance = found->second;
        } else {
            advance = m_advance ? m_advance(dc, c) : GdiAdvance(dc, c);
            // A negative width ends the whole pass with m_dirty still set, so the next call
            // measures again.
            if (advance < 0)
                return false;
            widths.emplace(c, advance);
        }
        m_caretX[size_t(i)] = x;
        if (pair) {
            // The caret between the two halves of a pair stands at the pair's start.
            m_caretX[size_t(i) + 1] = x;
            ++i;
        }
        x += advance;
    }
    // For "AB" with widths 7 and 8 the caret positions are {0, 7, 15}.
    m_caretX[size_t(length)] = x;
    m_dirty = false;
    return true;
}

bool ScriptTextBuffer::EnsureAnalysed(HDC dc)
{
    // Reanalyses when the text changed, when there is no DC, or when the DC now holds another font
    // than the one last measured.
    if (!m_dirty && dc && CurrentFont(dc) == m_analysedFont)
        return true;
    return Analyse(dc);
}

bool ScriptTextBuffer::CPtoX(HDC dc, int cp, bool trailing, int* x)
{
    if (!EnsureAnalysed(dc))
        return false;
    cp = std::max(0, std::min(cp, m_length));
    int edge = cp;
    // The trailing edge is the start of the next character; for a surrogate pair it skips both
    // halves.
    if (trailing && cp < m_length) {
        edge = cp + 1;
        if (IsHighSurrogate(m_text[cp]) && edge < m_length && IsLowSurrogate(m_text[edge]))
            ++edge;
    }
    *x = m_caretX[size_t(edge)];
    return true;
}

bool ScriptTextBuffer::XtoCP(HDC dc, int x, int* cp, bool* trailing)
{
    if (!EnsureAnalysed(dc))
        return false;
    if (x < 0 || m_length == 0) {
        *cp = 0;
        *trailing = false;
        return true;
    }
    if (x >= m_caretX[size_t(m_length)]) {
        *cp = m_length;
        *trailing = true;
        return true;
    }
    // upper_bound finds the first caret x beyond x, so the one before it belongs to the character
    // containing x. With {0, 7, 15}, x = 10 gives character 1, and 2 × (10 − 7) = 6 is under 15 −
    // 7 = 8, so leading; x = 12 gives 10 ≥ 8, so trailing.
    int i
        = int(std::upper_bound(m_caretX.begin(), m_caretX.begin() + m_length + 1, x) - m_caretX.begin()) - 1;
    // A hit on the low half of a pair moves back to the pair's start, and next then skips both
    // halves, so the pair is one character for the trailing test.
    if (i > 0 && IsLowSurrogate(m_text[i]) && IsHighSurrogate(m_text[i - 1]))
        --i;
    int next = i + 1;
    if (IsHighSurrogate(m_text[i]) && next < m_length && IsLowSurrogate(m_text[next]))
        ++next;
    *cp = i;
    *trailing = 2 * (x - m_caretX[size_t(i)]) >= m_caretX[size_t(next)] - m_caretX[size_t(i)];
    return true;
}

bool ScriptTextBuffer::PriorWordStart(HDC dc, int cp, int* out)
{
    // Only word attributes are read, so a font change does not matter; Analyse's result is ignored
    // because those attributes are built before it can fail.
    if (m_dirty || m_wordStop.size() != size_t(m_length) + 1)
        Analyse(dc);
    const int count = m_length + 1;
    // A stop is a word start or the first non-white character after white space; index 0 is never
    // tested because 0 is the fallback.
    for (int i = std::min(cp - 1, count - 1); i >= 1; --i)
        if (m_wordStop[size_t(i)] || (!m_whiteSpace[size_t(i)] && m_whiteSpace[size_t(i) - 1])) {
            *out = i;
            return true;
        }
    *out = 0;
    return true;
}

bool ScriptTextBuffer::NextWordStart(HDC dc, int cp, int* out)
{
    if (m_dirty || m_wordStop.size() != size_t(m_length) + 1)
        Analyse(dc);
    const int count = m_length + 1;
    // Scans from cp + 1 to the last character: a word start returns its own index, a white-space
    // character followed by non-white returns the index after it.
    for (int i = std::min(cp + 1, count); i < count - 1; ++i) {
        if (m_wordStop[size_t(i)]) {
            *out = i;
            return true;
        }
        if (m_whiteSpace[size_t(i)] && !m_whiteSpace[size_t(i) + 1]) {
            *out = i + 1;
            return true;
        }
    }
    *out = count - 1;
    return true;
}
