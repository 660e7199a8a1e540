// Fonts, measuring and drawing text: what is measured is what is drawn.

#include "platform/win32/gdi/TextPixels.h"
#include "tests/platform/gdi/GdiTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using gditest::Canvas;

namespace {

// UTF-8 bytes that mix three-byte characters with ASCII dots and a space. The tests pass it to the
// A functions and expect them to read UTF-8.
const char kLoading[] = "読み込み中... しばらくお待ちください。";
const COLORREF kWhite = RGB(255, 255, 255);

// A negative height asks for a character height and a positive one for a cell height, as
// HeightSignChoosesCharacterOrCellHeight checks. A width of 0 leaves the width to follow from the
// height.
HFONT MakeFont(
    int height, int weight = FW_NORMAL, const char* face = "Arial", DWORD charSet = DEFAULT_CHARSET)
{
    return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, charSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, face);
}

// Selects a font into a DC for the scope.
class FontScope {
public:
    // Takes ownership of the font. The font is selected only when it is non-null, and the
    // destructor puts the previous object back before deleting the font, so the font is never
    // deleted while selected. With a null font the DC keeps its own font. The scope must end
    // before the DC is deleted.
    FontScope(HDC dc, HFONT font)
        : m_dc(dc), m_font(font), m_previous(font ? SelectObject(dc, font) : nullptr)
    {
    }
    ~FontScope()
    {
        if (m_font) {
            SelectObject(m_dc, m_previous);
            DeleteObject(m_font);
        }
    }

private:
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_previous;
};

// A failed call is recorded as a test failure and gives a zero size.
SIZE Extent(HDC dc, const std::string& text)
{
    SIZE size {};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, text.data(), int(text.size()), &size));
    return size;
}

// Byte offsets where each UTF-8 character of text starts, and the end.
std::vector<size_t> CharacterStarts(const std::string& text)
{
    // Skips continuation bytes, whose top two bits are 10. For one ASCII byte followed by a
    // three-byte character, the result is 0, 1 and 4: two starts and then the end.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

RECT CalcRect(HDC dc, const std::string& text, RECT rect, UINT format)
{
    // DT_CALCRECT only measures. The copy of rect comes back resized to fit the text, nothing is
    // drawn, and -1 means the text ends at its terminator.
    DrawTextA(dc, text.c_str(), -1, &rect, format | DT_CALCRECT);
    return rect;
}

bool Inside(const RECT& inner, const RECT& outer)
{
    // Edges may coincide, so ink that reaches the box's border still counts as inside.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}

std::string Show(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + ","
        + std::to_string(r.bottom) + ")";
}

} // namespace

// The height measured for "Wg" must equal tmHeight, internal leading included.
TEST(Fonts, HeightSignChoosesCharacterOrCellHeight)
{
    HDC dc = CreateCompatibleDC(nullptr);
    for (int height : {-11, -14, -24, 12, 16, 30}) {
        FontScope scope(dc, MakeFont(height));
        TEXTMETRICA tm {};
        ASSERT_TRUE(GetTextMetricsA(dc, &tm));
        // With -14, tmHeight minus the internal leading must be 14. With 16, tmHeight itself must
        // be 16.
        if (height < 0)
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -height);
        else
            EXPECT_EQ(tm.tmHeight, height);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        EXPECT_EQ(Extent(dc, "Wg").cy, tm.tmHeight);
        EXPECT_GT(tm.tmAveCharWidth, 0);
    }
    DeleteDC(dc);
}

// Equal extents for "Arial", "arial" and "Liberation Sans" show that all three names resolve to
// the same face. Bold must measure wider.
TEST(Fonts, ArialIsLiberationSansAndBoldIsWider)
{
    HDC dc = CreateCompatibleDC(nullptr);
    const std::string sample = "Brinewave Tidemere, 0123456789";
    SIZE arial {}, liberation {}, bold {}, lowerCase {};
    {
        FontScope scope(dc, MakeFont(-15));
        arial = Extent(dc, sample);
    }
    {
        FontScope scope(dc, MakeFont(-15, FW_NORMAL, "Liberation Sans"));
        liberation = Extent(dc, sample);
    }
    {
        FontScope scope(dc, MakeFont(-15, FW_NORMAL, "arial"));
        lowerCase = Extent(dc, sample);
    }
    {
        FontScope scope(dc, MakeFont(-15, FW_BOLD));
        bold = Extent(dc, sample);
    }
    EXPECT_EQ(arial.cx, liberation.cx);
    EXPECT_EQ(arial.cy, liberation.cy);
    EXPECT_EQ(arial.cx, lowerCase.cx);
    EXPECT_GT(bold.cx, arial.cx);
    DeleteDC(dc);
}

