// The edit box against a measurer that gives every character 10 pixels: key sequences (typing,
// selection with Shift and the mouse, word jumps, insert and overwrite, the clipboard, scrolling),
// and the text buffer's limits.

#include "ui/toolkit/EditBox.h"
#include "tests/ui/toolkit/GuiFixture.h"
#include "ui/toolkit/ScriptTextBuffer.h"
#include "ui/toolkit/WidgetGlobals.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
namespace edit_box_test {

using namespace toolkittest;

// Tests the edit box and its script text buffer with a fixed advance of kCharWidth pixels per
// character, so pixel positions map to character indices by division. EditBoxKeys places a box
// with a 100-pixel text area, replaces its measurer, adds it to the panel and clicks it to give it
// focus. Run feeds Input records to the focused box; it holds Shift or Ctrl for one input only and
// types text as one WM_CHAR per byte. Each key case starts from an empty buffer with insert mode
// on, and checks the text, the caret, the selection start and the first visible character. The
// buffer tests use a ScriptTextBuffer with no box.
constexpr int kCharWidth = 10;

// One input: a key (with Shift or Ctrl held), or text typed as characters.
struct Input {
    UINT msg; // WM_KEYDOWN or WM_CHAR; 0: type `text`
    WPARAM key;
    int modifier; // 0, VK_SHIFT or VK_CONTROL
    const char* text;
};

Input Press(WPARAM key, int modifier = 0)
{
    return Input {WM_KEYDOWN, key, modifier, nullptr};
}
// Char sends control characters as WM_CHAR: 1 is Ctrl+A, 3 is Ctrl+C, 8 is Backspace, 22 is Ctrl+V
// and 24 is Ctrl+X.
Input Char(WPARAM c)
{
    return Input {WM_CHAR, c, 0, nullptr};
}
Input Type(const char* text)
{
    return Input {0, 0, 0, text};
}

class EditBoxKeys : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // The text area is 100 pixels wide: ten characters.
        box.Setup(9, 10, 10, 107, 24, nullptr, nullptr);
        box.buffer.SetAdvanceSource([](HDC, char32_t) { return kCharWidth; });
        panel.AddWidget(&box);
        // The box starts at panel (10, 10), which is surface (30, 20), so the surface point (30,
        // 25) is inside it.
        Click(30, 25);
        ASSERT_EQ(&box, g_FocusWidget) << "a click gives the box the keyboard";
    }
    void Run(const std::vector<Input>& inputs)
    {
        for (const Input& input : inputs) {
            // held lives until the end of this pass, so the modifier is down for this input only,
            // including every character of typed text.
            std::unique_ptr<Modifier> held;
            if (input.modifier)
                held = std::make_unique<Modifier>(input.modifier);
            if (input.msg) {
                Key(input.msg, input.key);
                continue;
            }
            // Each byte goes through unsigned char so that bytes above 127 do not become negative
            // WPARAM values.
            for (const char* c = input.text; *c; ++c)
                Key(WM_CHAR, WPARAM(static_cast<unsigned char>(*c)));
        }
    }
    EditBox box;
};

