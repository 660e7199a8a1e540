// The surface window's widget protocol: mouse routing (hot, pressed, fire on release or on press
// with its repeat, wheel, popups, dragging the overlay), key routing, the queue of changed
// rectangles and the overlay's placement.

#include "ui/toolkit/SurfaceWindow.h"
#include "tests/ui/toolkit/GuiFixture.h"
#include "ui/toolkit/DropList.h"
#include "ui/toolkit/PushButton.h"
#include "ui/toolkit/WidgetGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
namespace surface_window_test {

using namespace toolkittest;

// A widget that writes down the mouse messages it gets.
class MouseWidget : public Widget {
public:
    bool OnMouse(UINT msg, WPARAM wParam, int x, int y) override
    {
        messages.push_back(msg);
        last = POINT {x, y};
        return Widget::OnMouse(msg, wParam, x, y);
    }
    int OnKey(UINT, WPARAM, LPARAM) override { return keyAnswer; }
    std::vector<UINT> messages;
    POINT last {0, 0};
    int keyAnswer = 1;
};

class SurfaceRouting : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        ok.Setup(1, 10, 10, 60, 20, "OK", "the ok button");
        held.Setup(2, 10, 40, 60, 20, "Held", nullptr);
        held.fireOnPress = 1;
        probe.rect = RECT {100, 100, 140, 120};
        probe.id = 3;
        panel.AddWidget(&ok);
        panel.AddWidget(&held);
        panel.AddWidget(&probe);
    }
    // Surface coordinates of a panel point.
    static int X(int x) { return x + 20; }
    static int Y(int y) { return y + 10; }

    PushButton ok;
    PushButton held;
    MouseWidget probe;
};

TEST_F(SurfaceRouting, ClickFiresOnReleaseInsideOnly)
{
    Move(X(20), Y(15));
    EXPECT_EQ(&ok, g_HotWidget);
    EXPECT_EQ(WidgetHot, ok.state);
    Down(X(20), Y(15));
    EXPECT_EQ(WidgetPressed, ok.state);
    EXPECT_EQ(0, panel.Count(1)) << "a plain button fires on release";
    Up(X(20), Y(15));
    EXPECT_EQ(1, panel.Count(1));

    // Pressed, then moved off and released outside: nothing fires, and the button lets go.
    Down(X(20), Y(15));
    Move(X(200), Y(150), true);
    EXPECT_EQ(WidgetNormal, ok.state);
    EXPECT_EQ(&ok, g_HotWidget) << "a held button keeps the mouse";
    Up(X(200), Y(150));
    EXPECT_EQ(1, panel.Count(1));
    EXPECT_EQ(nullptr, g_HotWidget);
}