TEST(Fonts, EveryNewDcStartsWithTheSameDefaultFont)
{
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    const SIZE first = Extent(a, "Xy"), second = Extent(b, "Xy");
    EXPECT_GT(first.cx, 0);
    EXPECT_GT(first.cy, 0);
    EXPECT_EQ(first.cx, second.cx);
    EXPECT_EQ(first.cy, second.cy);
    // SelectObject returns the font that was selected before, so this checks that a new DC's
    // default font is the stock SYSTEM_FONT object itself.
    HGDIOBJ font = SelectObject(a, GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(font, GetStockObject(SYSTEM_FONT));
    DeleteDC(a);
    DeleteDC(b);
}

// Extents grow with every character, and TextOutA's ink stays inside the measured box.
TEST(Text, ExtentsGrowWithTheTextAndBoundWhatIsDrawn)
{
    struct Case {
        const char* text;
        int height;
        int weight;
    };
    const Case cases[] = {
        {"Hello, World! 123", -14, FW_NORMAL}, {"Fishes (Quick Brown)", -24, FW_BOLD},
        {kLoading, -16, FW_NORMAL}, {kLoading, 0, FW_NORMAL}, // the DC's default font
    };
    for (const Case& c : cases) {
        Canvas canvas(600, 80);
        // A height of 0 selects nothing, so the text is measured in the DC's default font.
        FontScope scope(canvas.dc(), c.height ? MakeFont(c.height, c.weight) : nullptr);
        const std::string text = c.text;
        const std::vector<size_t> starts = CharacterStarts(text);
        // The width of each prefix that ends on a character boundary must strictly rise, so no
        // character, multi-byte ones included, measures as zero.
        LONG last = 0;
        for (size_t k = 1; k < starts.size(); ++k) {
            const LONG width = Extent(canvas.dc(), text.substr(0, starts[k])).cx;
            EXPECT_GT(width, last) << c.text << " at character " << k;
            last = width;
        }
        const SIZE size = Extent(canvas.dc(), text);
        SetBkMode(canvas.dc(), TRANSPARENT);
        SetTextColor(canvas.dc(), RGB(0, 0, 0));
        ASSERT_TRUE(TextOutA(canvas.dc(), 20, 20, text.data(), int(text.size())));
        const RECT ink = canvas.InkBounds(kWhite);
        // With the default alignment, TextOutA puts the top-left of the text at its point, so the
        // measured box starts at (20, 20).
        const RECT box {20, 20, 20 + size.cx, 20 + size.cy};
        // Some ink must exist, or Inside alone would prove nothing.
        EXPECT_GT(ink.right, ink.left) << c.text;
        EXPECT_TRUE(Inside(ink, box)) << c.text << ": ink " << Show(ink) << " box " << Show(box);
    }
}

// Each character's cell runs between the prefix widths before and after it, and must hold more
// than 3 inked pixels. Spaces are skipped because they draw no ink.
TEST(Text, JapaneseLoadingMessageShowsEveryGlyph)
{
    Canvas canvas(520, 60);
    FontScope scope(canvas.dc(), MakeFont(-20, FW_NORMAL, "Arial", SHIFTJIS_CHARSET));
    SetBkMode(canvas.dc(), TRANSPARENT);
    const std::string text = kLoading;
    ASSERT_TRUE(TextOutA(canvas.dc(), 10, 10, text.data(), int(text.size())));
    const std::vector<size_t> starts = CharacterStarts(text);
    const LONG height = Extent(canvas.dc(), text).cy;
    std::vector<std::vector<bool>> shapes;
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
        const std::string character = text.substr(starts[k], starts[k + 1] - starts[k]);
        const LONG from = 10 + Extent(canvas.dc(), text.substr(0, starts[k])).cx;
        const LONG to = 10 + Extent(canvas.dc(), text.substr(0, starts[k + 1])).cx;
        const RECT cell {from, 10, to, 10 + height};
        if (character == " ")
            continue;
        EXPECT_GT(canvas.InkIn(cell, kWhite), 3) << "character " << k << " '" << character << "'";
        // In this text only the non-ASCII characters take three bytes, so their shapes are the
        // ones compared below.
        if (character.size() == 3) {
            std::vector<bool> shape;
            for (LONG y = cell.top; y < cell.bottom; ++y)
                for (LONG x = from; x < to; ++x)
                    shape.push_back(canvas.At(x, y) != kWhite);
            shapes.push_back(shape);
        }
    }
    // A missing-glyph box would look the same for every character: these are real glyphs.
    ASSERT_GE(shapes.size(), 10u);
    // Each shape is the cell's pixels, row by row, so cells of different widths also compare
    // unequal.
    EXPECT_NE(shapes[0], shapes[1]);
    EXPECT_NE(shapes[2], shapes[4]);
    canvas.Save("gdi-text-japanese");
}

