/*
 * Lays narrow text out into lines for DrawText-style drawing. LayoutText decodes UTF-8 into code
 * points, splits the text at line endings into paragraphs, strips '&' prefixes, breaks each
 * paragraph to the rectangle's width, cuts lines with an ellipsis if asked, and then gives every
 * line its x and y. Every width is a sum of the advances from face.GlyphFor. Lines break after
 * spaces, or between characters when either one falls in the wide ranges and the punctuation rules
 * allow it. DecodeUtf8, NarrowLength and TextWidth are also used by the text output calls.
 */
#include "platform/win32/gdi/TextLayout.h"

#include <wingdi.h>

#include <algorithm>
#include <cstring>

namespace platform::gdi {

namespace {

bool IsContinuation(unsigned char c)
{
    // A UTF-8 continuation byte has the form 10xxxxxx.
    return (c & 0xC0) == 0x80;
}

bool IsWide(char32_t c)
{
    // A line may break between two characters when either one lies in these ranges, as well as at
    // spaces.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

// Characters a line may not start with, and characters it may not end with.
bool ClosesPhrase(char32_t c)
{
    // The list is built once. find scans it from the start each time it is called.
    static const std::u32string closing
        = U".,:;!?)]}、。，．・：；？！ー）］｝」』】〕〉》’”…‥ゝゞ々ぁぃぅぇぉっゃゅょァィゥェォッャュョ";
    return closing.find(c) != std::u32string::npos;
}
bool OpensPhrase(char32_t c)
{
    static const std::u32string opening = U"([{（［｛「『【〔〈《‘“";
    return opening.find(c) != std::u32string::npos;
}

// May a line break between a and b (neither a space)?
bool CanBreakBetween(char32_t a, char32_t b)
{
    if (!IsWide(a) && !IsWide(b))
        return false;
    // A break is refused before a closing mark or after an opening one. For example, there is no
    // break before 。 even after a wide character.
    return !ClosesPhrase(b) && !OpensPhrase(a);
}

struct Paragraph {
    std::u32string text;
    // -1 means no character is underlined. Otherwise it is an index into the stripped text.
    int underline = -1;
};

// Removes the '&' prefixes: "&&" shows one '&', "&x" shows x underlined.
Paragraph StripPrefixes(const std::u32string& text, bool keep)
{
    Paragraph p;
    // DT_NOPREFIX keeps the text exactly as given, with no underline.
    if (keep) {
        p.text = text;
        return p;
    }
    p.text.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != U'&') {
            p.text.push_back(text[i]);
            continue;
        }
        // A lone '&' at the end is dropped.
        if (i + 1 >= text.size())
            break;
        // Only the first prefixed character is underlined. "&File" becomes "File" with underline
        // 0, and "A&&B" becomes "A&B" with none.
        if (text[i + 1] != U'&' && p.underline < 0)
            p.underline = int(p.text.size());
        p.text.push_back(text[++i]);
    }
    return p;
}

void AddLine(std::vector<TextLine>& lines, const Paragraph& p, size_t begin, size_t end, int width)
{
    TextLine line;
    line.text = p.text.substr(begin, end - begin);
    line.width = width;
    // The underline index is moved to line-relative. Lines that do not contain it keep TextLine's
    // default.
    if (p.underline >= int(begin) && p.underline < int(end))
        line.underline = p.underline - int(begin);
    lines.push_back(std::move(line));
}

void BreakParagraph(FontFace& face, const Paragraph& p, int maxWidth, bool wrap, std::vector<TextLine>& lines)
{
    const std::u32string& t = p.text;
    const size_t n = t.size();
    // Without wrapping, or for an empty paragraph, the whole paragraph is one line, even if it is
    // wider than the rectangle.
    if (!wrap || n == 0) {
        AddLine(lines, p, 0, n, TextWidth(face, t));
        return;
    }
    // Advances are looked up once per character, because the break loop below may revisit
    // characters on later lines.
    std::vector<int> advance(n);
    for (size_t i = 0; i < n; ++i)
        advance[i] = face.GlyphFor(t[i]).advance;

    size_t start = 0;
    bool first = true;
    while (true) {
        if (!first) {
            // Only lines after a wrap lose their leading spaces; the paragraph's first line keeps
            // them.
            while (start < n && t[start] == U' ')
                ++start; // spaces where a line wraps vanish
            if (start >= n)
                break;
        }
        first = false;
        size_t breakAt = std::string::npos;
        size_t end = n;
        int width = 0;
        for (size_t i = start; i < n; ++i) {
            if (t[i] == U' ') {
                // Only the first space of a run is a break candidate. Spaces add width but never
                // force a break, so trailing spaces may run past maxWidth.
                if (i > start && t[i - 1] != U' ')
                    breakAt = i;
                width += advance[i];
                continue;
            }
            if (i > start && t[i - 1] != U' ' && CanBreakBetween(t[i - 1], t[i]))
                breakAt = i;
            if (width + advance[i] > maxWidth && i > start && breakAt != std::string::npos
                && breakAt > start) {
                end = breakAt;
                break;
            }
            width += advance[i];
        }
        size_t shown = end;
        // Trailing spaces are trimmed only from wrapped lines; the last line of a paragraph keeps
        // them.
        if (end < n)
            while (shown > start && t[shown - 1] == U' ')
                --shown;
        int lineWidth = 0;
        for (size_t i = start; i < shown; ++i)
            lineWidth += advance[i];
        AddLine(lines, p, start, shown, lineWidth);
        if (end >= n)
            break;
        // The next line starts at the break point, and the leading-space skip above removes the
        // space there.
        start = end;
    }
}

void Ellipsise(FontFace& face, TextLine& line, int maxWidth)
{
    // A line that fits is left unchanged, including its underline.
    if (line.width <= maxWidth)
        return;
    const std::u32string dots = U"...";
    const int dotsWidth = TextWidth(face, dots);
    size_t keep = 0;
    int width = 0;
    while (keep < line.text.size()) {
        const int next = width + face.GlyphFor(line.text[keep]).advance;
        // As many glyphs as fit with "..." after them are kept. If even the dots do not fit, the
        // line becomes "..." and stays wider than maxWidth.
        if (next + dotsWidth > maxWidth)
            break;
        width = next;
        ++keep;
    }
    line.text.resize(keep);
    line.text += dots;
    line.width = width + dotsWidth;
    // The underline is dropped if its character was cut off.
    if (line.underline >= int(keep))
        line.underline = -1;
}

} // namespace

