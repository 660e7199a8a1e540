// The skin painter: where widget texts and their shadows land by state, single line or wrapped,
// the default style, the pen cache and a check box without its check mark image.

#include "ui/toolkit/SkinPainter.h"
#include "tests/support/TempDir.h"
#include "tests/ui/toolkit/ToolkitFiles.h"
#include "ui/toolkit/Widget.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
namespace skin_painter_test {

using namespace toolkittest;

constexpr uint32_t kBackground = 0x102030;

struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int Height() const { return bottom - top; }
};

Ink FindInk(const Canvas& canvas, int width, int height)
{
    Ink ink;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (canvas.At(x, y) != kBackground) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
    return ink;
}

class Painter : public ::testing::Test {
protected:
    void SetUp() override { painter.MakeOverlayFontsAndStyles(0, "Arial", "Arial"); }
    // Style index of a new style: white text, the shadow in the background's colour (so only the
    // main text leaves ink) or the other way round.
    int AddStyle(int dx, int dy, int flags, bool inkOnShadow)
    {
        StyleRecord style;
        style.font = 0;
        for (COLORREF& c : style.colours)
            c = inkOnShadow ? Bgr(kBackground) : 0xFFFFFF;
        style.shadow = inkOnShadow ? 0xFFFFFF : Bgr(kBackground);
        style.shadowDx = dx;
        style.shadowDy = dy;
        style.flags = flags;
        painter.AddStyle(style);
        return painter.StyleCount() - 1;
    }
    // 0x00RRGGBB as a COLORREF.
    static COLORREF Bgr(uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }
    Ink Draw(int style, int state, const char* text, RECT r = RECT {10, 10, 150, 40})
    {
        Canvas canvas(200, 100, 0xFF000000 | kBackground);
        Widget w;
        w.styleIndex = style;
        w.state = state;
        w.SetText(text);
        painter.DrawWidgetText(&w, canvas.dc(), r.left, r.top, r.right, r.bottom, 0, 0);
        return FindInk(canvas, 200, 100);
    }
    SkinPainter painter;
};

TEST_F(Painter, PressedTextsMoveTheirShadowTheOtherWay)
{
    const int shadowed = AddStyle(1, 1, DT_RIGHT | DT_SINGLELINE, false);
    const int shadowOnly = AddStyle(1, 1, DT_RIGHT | DT_SINGLELINE, true);
    const int plain = AddStyle(0, 0, DT_RIGHT | DT_SINGLELINE, false);
    // Right-aligned: the main text ends at right - dx normally and at right + 1 when pressed.
    EXPECT_EQ(2, Draw(shadowed, WidgetPressed, "Fish").right - Draw(shadowed, WidgetNormal, "Fish").right);
    // The shadow is right-aligned to the rectangle's own right edge in both states.
    EXPECT_EQ(Draw(shadowOnly, WidgetNormal, "Fish").right, Draw(shadowOnly, WidgetPressed, "Fish").right);
    // Without a shadow a pressed text moves by one pixel.
    EXPECT_EQ(1, Draw(plain, WidgetPressed, "Fish").right - Draw(plain, WidgetNormal, "Fish").right);
    EXPECT_EQ(1, Draw(plain, WidgetPressed, "Fish").top - Draw(plain, WidgetNormal, "Fish").top);
}

TEST_F(Painter, WideTextsWrapUnlessTheStyleEndsThemWithAnEllipsis)
{
    const char* text = "A long caption that cannot fit";
    const RECT narrow {10, 10, 70, 90};
    const int line = Draw(AddStyle(0, 0, DT_WORDBREAK, false), WidgetNormal, "Agy").Height();
    EXPECT_GT(Draw(AddStyle(0, 0, DT_WORDBREAK, false), WidgetNormal, text, narrow).Height(), 2 * line);
    const Ink ellipsis
        = Draw(AddStyle(0, 0, DT_END_ELLIPSIS | DT_VCENTER | DT_RIGHT, false), WidgetNormal, text, narrow);
    EXPECT_LE(ellipsis.Height(), line + 2);
    EXPECT_LE(ellipsis.right, 70);
}

TEST_F(Painter, DefaultStylePensAndACheckBoxWithoutItsMark)
{
    const StyleRecord& fallback = painter.GetStyle(99);
    EXPECT_EQ(0, fallback.font);
    EXPECT_EQ(COLORREF(0), fallback.colours[0]);
    EXPECT_EQ(DT_VCENTER, fallback.flags);

    const int pens = painter.PenCount();
    HPEN a = painter.GetPen(0x123456);
    EXPECT_EQ(a, painter.GetPen(0x123456));
    EXPECT_EQ(pens + 1, painter.PenCount());

    tmtest::TempDir dir;
    Picture box(4 * 13, std::vector<uint32_t>(13, 0xFF4080C0));
    ASSERT_TRUE(tmtest::WriteFile(dir.file("CheckBox.tga"), TgaFile(box)));
    ASSERT_TRUE(painter.checkBox.Load(4, dir.file("CheckBox.tga").c_str(), nullptr));
    painter.checkBoxOffsetX = 3;
    Canvas canvas(40, 20, 0xFF000000 | kBackground);
    EXPECT_EQ(13 + 3, painter.DrawSkinPart(SkinPainter::PartCheckBox, canvas.dc(), 0, 0, 40, 20, 0, 1));
    EXPECT_EQ(0x4080C0u, canvas.At(5, 5)) << "the box is drawn without a mark";
}

} // namespace skin_painter_test
} // namespace