TEST(Text, Utf8IsDecodedWithinTheGivenBytes)
{
    HDC dc = CreateCompatibleDC(nullptr);
    const std::string one = "読";
    // Two copies must measure exactly twice one, so the pair is read as two characters with no
    // extra width.
    EXPECT_EQ(Extent(dc, one + one).cx, 2 * Extent(dc, one).cx);
    // A character cut short at the end of the count is measured byte by byte, never read past.
    std::unique_ptr<char[]> cut(new char[2]);
    std::memcpy(cut.get(), one.data(), 2);
    SIZE size {};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, cut.get(), 2, &size));
    EXPECT_GT(size.cx, 0);
    Canvas canvas(40, 30);
    EXPECT_TRUE(TextOutA(canvas.dc(), 0, 0, cut.get(), 2));
    // ExtTextOutA gets only the lead byte. DrawTextA gets an explicit count of 2 rather than -1,
    // because there is no terminator.
    EXPECT_TRUE(ExtTextOutA(canvas.dc(), 0, 0, 0, nullptr, cut.get(), 1, nullptr));
    RECT rect {0, 0, 40, 30};
    EXPECT_GT(DrawTextA(canvas.dc(), cut.get(), 2, &rect, DT_SINGLELINE), 0);
    DeleteDC(dc);
}

TEST(DrawText, WordBreakAndCalcRectAgree)
{
    const std::string text
        = "The quick brown fox jumps over the lazy dog while the fish swim slowly past the "
          "coral and the sand. Extraordinarily long words stay whole.";
    Canvas canvas(400, 300);
    FontScope scope(canvas.dc(), MakeFont(-14));
    SetBkMode(canvas.dc(), TRANSPARENT);
    const LONG lineHeight = Extent(canvas.dc(), "Wg").cy;
    // Both rectangles start with zero height, and DT_CALCRECT extends the bottom to fit the
    // wrapped text. At 150 wide, the text must take more than two lines, in a whole number of line
    // heights.
    const RECT wide = CalcRect(canvas.dc(), text, RECT {10, 10, 160, 10}, DT_WORDBREAK);
    const RECT narrow = CalcRect(canvas.dc(), text, RECT {10, 10, 90, 10}, DT_WORDBREAK);
    EXPECT_EQ(wide.left, 10);
    EXPECT_EQ(wide.top, 10);
    EXPECT_LE(wide.right, 160);
    EXPECT_GT(wide.bottom - wide.top, 2 * lineHeight);
    EXPECT_EQ((wide.bottom - wide.top) % lineHeight, 0);
    EXPECT_GT(narrow.bottom, wide.bottom);
    EXPECT_GT(narrow.right, 90); // "Extraordinarily" is wider than the rectangle and widens it

    RECT draw = wide;
    // Drawing into the measured rectangle must return the same height and keep all ink inside it.
    const int height = DrawTextA(canvas.dc(), text.c_str(), -1, &draw, DT_WORDBREAK);
    EXPECT_EQ(height, wide.bottom - wide.top);
    const RECT ink = canvas.InkBounds(kWhite);
    EXPECT_TRUE(Inside(ink, wide)) << "ink " << Show(ink) << " calc " << Show(wide);
    EXPECT_GT(ink.bottom, wide.bottom - lineHeight); // the last line is drawn
    canvas.Save("gdi-text-wordbreak");

    // Japanese breaks between characters, where it has no spaces.
    const RECT japanese = CalcRect(canvas.dc(), kLoading, RECT {0, 0, 100, 0}, DT_WORDBREAK);
    // With no spaces, the loading message must still wrap within 100 pixels, into at least three
    // lines.
    EXPECT_LE(japanese.right, 100);
    EXPECT_GE(japanese.bottom, 3 * lineHeight);

    // A single line wins over word breaks, and line feeds then do not break either.
    const RECT single = CalcRect(canvas.dc(), text, RECT {10, 10, 160, 10}, DT_WORDBREAK | DT_SINGLELINE);
    // DT_SINGLELINE keeps the whole text on one line, exactly as wide as its full extent.
    EXPECT_EQ(single.bottom - single.top, lineHeight);
    EXPECT_EQ(single.right - single.left, Extent(canvas.dc(), text).cx);
    // Without DT_SINGLELINE, the line feed starts a second line.
    EXPECT_EQ(CalcRect(canvas.dc(), "one\ntwo", RECT {0, 0, 100, 0}, 0).bottom, 2 * lineHeight);
    EXPECT_EQ(CalcRect(canvas.dc(), "one\ntwo", RECT {0, 0, 100, 0}, DT_SINGLELINE).bottom, lineHeight);
}