TEST_F(EditBoxKeys, KeySequences)
{
    struct Case {
        const char* name;
        std::vector<Input> inputs;
        const char* text;
        int caret, selectionStart, firstVisible;
    };
    // In the overwrite case, Insert after "abc" turns insert mode off. Two Lefts put the caret at
    // 1, X and Y replace b and c, and Z and W are appended, giving aXYZW. In the long-text case,
    // 15 characters in room for 10 give firstVisible 15 - 10 = 5.
    const Case cases[] = {
        {"typing, punctuation included", {Type("a.b#c")}, "a.b#c", 5, 5, 0},
        {"Ctrl+A selects all", {Type("abcdef"), Press(VK_LEFT), Char(1)}, "abcdef", 6, 0, 0},
        {"Ctrl+A keeps a selection",
            {Type("abcdef"), Press(VK_LEFT, VK_SHIFT), Press(VK_LEFT, VK_SHIFT), Char(1)}, "abcdef", 4, 6, 0},
        {"Backspace at the start changes nothing", {Type("ab"), Press(VK_HOME), Char(8)}, "ab", 0, 0, 0},
        {"Backspace removes the selection",
            {Type("abcd"), Press(VK_LEFT, VK_SHIFT), Press(VK_LEFT, VK_SHIFT), Char(8)}, "ab", 2, 2, 0},
        {"overwrite replaces inside and appends at the end",
            {Type("abc"), Press(VK_INSERT), Press(VK_LEFT), Press(VK_LEFT), Type("XYZW")}, "aXYZW", 5, 5, 0},
        {"Shift+End selects to the end",
            {Type("abcd"), Press(VK_HOME), Press(VK_RIGHT), Press(VK_END, VK_SHIFT)}, "abcd", 4, 1, 0},
        {"End alone collapses the selection",
            {Type("abcd"), Press(VK_HOME), Press(VK_END, VK_SHIFT), Press(VK_HOME), Press(VK_END)}, "abcd", 4,
            4, 0},
        {"Delete at the caret and over a selection",
            {Type("abcdef"), Press(VK_HOME), Press(VK_DELETE), Press(VK_END), Press(VK_LEFT, VK_SHIFT),
                Press(VK_DELETE)},
            "bcde", 4, 4, 0},
        {"typing replaces the selection", {Type("abc"), Press(VK_HOME), Press(VK_RIGHT, VK_SHIFT), Type("Z")},
            "Zbc", 1, 1, 0},
        {"a long text scrolls to keep the caret in view", {Type("0123456789abcde")}, "0123456789abcde", 15,
            15, 5},
        {"Home scrolls back", {Type("0123456789abcde"), Press(VK_HOME)}, "0123456789abcde", 0, 0, 0},
        {"Escape is not handled, Tab and the arrows up and down pass",
            {Type("ab"), Press(VK_TAB), Press(VK_UP)}, "ab", 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything the previous case changed is reset, including insertMode, because Insert
        // toggles it.
        box.buffer.SetText(u"");
        box.caret = box.selectionStart = box.firstVisible = 0;
        box.insertMode = true;
        Run(c.inputs);
        EXPECT_STREQ(c.text, box.Text());
        EXPECT_EQ(c.caret, box.caret);
        EXPECT_EQ(c.selectionStart, box.selectionStart);
        EXPECT_EQ(c.firstVisible, box.firstVisible);
    }
    // Key returns whether the box handled the key: Escape gives 0 and Tab gives 1.
    EXPECT_EQ(0, Key(WM_KEYDOWN, VK_ESCAPE));
    EXPECT_EQ(1, Key(WM_KEYDOWN, VK_TAB));
}

TEST_F(EditBoxKeys, WordJumps)
{
    // In "ab  cd.ef gh", Ctrl+Right stops after the spaces at 4, before and after the '.' at 6 and
    // 7, at 10 and at the end, 12. Ctrl+Left stops at the same places in reverse, down to 0.
    Run({Type("ab  cd.ef gh"), Press(VK_HOME)});
    std::vector<int> stops;
    for (int i = 0; i < 5; ++i) {
        // Modifier is scoped to each pass, so Ctrl is released between jumps.
        Modifier ctrl(VK_CONTROL);
        Key(WM_KEYDOWN, VK_RIGHT);
        stops.push_back(box.caret);
    }
    EXPECT_EQ((std::vector<int> {4, 6, 7, 10, 12}), stops);
    stops.clear();
    for (int i = 0; i < 5; ++i) {
        Modifier ctrl(VK_CONTROL);
        Key(WM_KEYDOWN, VK_LEFT);
        stops.push_back(box.caret);
    }
    EXPECT_EQ((std::vector<int> {10, 7, 6, 4, 0}), stops);
}

TEST_F(EditBoxKeys, CutCopyAndPasteThroughTheClipboard)
{
    Run({Type("fish tank"), Press(VK_HOME)});
    for (int i = 0; i < 4; ++i)
        Run({Press(VK_RIGHT, VK_SHIFT)});
    // With "fish" selected, Ctrl+C copies it. End and Ctrl+V paste it at 9, giving 13 characters.
    Run({Char(3), Press(VK_END), Char(22)});
    EXPECT_STREQ("fish tankfish", box.Text());
    EXPECT_EQ(13, box.caret);
    // Ctrl+X cuts the selected "f", and Shift+Insert then pastes it at the end.
    Run({Press(VK_HOME), Press(VK_RIGHT, VK_SHIFT), Char(24)});
    EXPECT_STREQ("ish tankfish", box.Text());
    Run({Press(VK_END), Press(VK_INSERT, VK_SHIFT)});
    EXPECT_STREQ("ish tankfishf", box.Text());

    // An empty clipboard: the selection and the caret stay.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    // With the clipboard emptied, a paste over the one-character selection changes nothing: the
    // caret stays at 12 and the selection start at 13.
    Run({Press(VK_LEFT, VK_SHIFT), Char(22)});
    EXPECT_STREQ("ish tankfishf", box.Text());
    EXPECT_EQ(12, box.caret);
    EXPECT_EQ(13, box.selectionStart);
}

TEST_F(EditBoxKeys, MouseSelectsByPressAndDrag)
{
    Run({Type("abcdefgh")});
    // The text starts 3 pixels into the box at panel x 10; character 2 begins at panel x 33.
    const int textLeft = 20 + 10 + 3;
    // A point 2 pixels into character 2 anchors the selection before it at 2. A point 6 pixels
    // into character 5 passes its middle, so the caret goes after it at 6. Backspace then removes
    // c, d, e and f.
    Move(textLeft + 2 * kCharWidth + 2, 25);
    Down(textLeft + 2 * kCharWidth + 2, 25);
    Move(textLeft + 5 * kCharWidth + 6, 25, true); // past the middle of character 5: after it
    Up(textLeft + 5 * kCharWidth + 6, 25);
    EXPECT_EQ(2, box.selectionStart);
    EXPECT_EQ(6, box.caret);
    Run({Char(8)});
    EXPECT_STREQ("abgh", box.Text());
}

TEST_F(EditBoxKeys, AnInactiveOrHiddenBoxIgnoresKeys)
{
    Run({Type("ab")});
    // Key returns 0 for an inactive box and for an invisible one, and the text stays "ab".
    box.state = WidgetInactive;
    EXPECT_EQ(0, Key(WM_CHAR, 'c'));
    box.state = WidgetNormal;
    box.visible = 0;
    EXPECT_EQ(0, Key(WM_CHAR, 'c'));
    box.visible = 1;
    EXPECT_STREQ("ab", box.Text());
}

TEST_F(EditBoxKeys, TheFocusedBoxTakesTheKeysThatTypeOrEdit)
{
    // The focused box takes space, letters, digits, keypad digits, OEM punctuation and the editing
    // keys. It does not take Escape, Tab, function keys, Return or Up. An inactive box or a hidden
    // surface takes nothing.
    const struct Case {
        WPARAM key;
        bool taken;
    } cases[] = {{VK_SPACE, true}, {'A', true}, {'F', true}, {'7', true}, {VK_NUMPAD3, true},
        {VK_OEM_PERIOD, true}, {VK_BACK, true}, {VK_LEFT, true}, {VK_DELETE, true}, {VK_ESCAPE, false},
        {VK_TAB, false}, {VK_F1, false}, {VK_RETURN, false}, {VK_UP, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(surface.FocusTakesKey(c.key), c.taken);
    }
    box.state = WidgetInactive;
    EXPECT_FALSE(surface.FocusTakesKey('A')) << "an inactive box takes nothing";
    box.state = WidgetNormal;
    surface.Show(false);
    EXPECT_FALSE(surface.FocusTakesKey('A')) << "nor does one nobody sees";
}

TEST(ScriptTextBuffer, SizesAndLimits)
{
    ScriptTextBuffer empty;
    // SetBufferSize(-1) succeeds and gives a capacity of 256. A request for 1 gives 2.
    EXPECT_TRUE(empty.SetBufferSize(-1));
    EXPECT_EQ(256, empty.Capacity());
    ScriptTextBuffer one(1);
    EXPECT_EQ(2, one.Capacity());
    // SetText grows the buffer past its capacity: "abc" needs at least 4.
    EXPECT_TRUE(one.SetText(u"abc"));
    EXPECT_GE(one.Capacity(), 4);

    // The capacity stays at or below 0xFFFF. 0xFFFD characters fit and one more insert fits, but
    // the next insert of a character or a string fails. A SetText of 0xFFFE characters is refused
    // and keeps the old text.
    std::u16string longest(0xFFFD, u'x');
    ScriptTextBuffer big;
    EXPECT_TRUE(big.SetText(longest.c_str()));
    EXPECT_LE(big.Capacity(), 0xFFFF);
    EXPECT_TRUE(big.InsertChar(0, u'y')) << "0xFFFE characters fit with their NUL";
    EXPECT_FALSE(big.InsertChar(0, u'z'));
    EXPECT_FALSE(big.InsertString(0, u"z", -1));
    EXPECT_EQ(0xFFFE, big.Length());
    std::u16string tooLong(0xFFFE, u'x');
    EXPECT_FALSE(big.SetText(tooLong.c_str()));
    EXPECT_EQ(0xFFFE, big.Length()) << "a refused text leaves the old one";

    ScriptTextBuffer small;
    small.SetText(u"ab");
    // Inserts need a position from 0 to Length(), and RemoveChar needs one below Length(). A count
    // of 2 inserts only "xy" from "xyz".
    EXPECT_FALSE(small.InsertChar(3, u'c'));
    EXPECT_FALSE(small.InsertChar(-1, u'c'));
    EXPECT_FALSE(small.InsertString(-1, u"c", -1));
    EXPECT_FALSE(small.RemoveChar(2));
    EXPECT_TRUE(small.InsertString(1, u"xyz", 2));
    EXPECT_EQ(std::u16string(u"axyb"), std::u16string(small.Text()));
}

TEST(ScriptTextBuffer, HitTestsAndMeasuresStayWhileOtherBuffersGo)
{
    ScriptTextBuffer kept;
    kept.SetText(u"abc");
    // The advances are a 10, b 20 and c 10, so the character edges are 0, 10, 30 and 40, and CPtoX
    // of 2 gives 30.
    kept.SetAdvanceSource([](HDC, char32_t c) { return c == u'b' ? 20 : 10; });
    HDC dc = CreateCompatibleDC(nullptr);
    {
        ScriptTextBuffer gone;
        // gone is destroyed at the closing brace, before kept measures.
        gone.SetText(u"x");
    }
    int x = -1;
    ASSERT_TRUE(kept.CPtoX(dc, 2, false, &x)) << "another buffer's end does not stop measuring";
    EXPECT_EQ(30, x);
    struct Case {
        int x, cp;
        bool trailing;
    };
    // XtoCP gives the character under x, and trailing is set once x reaches that character's
    // middle. 4 is 0 leading and 5 is 0 trailing; 19 is 1 leading and 20 is 1 trailing; 35 is 2
    // trailing. x below 0 gives 0 leading, and x at or past 40 gives 3 trailing.
    const Case cases[] = {{-5, 0, false}, {4, 0, false}, {5, 0, true}, {19, 1, false}, {20, 1, true},
        {35, 2, true}, {40, 3, true}, {100, 3, true}};
    for (const Case& c : cases) {
        int cp = -1;
        bool trailing = false;
        ASSERT_TRUE(kept.XtoCP(dc, c.x, &cp, &trailing));
        EXPECT_EQ(c.cp, cp) << c.x;
        EXPECT_EQ(c.trailing, trailing) << c.x;
    }
    DeleteDC(dc);
}

} // namespace edit_box_test
} // namespace