TEST_F(SurfaceRouting, HeldFireOnPressButtonRepeats)
{
    struct Case {
        const char* name;
        float heldFor;
        int fires;
    };
    // Fires on the press, at 0.3 s, then every 0.2 s.
    const Case cases[] = {{"one second", 1.0f, 5}, {"released early", 0.25f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.commands.clear();
        Move(X(20), Y(45));
        Down(X(20), Y(45));
        for (float t = 0.1f; t <= c.heldFor + 0.01f; t += 0.1f)
            surface.Tick(0.1f);
        Up(X(20), Y(45));
        EXPECT_EQ(c.fires, panel.Count(2));
    }
}

TEST_F(SurfaceRouting, ShowingTheSurfaceForgetsWhatTheMouseLeftHotOrPressed)
{
    // Hidden under the pointer: once by Show itself, once after the hot widget was let go first
    // (as the tool menu does), and once while a button was held.
    const struct Case {
        const char* name;
        bool releaseFirst;
        bool pressed;
    } cases[] = {{"hidden", false, false}, {"let go, then hidden", true, false}, {"held", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Move(X(20), Y(15));
        if (c.pressed)
            Down(X(20), Y(15));
        ASSERT_EQ(c.pressed ? WidgetPressed : WidgetHot, ok.state);
        if (c.releaseFirst)
            SetHotWidget(nullptr);
        surface.Show(false);
        surface.Show(true);
        EXPECT_EQ(WidgetNormal, ok.state);
        EXPECT_EQ(nullptr, g_HotWidget);
        if (c.pressed)
            Up(X(200), Y(150));
    }
}

TEST_F(SurfaceRouting, HeldRepeatsFollowTheClockWhateverTheFrameRate)
{
    // Held for 1.6 s: the press, then repeats at 0.3, 0.5, ... 1.5 s.
    struct Case {
        const char* name;
        std::vector<float> steps; // frame steps, over and over
    };
    const Case cases[] = {{"60 frames a second", {1.0f / 60}}, {"5 a second, unevenly", {0.19f, 0.21f}},
        {"2 a second", {0.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.commands.clear();
        Move(X(20), Y(45));
        Down(X(20), Y(45));
        double held = 0;
        for (size_t i = 0; held < 1.6 - 1e-4; ++i) {
            const float step = std::min(c.steps[i % c.steps.size()], float(1.6 - held));
            surface.Tick(step);
            held += step;
        }
        Up(X(20), Y(45));
        EXPECT_EQ(8, panel.Count(2));
    }
}

TEST_F(SurfaceRouting, MessagesReachWidgetsInTheirContainersCoordinates)
{
    Move(X(110), Y(105));
    Down(X(110), Y(105));
    Up(X(110), Y(105));
    // The move that finds a widget makes it hot; the widget itself gets what follows.
    ASSERT_EQ(2u, probe.messages.size());
    EXPECT_EQ(UINT(WM_LBUTTONUP), probe.messages.back());
    EXPECT_EQ(110, probe.last.x);
    EXPECT_EQ(105, probe.last.y);
    // The wheel goes to the widget under the mouse, at the last point.
    Move(X(120), Y(110));
    probe.messages.clear();
    Wheel(-1);
    ASSERT_EQ(1u, probe.messages.size());
    EXPECT_EQ(UINT(WM_MOUSEWHEEL), probe.messages[0]);
    EXPECT_EQ(120, probe.last.x);
}

TEST_F(SurfaceRouting, KeysGoToTheFocusElseTheHotWidgetAndItsOwner)
{
    Move(X(110), Y(105));
    EXPECT_EQ(1, Key(WM_KEYDOWN, VK_DOWN));
    ASSERT_EQ(1u, panel.keys.size()) << "an unhandled key goes on to the owner";
    EXPECT_EQ(WPARAM(VK_DOWN), panel.keys[0].second);
    probe.keyAnswer = 0;
    Key(WM_KEYDOWN, VK_UP);
    EXPECT_EQ(1u, panel.keys.size()) << "a handled key stops at the widget";

    SetFocusWidget(&ok);
    panel.keys.clear();
    EXPECT_EQ(1, Key(WM_KEYDOWN, VK_LEFT));
    EXPECT_TRUE(panel.keys.empty()) << "the focus widget takes every key";
    surface.Show(false);
    EXPECT_EQ(nullptr, g_FocusWidget) << "a hidden surface keeps no focus";
}

TEST_F(SurfaceRouting, DraggingEmptyOverlaySpaceMovesItByTheWholeWay)
{
    surface.tilePanel.positionX = 100;
    surface.tilePanel.positionY = 50;
    // Empty space of the surface at (300, 200) is (400, 250) on the screen.
    surface.HandleInput(WM_MOUSEMOVE, 0, MAKELPARAM(400, 250));
    surface.HandleInput(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(400, 250));
    surface.HandleInput(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(410, 255));
    surface.HandleInput(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(430, 270));
    EXPECT_EQ(130, surface.tilePanel.positionX);
    EXPECT_EQ(70, surface.tilePanel.positionY);
    surface.HandleInput(WM_LBUTTONUP, 0, MAKELPARAM(430, 270));

    // A press that starts on a widget never drags.
    surface.HandleInput(WM_MOUSEMOVE, 0, MAKELPARAM(130 + X(20), 70 + Y(15)));
    surface.HandleInput(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(130 + X(20), 70 + Y(15)));
    surface.HandleInput(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 200));
    EXPECT_EQ(130, surface.tilePanel.positionX);
}

TEST_F(SurfaceRouting, APressOutsideAnOpenDropListClosesItAndFiresNothing)
{
    DropList list;
    list.id = 40;
    list.itemHeight = 16;
    list.Create(150, 20, 100, 124);
    list.AddItem("one", nullptr, false);
    list.AddItem("two", nullptr, false);
    panel.AddContainer(&list);
    list.Open();
    ASSERT_EQ(&list, g_PopupContainer);
    Move(X(20), Y(15));
    Down(X(20), Y(15));
    EXPECT_FALSE(list.IsOpen());
    EXPECT_EQ(nullptr, g_PopupContainer);
    EXPECT_EQ(0, panel.Count(40));
    Up(X(20), Y(15));
    EXPECT_EQ(0, panel.Count(1)) << "the press only closed the list";
}

TEST(SurfaceWindow, InvalidateQueuesRectanglesThatAreNotAlreadyCovered)
{
    SurfaceWindow surface;
    surface.Create(0, 0, 200, 100);
    surface.shown = 1;
    const RECT a {10, 10, 50, 50}, inside {20, 20, 30, 30}, b {40, 40, 90, 90};
    surface.Invalidate(&a);
    surface.Invalidate(&inside);
    surface.Invalidate(&b);
    EXPECT_EQ(2, surface.dirtyRects.Count());
    surface.Invalidate(nullptr);
    ASSERT_EQ(1, surface.dirtyRects.Count()) << "null replaces the queue by the whole surface";
    EXPECT_EQ(200, surface.dirtyRects[0].right);
    surface.shown = 0;
    surface.Invalidate(&a);
    EXPECT_EQ(1, surface.dirtyRects.Count()) << "a hidden surface queues nothing";
}

TEST(SurfaceWindow, PlaceAtCentresTheOverlayInsideTheScreen)
{
    struct Case {
        int x, y, screenWidth, screenHeight;
        int left, top;
    };
    // A 200 x 100 surface.
    const Case cases[] = {
        {400, 300, 800, 600, 300, 250}, // centred on the point
        {10, 10, 800, 600, 0, 0}, // kept inside at the top left
        {790, 590, 800, 600, 600, 500}, // and at the bottom right
        {50, 50, 150, 60, -25, -20}, // a screen smaller than the surface: centred on the screen
    };
    for (const Case& c : cases) {
        SurfaceWindow surface;
        surface.Create(0, 0, 200, 100);
        surface.PlaceAt(c.x, c.y, c.screenWidth, c.screenHeight);
        EXPECT_EQ(c.left, surface.tilePanel.positionX) << c.x << ", " << c.y;
        EXPECT_EQ(c.top, surface.tilePanel.positionY) << c.x << ", " << c.y;
    }
}

} // namespace surface_window_test
} // namespace