TEST(DrawText, SingleLinesAlignInTheirRectangle)
{
    struct Case {
        UINT format;
        int column; // 0 left, 1 centre, 2 right
        int row; // 0 top, 1 centre, 2 bottom
    };
    const Case cases[] = {
        {DT_LEFT | DT_TOP, 0, 0},
        {DT_CENTER | DT_VCENTER, 1, 1},
        {DT_RIGHT | DT_BOTTOM, 2, 2},
        {DT_RIGHT | DT_VCENTER, 2, 1},
    };
    const std::string text = "Options";
    for (const Case& c : cases) {
        Canvas canvas(200, 100);
        FontScope scope(canvas.dc(), MakeFont(-16));
        SetBkMode(canvas.dc(), TRANSPARENT);
        const SIZE size = Extent(canvas.dc(), text);
        RECT rect {20, 10, 180, 90};
        const int result = DrawTextA(canvas.dc(), text.c_str(), -1, &rect, c.format | DT_SINGLELINE);
        // The rectangle is 160 wide (20 to 180) and 80 tall (10 to 90). For a text 50 wide, the
        // centre column starts at 20 + (160 - 50) / 2 = 75 and the right column at 180 - 50 = 130.
        const LONG x = c.column == 0 ? 20 : c.column == 1 ? 20 + (160 - size.cx) / 2 : 180 - size.cx;
        const LONG y = c.row == 0 ? 10 : c.row == 1 ? 10 + (80 - size.cy) / 2 : 90 - size.cy;
        const RECT box {x, y, x + size.cx, y + size.cy};
        const RECT ink = canvas.InkBounds(kWhite);
        EXPECT_TRUE(Inside(ink, box)) << c.format << ": ink " << Show(ink) << " box " << Show(box);
        // The ink must lie within 4 pixels of both sides of the box, so the text sits where the
        // box puts it, not just anywhere in the rectangle.
        EXPECT_LT(ink.left - box.left, 4) << c.format;
        EXPECT_LT(box.right - ink.right, 4) << c.format;
        // For the top row the result is size.cy, and for the bottom row it is 90 - 10 = 80.
        EXPECT_EQ(result, y + size.cy - 10) << c.format; // to the bottom of the text from the top
    }
}

