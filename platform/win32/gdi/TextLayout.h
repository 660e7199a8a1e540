#pragma once
// Text as GDI lays it out: UTF-8 decoding, widths, and the line breaking, alignment, ellipsis and
// prefix rules of DrawTextA. Use with the text lock held.

#include "platform/win32/gdi/FontFace.h"

#include <windef.h>

#include <string>
#include <vector>

namespace platform::gdi {

// The code points of UTF-8 text. A byte that starts no valid sequence stands for itself (its
// Latin-1 character), so every byte shows and nothing past `length` is read.
std::u32string DecodeUtf8(const char* text, size_t length);
// Byte count of narrow text: count, or up to the terminating NUL when count is negative.
size_t NarrowLength(const char* text, int count);

int TextWidth(FontFace& face, const char32_t* text, size_t count);
inline int TextWidth(FontFace& face, const std::u32string& text)
{
    return TextWidth(face, text.data(), text.size());
}

struct TextLine {
    std::u32string text;
    int x = 0; // the line's box: left, top, width (height: TextBlock::lineHeight)
    int y = 0;
    int width = 0;
    int underline = -1; // the character marked with '&' (index in text), or -1
};

struct TextBlock {
    std::vector<TextLine> lines;
    int lineHeight = 0;
    RECT extent {}; // the rectangle DT_CALCRECT answers
    int result = 0; // what DrawTextA returns
};

// Lays out text for DrawTextA in rect with the DT_ format flags.
TextBlock LayoutText(FontFace& face, const char* text, int count, const RECT& rect, UINT format);

} // namespace platform::gdi
