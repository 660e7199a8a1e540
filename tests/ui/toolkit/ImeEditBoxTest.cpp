// The input-method edit box fed by the window layer's composition messages: sequences of
// composition text, results and cancels checked against the box's text, caret and the list item
// that shows the composition; the candidate page built from a candidate list; the posted key-up of
// a modifier the input method swallowed.

#include "ui/toolkit/ImeEditBox.h"
#include "platform/win32/user/InputMethod.h"
#include "platform/win32/user/Keyboard.h"
#include "platform/win32/user/WindowTable.h"
#include "tests/ui/toolkit/GuiFixture.h"
#include "ui/toolkit/EditBox.h"
#include "ui/toolkit/ImeState.h"
#include "ui/toolkit/WidgetGlobals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
namespace ime_edit_box_test {

using namespace toolkittest;

// The surface that keyboard and IME messages are passed to; it is null outside a test, so messages
// that arrive after TearDown are not routed.
SurfaceWindow* g_routeTo = nullptr;
// Every WM_KEYUP the window procedure has received, kept for the Alt test.
std::vector<MSG> g_keyUps;

// Keyboard and IME messages are logged (key-ups only) and then handed to RouteKey of the current
// surface with their own wParam and lParam; all other messages go to DefWindowProcA.
LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_NOTIFY:
        if (message == WM_KEYUP)
            g_keyUps.push_back(MSG {hwnd, message, wParam, lParam, 0, {0, 0}});
        if (g_routeTo)
            g_routeTo->RouteKey(message, wParam, lParam);
        // Routed messages return 0 and never reach DefWindowProcA.
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

class ImeBox : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // The static initialiser registers the class once per process; later SetUps reuse it, and
        // a failed registration fails every one of them.
        static bool registered = [] {
            WNDCLASSA wc {};
            wc.lpfnWndProc = Procedure;
            wc.lpszClassName = "ImeBoxTest";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        // A real window gives the platform IME calls a target, which Target looks up with
        // FindLocal.
        window = CreateWindowExA(
            0, "ImeBoxTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, window);
        SetFocus(window);
        g_routeTo = &surface;
        g_keyUps.clear();
        box.Setup(13, 10, 200, 107, 24, nullptr, nullptr);
        // Every character advances 10 pixels, so caret and scroll positions do not depend on a
        // font.
        box.buffer.SetAdvanceSource([](HDC, char32_t) { return 10; });
        panel.AddWidget(&box);
        // (30, 215) lies inside the panel, which starts at (20, 10), and the box must take the
        // focus from this click.
        Click(30, 215);
        ASSERT_EQ(&box, g_FocusWidget);
    }
    void TearDown() override
    {
        // Cleared before the window is destroyed, so messages sent during destruction are not
        // routed into the surface.
        g_routeTo = nullptr;
        SetFocusWidget(nullptr);
        DestroyWindow(window);
        GuiFixture::TearDown();
    }
    // Dispatches every pending message of the thread, so posted IME and key messages reach
    // Procedure before the checks.
    void Pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    platform::user::WindowPtr Target() { return platform::user::FindLocal(window); }

    HWND window = nullptr;
    ImeEditBox box;
};

TEST_F(ImeBox, WithoutAnInputMethodTheBoxIsAPlainEditBox)
{
    // Skipped when the thread's keyboard layout is an input method.
    if (ImmIsIME(GetKeyboardLayout(0)))
        GTEST_SKIP() << "an input method already composed in this program";
    for (const char* c = "ab"; *c; ++c)
        Key(WM_CHAR, WPARAM(*c));
    EXPECT_STREQ("ab", box.Text());
    EXPECT_FALSE(surface.HoldsContainer(&g_ImeCandidateList)) << "no list without an input method";
}

TEST_F(ImeBox, CompositionSequences)
{
    // Edit sends composition text, where empty text ends the composition; Commit sends a result;
    // Typed sends each character as WM_CHAR.
    enum Kind { Edit, Commit, Typed };
    struct Step {
        Kind kind;
        std::u16string text;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* text; // the box's text
        int caret;
        const char* item; // the list's item: the composition
    };
    const Case cases[] = {
        {"composing shows in the list, not in the box", {{Edit, u"k"}, {Edit, u"\u304B"}}, "", 0, "\u304B"},
        {"the result is typed at the caret", {{Typed, u"ab"}, {Edit, u"\u304B"}, {Commit, u"\u87F9"}},
            "ab\u87F9", 3, ""},
        {"a three-character result", {{Edit, u"sakana"}, {Commit, u"\u3055\u304B\u306A"}},
            "\u3055\u304B\u306A", 3, ""},
        {"a cancelled composition leaves the box", {{Typed, u"x"}, {Edit, u"abc"}, {Edit, u""}}, "x", 1, ""},
        {"an ideographic space does not replace the composition", {{Edit, u"\u304B"}, {Edit, u"\u3000"}}, "",
            0, "\u304B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Text, caret, selection start and first visible character are reset, so each case starts
        // from an empty box.
        box.buffer.SetText(u"");
        box.caret = box.selectionStart = box.firstVisible = 0;
        for (const Step& step : c.steps) {
            if (step.kind == Edit) {
                platform::user::ImeEditing(Target(), step.text);
            } else if (step.kind == Commit) {
                ASSERT_TRUE(platform::user::ImeCommit(Target(), step.text));
            } else {
                for (char16_t ch : step.text)
                    Key(WM_CHAR, ch);
            }
            Pump();
        }
        EXPECT_STREQ(c.text, box.Text());
        EXPECT_EQ(c.caret, box.caret);
        // The list must be shown and hold exactly one item, the open composition, which is empty
        // after a commit or a cancel.
        ASSERT_TRUE(surface.HoldsContainer(&g_ImeCandidateList)) << "the list stands above the focused box";
        ASSERT_EQ(1, g_ImeCandidateList.Count());
        EXPECT_STREQ(c.item, g_ImeCandidateList.GetItemText(0));
        // Closes any composition that is still open so the next case starts clean.
        platform::user::ImeEditing(Target(), u""); // end whatever is left open
        Pump();
    }
    // With the panel at 10 and the box's top 200 below it, the list's top is 210 - kHeight.
    EXPECT_EQ(10 + 200 - ImeCandidateList::kHeight, g_ImeCandidateList.rect.top)
        << "the list's bottom meets the box's top (the panel lies at 10)";
}

TEST_F(ImeBox, TheListMayJoinTheRootWhileTheRootPaints)
{
    platform::user::ImeEditing(Target(), u"x");
    Pump();
    ASSERT_TRUE(surface.HoldsContainer(&g_ImeCandidateList));
    // Taken down and the box still focused: the next full repaint puts the list up again from
    // inside the painting of the root's containers.
    surface.RemoveContainer(&g_ImeCandidateList);
    // Four more containers are added after the list is removed, so the root paints more containers
    // than it held before.
    RecordingContainer later[4];
    for (RecordingContainer& c : later)
        surface.AddContainer(&c);
    surface.Repaint();
    EXPECT_TRUE(surface.HoldsContainer(&g_ImeCandidateList));
    platform::user::ImeEditing(Target(), u"");
    Pump();
}

TEST_F(ImeBox, AResultReplacesTheSelection)
{
    for (const char* c = "abc"; *c; ++c)
        Key(WM_CHAR, WPARAM(*c));
    // After select-all the one-character result replaces "abc", which leaves the caret at 1.
    Key(WM_CHAR, 1); // Ctrl+A
    platform::user::ImeEditing(Target(), u"n");
    ASSERT_TRUE(platform::user::ImeCommit(Target(), u"\u306B"));
    Pump();
    EXPECT_STREQ("\u306B", box.Text());
    EXPECT_EQ(1, box.caret);
}

TEST_F(ImeBox, ASwallowedAltKeyUpIsPostedOnce)
{
    // The Alt key is held in the async state through both key-downs and released before the
    // key-ups, and the box's key-up handling must post the Alt key-up once across the two later
    // key-ups.
    platform::user::SetAsyncKeyDown(VK_MENU, true);
    Key(WM_SYSKEYDOWN, VK_MENU);
    box.OnKey(WM_SYSKEYDOWN, VK_MENU, LPARAM(0x20380001));
    platform::user::SetAsyncKeyDown(VK_MENU, false);
    box.OnKey(WM_KEYUP, 'A', LPARAM(0xC01E0001));
    Pump();
    box.OnKey(WM_KEYUP, 'B', LPARAM(0xC0300001));
    Pump();
    std::vector<MSG> altUps;
    for (const MSG& m : g_keyUps)
        if (m.wParam == VK_MENU)
            altUps.push_back(m);
    ASSERT_EQ(1u, altUps.size());
    EXPECT_EQ(uint32_t(0xC0380001), uint32_t(altUps[0].lParam)) << "scan code kept, bits 30 and 31 set";
}

// A candidate list block of the given strings.
std::vector<uint8_t> CandidateBlock(
    const std::vector<std::u16string>& strings, DWORD selection, DWORD pageStart, DWORD pageSize)
{
    // The fixed fields up to dwOffset, then one DWORD offset per string: two strings add 8 bytes
    // to the header.
    const size_t header = offsetof(CANDIDATELIST, dwOffset) + strings.size() * sizeof(DWORD);
    std::vector<uint8_t> block(header);
    std::vector<DWORD> offsets;
    for (const std::u16string& s : strings) {
        offsets.push_back(DWORD(block.size()));
        const auto* bytes = reinterpret_cast<const uint8_t*>(s.c_str());
        // (size + 1) * 2 bytes, so each UTF-16 string keeps its terminator.
        block.insert(block.end(), bytes, bytes + (s.size() + 1) * 2);
    }
    CANDIDATELIST list {};
    list.dwSize = DWORD(block.size());
    list.dwCount = DWORD(strings.size());
    list.dwSelection = selection;
    list.dwPageStart = pageStart;
    list.dwPageSize = pageSize;
    // The header is copied in after the strings are appended, so dwSize holds the final block
    // length.
    std::memcpy(block.data(), &list, offsetof(CANDIDATELIST, dwOffset));
    std::memcpy(
        block.data() + offsetof(CANDIDATELIST, dwOffset), offsets.data(), offsets.size() * sizeof(DWORD));
    return block;
}

std::u16string Slot(int k)
{
    return std::u16string(g_ImeCandidates.candidates[k]);
}

TEST(ImeCandidates, PagesAreLabelledBoundedAndNeverDivideByZero)
{
    std::vector<std::u16string> strings;
    // Twenty strings, from "cA" up to "cT".
    for (int i = 0; i < 20; ++i)
        strings.push_back(u"c" + std::u16string(1, char16_t(u'A' + i)));
    // In vertical form a label is a digit and a space before the text, and the tenth slot is
    // labelled 0.
    g_ImeState.verticalCandidates = true;

    auto twelve = CandidateBlock(strings, 0, 0, 12);
    FillCandidatePage(reinterpret_cast<CANDIDATELIST*>(twelve.data()), DWORD(twelve.size()), false);
    EXPECT_EQ(10, g_ImeCandidates.candidateCount) << "at most ten of a page of twelve";
    EXPECT_EQ(u"1 cA", Slot(0));
    EXPECT_EQ(u"0 cJ", Slot(9));

    // With selection 13 and pages of 9, the page starts at 9, so the first slot holds "cJ".
    auto japanese = CandidateBlock(strings, 13, 0, 9);
    FillCandidatePage(reinterpret_cast<CANDIDATELIST*>(japanese.data()), DWORD(japanese.size()), true);
    EXPECT_EQ(u"1 cJ", Slot(0)) << "the page of the selection starts at 9";

    g_ImeState.verticalCandidates = false;
    // A page size of 0 counts as 10, so selection 13 falls on the page from 10 ("cK"); in
    // horizontal form the space comes after the text.
    auto noPage = CandidateBlock(strings, 13, 0, 0);
    FillCandidatePage(reinterpret_cast<CANDIDATELIST*>(noPage.data()), DWORD(noPage.size()), true);
    EXPECT_EQ(10, g_ImeCandidates.pageSize) << "a page size of 0 counts as ten";
    EXPECT_EQ(u"1cK ", Slot(0));

    // A string longer than its slot is cut; an offset outside the block gives an empty candidate.
    auto odd = CandidateBlock({std::u16string(600, u'x'), u"y"}, 0, 0, 10);
    // Points the second offset far outside the block, which leaves only the label "2 " in its
    // slot.
    reinterpret_cast<CANDIDATELIST*>(odd.data())->dwOffset[1] = 0x7FFFFFF0;
    FillCandidatePage(reinterpret_cast<CANDIDATELIST*>(odd.data()), DWORD(odd.size()), false);
    EXPECT_EQ(size_t(ImeCandidateData::kLength - 1), Slot(0).size());
    EXPECT_EQ(u"2 ", Slot(1));
    EXPECT_EQ(2, g_ImeCandidates.candidateCount);

    // More strings said than the block can hold: only offsets inside the block are read.
    auto short_ = CandidateBlock({u"a", u"b"}, 0, 0, 10);
    // Claims 5000 strings in a block that holds offsets for 2; the page still holds no more than
    // 10 entries.
    reinterpret_cast<CANDIDATELIST*>(short_.data())->dwCount = 5000;
    FillCandidatePage(reinterpret_cast<CANDIDATELIST*>(short_.data()), DWORD(short_.size()), false);
    EXPECT_EQ(u"1a ", Slot(0));
    EXPECT_LE(g_ImeCandidates.candidateCount, 10);
}

} // namespace ime_edit_box_test
} // namespace