TEST(DrawText, EndEllipsisFitsTheRectangle)
{
    const std::string text = "A playlist entry with a very long title.mp3";
    Canvas canvas(200, 40);
    FontScope scope(canvas.dc(), MakeFont(-14));
    SetBkMode(canvas.dc(), TRANSPARENT);
    // With the ellipsis, the line must end within 110 but less than the width of "W..." short of
    // it, so the cut keeps as much text as fits.
    const RECT plain = CalcRect(canvas.dc(), text, RECT {10, 5, 110, 30}, DT_SINGLELINE);
    const RECT cut = CalcRect(canvas.dc(), text, RECT {10, 5, 110, 30}, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_GT(plain.right, 110);
    EXPECT_LE(cut.right, 110);
    EXPECT_GT(cut.right, 110 - Extent(canvas.dc(), "W...").cx);
    RECT rect {10, 5, 110, 30};
    // With DT_NOCLIP, ink beyond 110 would not be clipped away, so the checks below see only what
    // the ellipsis leaves.
    DrawTextA(canvas.dc(), text.c_str(), -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOCLIP);
    const RECT ink = canvas.InkBounds(kWhite);
    EXPECT_LE(ink.right, 110);
    EXPECT_GT(ink.right, 100);
    // A short text is left whole.
    EXPECT_EQ(CalcRect(canvas.dc(), "short", RECT {0, 0, 100, 0}, DT_SINGLELINE | DT_END_ELLIPSIS).right,
        Extent(canvas.dc(), "short").cx);
    canvas.Save("gdi-text-ellipsis");
}

TEST(DrawText, PrefixesAndBackground)
{
    Canvas canvas(200, 40);
    FontScope scope(canvas.dc(), MakeFont(-14));
    const RECT r {0, 0, 200, 0};
    // A single & marks the next character and adds no width, and && draws one &. With DT_NOPREFIX
    // the & is drawn and makes the text wider.
    EXPECT_EQ(
        CalcRect(canvas.dc(), "&File", r, 0).right, CalcRect(canvas.dc(), "File", r, DT_NOPREFIX).right);
    EXPECT_EQ(CalcRect(canvas.dc(), "A&&B", r, 0).right, CalcRect(canvas.dc(), "A&B", r, DT_NOPREFIX).right);
    EXPECT_GT(
        CalcRect(canvas.dc(), "&File", r, DT_NOPREFIX).right, CalcRect(canvas.dc(), "File", r, 0).right);

    // Opaque: the line's box takes the background colour; transparent: only glyphs are drawn.
    SetBkColor(canvas.dc(), RGB(0, 128, 0));
    RECT rect {0, 0, 200, 40};
    DrawTextA(canvas.dc(), "Fish", -1, &rect, DT_SINGLELINE | DT_NOPREFIX);
    const SIZE size = Extent(canvas.dc(), "Fish");
    // (cx - 1, cy - 1) is the last pixel inside the text's box, and (cx + 1, 1) lies just right of
    // the box.
    EXPECT_EQ(canvas.At(size.cx - 1, size.cy - 1), RGB(0, 128, 0));
    EXPECT_EQ(canvas.At(size.cx + 1, 1), kWhite);
    // The canvas is cleared first, so the transparent draw shows only its own pixels.
    canvas.Fill(kWhite);
    SetBkMode(canvas.dc(), TRANSPARENT);
    DrawTextA(canvas.dc(), "Fish", -1, &rect, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(canvas.At(size.cx - 1, size.cy - 1), kWhite);
}

TEST(TextOut, AlignmentAndClipping)
{
    Canvas canvas(200, 80);
    FontScope scope(canvas.dc(), MakeFont(-18));
    SetBkMode(canvas.dc(), TRANSPARENT);
    TEXTMETRICA tm {};
    GetTextMetricsA(canvas.dc(), &tm);
    const SIZE size = Extent(canvas.dc(), "Mg");
    // x becomes the horizontal centre and y the baseline, so the box runs from the ascent above 50
    // to the descent below it, centred on 100.
    SetTextAlign(canvas.dc(), TA_CENTER | TA_BASELINE);
    ASSERT_TRUE(TextOutA(canvas.dc(), 100, 50, "Mg", 2));
    RECT ink = canvas.InkBounds(kWhite);
    const RECT box {100 - size.cx / 2, 50 - tm.tmAscent, 100 - size.cx / 2 + size.cx, 50 + tm.tmDescent};
    EXPECT_TRUE(Inside(ink, box)) << "ink " << Show(ink) << " box " << Show(box);
    EXPECT_GT(ink.bottom, 50); // the g's descender

    canvas.Fill(kWhite);
    // The text is right-aligned at 195 but clipped at x 190 and y 20. The 18-pixel text starting
    // at y 10 is cut off at the clip's bottom, so the ink must end exactly there.
    SetTextAlign(canvas.dc(), TA_RIGHT | TA_TOP);
    const RECT clip {0, 0, 190, 20};
    ASSERT_TRUE(ExtTextOutA(canvas.dc(), 195, 10, ETO_CLIPPED, &clip, "Mg", 2, nullptr));
    ink = canvas.InkBounds(kWhite);
    EXPECT_TRUE(Inside(ink, clip)) << Show(ink);
    EXPECT_EQ(ink.bottom, 20);
}

// The loading paint: white fill, the message centred on one line in the DC's default font.
TEST(Text, LoadingMessagePicture)
{
    // The black canvas is painted white with the stock brush, so every non-white pixel comes from
    // the text. No font is selected, so the DC's default font is used.
    Canvas canvas(480, 120, RGB(0, 0, 0));
    RECT client {0, 0, 480, 120};
    FillRect(canvas.dc(), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawTextA(canvas.dc(), kLoading, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const RECT ink = canvas.InkBounds(kWhite);
    const SIZE size = Extent(canvas.dc(), kLoading);
    // The expected box is centred in 480 by 120, halving the leftover space with integer division.
    const LONG x = (480 - size.cx) / 2, y = (120 - size.cy) / 2;
    const RECT box {x, y, x + size.cx, y + size.cy};
    EXPECT_TRUE(Inside(ink, box)) << "ink " << Show(ink) << " box " << Show(box);
    EXPECT_LT(ink.left - box.left, 4);
    canvas.Save("gdi-text-loading");
}

// The Direct3D font draws with the same layout and glyphs, straight into its own buffer.
TEST(TextPixels, MatchDrawTextAndCarryCoverageAsAlpha)
{
    const char text[] = "Species: Clownfish";
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // A black background makes every non-black canvas pixel text ink.
    Canvas canvas(160, 40, RGB(0, 0, 0));
    HFONT font = MakeFont(-24, FW_BOLD);
    // The font is selected by hand rather than with FontScope, which would delete it.
    // DrawTextToPixels and MeasureTextOf still use the font after the GDI draw.
    HGDIOBJ previous = SelectObject(canvas.dc(), font);
    SetBkMode(canvas.dc(), TRANSPARENT);
    SetTextColor(canvas.dc(), RGB(0, 255, 0));
    RECT rect {0, 0, 160, 40};
    const int drawn = DrawTextA(canvas.dc(), text, -1, &rect, format);
    SelectObject(canvas.dc(), previous);

    std::vector<uint32_t> blend(160 * 40, 0), alpha(160 * 40, 0);
    // 160 pixels wide and 40 high, with rows of 160 * 4 bytes.
    platform::TextTarget target {reinterpret_cast<uint8_t*>(blend.data()), 160, 40, 160 * 4};
    RECT same {0, 0, 160, 40};
    // In Blend mode the draw must return DrawTextA's value, and each pixel below must match the
    // canvas colour.
    EXPECT_EQ(platform::DrawTextToPixels(
                  font, text, -1, &same, format, target, 0xFF00FF00u, platform::TextCoverage::Blend),
        drawn);
    target.pixels = reinterpret_cast<uint8_t*>(alpha.data());
    // Alpha mode with a colour whose alpha is 0x80. The test expects alpha only where the canvas
    // has ink, never above 0x80, with the colour bits plain green.
    platform::DrawTextToPixels(
        font, text, -1, &same, format, target, 0x8000FF00u, platform::TextCoverage::Alpha);
    int covered = 0;
    for (int i = 0; i < 160 * 40; ++i) {
        const uint32_t expected = canvas.pixels()[i] & 0xFFFFFF;
        ASSERT_EQ(blend[size_t(i)] & 0xFFFFFF, expected) << i;
        const uint32_t a = alpha[size_t(i)] >> 24;
        ASSERT_EQ(a != 0, expected != 0) << i;
        ASSERT_LE(a, 0x80u);
        if (a) {
            ASSERT_EQ(alpha[size_t(i)] & 0xFFFFFF, 0x00FF00u);
            ++covered;
        }
    }
    EXPECT_GT(covered, 100);
    SIZE size {};
    // sizeof(text) - 1 leaves out the terminator.
    ASSERT_TRUE(platform::MeasureTextOf(font, text, int(sizeof(text) - 1), &size));
    // Integer halving: if cy were 27, (40 - 27) / 2 = 6 and the expected result 33.
    EXPECT_EQ(drawn, (40 - size.cy) / 2 + size.cy); // to the bottom of the centred line
    // The font is deleted only here, after both pixel draws and the measuring.
    DeleteObject(font);
}
