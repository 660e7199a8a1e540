#pragma once
// The UTF-16 text of an edit box, with what the caret needs: the x of every caret position and the
// character under an x (from the font's advance for each UTF-16 unit, measured in the device
// context's selected font), and word starts for the word jumps (Unicode white space, runs of
// letters and digits, punctuation runs, and each ideograph or kana as a word of its own). Text
// runs left to right. The capacity counts characters with the terminating NUL and never exceeds
// 0xFFFF.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

class ScriptTextBuffer {
public:
    static constexpr int kMaxCapacity = 0xFFFF;
    // The width of one character (a code point) in the DC's selected font.
    typedef std::function<int(HDC dc, char32_t character)> AdvanceSource;

    // Allocates initialSize (doubled, see SetBufferSize) when it is positive.
    explicit ScriptTextBuffer(int initialSize = 0);
    ~ScriptTextBuffer();
    ScriptTextBuffer(const ScriptTextBuffer&) = delete;
    ScriptTextBuffer& operator=(const ScriptTextBuffer&) = delete;

    // Doubles the capacity (2 x n when n is not -1 and at least that; 256 for an empty buffer
    // when n does not apply), at most 0xFFFF. False when it is already 0xFFFF or memory fails.
    bool SetBufferSize(int n);
    // False for texts of 0xFFFE characters or more.
    bool SetText(const WCHAR* text);
    bool InsertChar(int index, WCHAR c);
    // n = -1: the whole text. False outside the text or when the result would reach 0xFFFF.
    bool InsertString(int index, const WCHAR* text, int n);
    bool RemoveChar(int index);
    // Removes count characters from index (clamped to the text).
    void RemoveRange(int index, int count);
    // Character i, for writing through (the measurements are redone).
    WCHAR* CharAt(int index);

    // x of the leading (or trailing) edge of character cp, relative to the text's start; the text's
    // width for cp = length. False when nothing can be measured (no DC, no font).
    bool CPtoX(HDC dc, int cp, bool trailing, int* x);
    // The character under x and whether x lies in its trailing half; before the text (0, leading),
    // past it (length, trailing).
    bool XtoCP(HDC dc, int x, int* cp, bool* trailing);
    // The word start before cp (0 when there is none).
    bool PriorWordStart(HDC dc, int cp, int* out);
    // The next word start after cp (the end of the text when there is none).
    bool NextWordStart(HDC dc, int cp, int* out);

    const WCHAR* Text() const { return m_text ? m_text : u""; }
    int Length() const { return m_length; }
    int Capacity() const { return m_capacity; }
    bool IsDirty() const { return m_dirty; }
    // The default source measures with GetTextExtentPoint32A.
    void SetAdvanceSource(AdvanceSource source);

private:
    bool Analyse(HDC dc);
    bool GrowFor(int length);
    bool EnsureAnalysed(HDC dc);

    WCHAR* m_text = nullptr;
    int m_capacity = 0;
    int m_length = 0;
    bool m_dirty = true;
    HFONT m_analysedFont = nullptr;
    AdvanceSource m_advance;
    // Caret x before each character and after the last (length + 1 values).
    std::vector<int> m_caretX;
    std::vector<uint8_t> m_whiteSpace;
    std::vector<uint8_t> m_wordStop;
};