size_t NarrowLength(const char* text, int count)
{
    if (!text)
        return 0;
    // A negative count means the text is terminated by a zero byte. Null text has length 0.
    return count < 0 ? std::strlen(text) : size_t(count);
}

std::u32string DecodeUtf8(const char* text, size_t length)
{
    std::u32string out;
    out.reserve(length);
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length) {
        const unsigned char c = s[i];
        size_t need = 0;
        // low and high limit the second byte, which rejects overlong forms, surrogates and values
        // above U+10FFFF. For example, a lead byte of E0 needs A0 to BF next.
        unsigned char low = 0x80, high = 0xBF;
        char32_t value = 0;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
            value = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
            value = c & 0x0F;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            value = c & 0x07;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        }
        // The test i + need < length makes sure every byte of the sequence lies inside the input.
        bool valid = need > 0 && i + need < length;
        if (valid)
            valid = s[i + 1] >= low && s[i + 1] <= high;
        for (size_t k = 2; valid && k <= need; ++k)
            valid = IsContinuation(s[i + k]);
        if (!valid) {
            // A bad sequence yields its lead byte as a single code point and consumes one byte, so
            // decoding never fails and never gives more code points than input bytes.
            out.push_back(c); // the byte as Latin-1
            ++i;
            continue;
        }
        for (size_t k = 1; k <= need; ++k)
            value = (value << 6) | (s[i + k] & 0x3F);
        out.push_back(value);
        i += need + 1;
    }
    return out;
}

int TextWidth(FontFace& face, const char32_t* text, size_t count)
{
    int width = 0;
    for (size_t i = 0; i < count; ++i)
        width += face.GlyphFor(text[i]).advance;
    return width;
}

TextBlock LayoutText(FontFace& face, const char* text, int count, const RECT& rect, UINT format)
{
    TextBlock block;
    block.lineHeight = face.Metrics().height;
    const std::u32string all = DecodeUtf8(text, NarrowLength(text, count));
    const bool single = (format & DT_SINGLELINE) != 0;
    // DT_WORDBREAK has no effect together with DT_SINGLELINE.
    const bool wrap = !single && (format & DT_WORDBREAK);
    const bool keepPrefixes = (format & DT_NOPREFIX) != 0;
    const int maxWidth = rect.right - rect.left;

    // Paragraphs end at CR LF, LF or CR, except on a single line, where those are not drawn.
    size_t begin = 0;
    while (true) {
        size_t end = begin;
        // On a single line the whole text is one paragraph, and CR and LF stay in it as
        // characters.
        if (!single)
            while (end < all.size() && all[end] != U'\n' && all[end] != U'\r')
                ++end;
        else
            end = all.size();
        BreakParagraph(
            face, StripPrefixes(all.substr(begin, end - begin), keepPrefixes), maxWidth, wrap, block.lines);
        if (end >= all.size())
            break;
        // CR LF is consumed as one ending. "a\r\nb" gives two paragraphs, and "a\n\nb" gives
        // three, the middle one empty.
        begin = end + ((all[end] == U'\r' && end + 1 < all.size() && all[end + 1] == U'\n') ? 2 : 1);
        // A line ending at the very end of the text adds no empty last line.
        if (begin >= all.size())
            break;
    }

    if (format & DT_END_ELLIPSIS)
        for (TextLine& line : block.lines)
            Ellipsise(face, line, maxWidth);

    const int total = block.lineHeight * int(block.lines.size());
    int top = rect.top;
    // Vertical placement applies only to DT_SINGLELINE. With top 0, bottom 30 and line height 12,
    // the line starts at 9.
    if (single && (format & DT_VCENTER))
        top = rect.top + (rect.bottom - rect.top - block.lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        top = rect.bottom - block.lineHeight;

    int widest = 0;
    for (size_t i = 0; i < block.lines.size(); ++i) {
        TextLine& line = block.lines[i];
        widest = std::max(widest, line.width);
        line.y = top + int(i) * block.lineHeight;
        // Centring divides toward zero, and a line wider than the rectangle gets an x left of
        // rect.left.
        if (format & DT_CENTER)
            line.x = rect.left + (maxWidth - line.width) / 2;
        else if (format & DT_RIGHT)
            line.x = rect.right - line.width;
        else
            line.x = rect.left;
    }
    // The extent is anchored at the rectangle's top-left whatever the alignment, and is as wide as
    // the widest line.
    block.extent = RECT {rect.left, rect.top, rect.left + widest, rect.top + total};
    // Without DT_CALCRECT the result is the text's bottom measured from rect.top. For the centred
    // example above (top 9, one line of 12) that is 21.
    block.result = (format & DT_CALCRECT) ? total : top + total - rect.top;
    return block;
}

} // namespace platform::gdi
