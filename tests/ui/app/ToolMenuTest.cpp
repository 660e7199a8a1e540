// The GUI root's Direct3D half on a device that draws nothing: the tool menu's place, hit test,
// highlight and tooltip, its four actions and how it opens again, the cursor the pointer takes,
// the idle pointer hidden, and the pop-up hint's timing, box and colours.

#include "app/SaverApp.h"
#include "platform/d3d9/D3d9TestHooks.h"
#include "services/FrameTimer.h"
#include "services/UserSetRecord.h"
#include "tests/support/OverlayBed.h"
#include "ui/toolkit/RectMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace tmtest {
namespace {
namespace tool_menu_test {

// Drives the overlay root made by OverlayBed on an 800 x 600 device, and checks the tool menu and
// the pointer through the root's members and routed mouse messages. SetUp clears the two globals
// the root reads, the settings-window flag and the last right-click point. It then starts the
// frame timer, makes the device and loads the skin, and stops the test if the menu texture is
// missing. Most tests open the menu with OpenAt, which turns free roam on before routing a right
// click, and find items with Item, which repeats the menu's item geometry. A test that changes a
// global the fixture does not reset, such as the user-set flag, puts it back itself.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

class ToolMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both globals are reset before every test: the Food item and ReopenToolMenu(true) read
        // g_RightClickPoint, and the settings item sets the flag.
        g_SettingsWindowFlag = false;
        g_RightClickPoint = POINT {0, 0};
        g_FrameTimer.Start(4.0);
        bed.MakeDevice(kScreenWidth, kScreenHeight);
        // A fatal assertion in SetUp skips the test body, so no test runs against a null device.
        ASSERT_NE(bed.device, nullptr);
        root.LoadSkin();
        ASSERT_NE(root.MenuTexture(), nullptr) << "ToolBar.tga of the System pack";
    }
    void TearDown() override { g_SettingsWindowFlag = false; }

    // The menu opened at (x, y) as by a right click.
    void OpenAt(int x, int y)
    {
        // Free roam is set before the click. MAKELPARAM packs x into the low word of lParam and y
        // into the high word.
        bed.scene.freeRoam = true;
        root.RouteMouse(WM_RBUTTONDOWN, 0, MAKELPARAM(x, y));
        ASSERT_TRUE(root.IsPopupMenuOpen());
    }
    // The centre of menu item i on the screen.
    POINT Item(int i) const
    {
        // Items are 51 pixels wide and begin 10 pixels in from the menu's left edge. Adding 25
        // reaches the middle of an item, and 30 is a row inside the items. For i = 2 with topLeft
        // (288, 258): x = 288 + 10 + 102 + 25 = 425, y = 288.
        return POINT {root.menu.topLeft.x + 10 + 51 * i + 25, root.menu.topLeft.y + 30};
    }

    OverlayBed bed;
    // root is bound to the root that bed owns, so bed must be declared first; swapping the two
    // members would read bed before it is built.
    OverlayRoot& root = *bed.root;
};

TEST_F(ToolMenuTest, TheMenuStaysOnScreenAtTheRightAndBottomOnly)
{
    // The menu is 224 x 84, and its top left is the centre less (112, 42). A click near the right
    // or bottom is pulled in so the menu ends at the screen edge: (790, 590) gives centre (688,
    // 558). A click near the top left is kept as it is, so (5, 5) puts the top left at (-107,
    // -37).
    struct Case {
        int x, y;
        POINT centre;
    } cases[] = {
        {400, 300, {400, 300}},
        {790, 590, {kScreenWidth - 112, kScreenHeight - 42}},
        {5, 5, {5, 5}},
    };
    for (const Case& c : cases) {
        root.PlaceToolMenu(c.x, c.y);
        EXPECT_EQ(root.menu.centre.x, c.centre.x) << c.x;
        EXPECT_EQ(root.menu.centre.y, c.centre.y) << c.y;
        EXPECT_EQ(root.menu.topLeft.x, c.centre.x - 112);
        EXPECT_EQ(root.menu.topLeft.y, c.centre.y - 42);
        EXPECT_TRUE(SameRect(root.menu.menu.Rect(), MakeRect(c.centre.x - 112, c.centre.y - 42, 224, 84)));
    }
}

TEST_F(ToolMenuTest, HoveringAnItemLightsItsColumnAndShowsItsName)
{
    OpenAt(400, 300);
    // Hovering item i sets the highlight to that item's full-height column. The highlight's u
    // starts at the column's left edge over the 224-wide texture. The tooltip is 51 x 16, lies at
    // least 65 pixels down, and its v range picks row i of four. For i = 1: u = 61 / 224, and v
    // runs from 0.25 to 0.5.
    for (int i = 0; i < 4; ++i) {
        const POINT p = Item(i);
        ASSERT_EQ(root.HitTestToolMenu(p.x, p.y), i);
        const RECT item = MakeRect(root.menu.topLeft.x + 10 + 51 * i, root.menu.topLeft.y, 51, 84);
        EXPECT_TRUE(SameRect(root.menu.highlight.Rect(), item)) << i;
        EXPECT_NEAR(root.menu.highlight.Vertex(0).u, (10.0f + 51.0f * float(i)) / 224.0f, 1e-5f);
        const RECT tip = root.menu.tooltip.Rect();
        EXPECT_EQ(tip.left, item.left);
        EXPECT_GE(tip.top, root.menu.topLeft.y + 65) << "on the band below the items";
        EXPECT_EQ(RectWidth(tip), 51);
        EXPECT_EQ(RectHeight(tip), 16);
        // top starts at 1 and bottom at 0, so the min and max over the four vertices find the v
        // range whatever the vertex order.
        float top = 1.0f, bottom = 0.0f;
        for (int v = 0; v < 4; ++v) {
            top = std::min(top, root.menu.tooltip.Vertex(v).v);
            bottom = std::max(bottom, root.menu.tooltip.Vertex(v).v);
        }
        EXPECT_NEAR(top, float(i) / 4.0f, 1e-5f) << "row " << i << " of the tooltips";
        EXPECT_NEAR(bottom, float(i + 1) / 4.0f, 1e-5f);
    }
    // x + 4 is inside the menu but before the first item at x + 10, so the rim gives -1 just as a
    // point outside does.
    EXPECT_EQ(root.HitTestToolMenu(root.menu.topLeft.x + 4, root.menu.topLeft.y + 30), -1) << "the rim";
    EXPECT_EQ(root.HitTestToolMenu(10, 10), -1) << "outside";
}

TEST_F(ToolMenuTest, FoodKeepsTheMenuAtTheClickAndTheOtherItemsDoWhatTheySay)
{
    // The Food item puts the menu back at g_RightClickPoint, so that point is set to the same
    // place where the menu opens.
    g_RightClickPoint = POINT {300, 200};
    OpenAt(300, 200);
    // Two rounds show that Food can be used again while the menu stays open, and that each press
    // reaches the scene once, giving two "food" calls.
    for (int round = 0; round < 2; ++round) {
        const POINT p = Item(0);
        root.RouteMouse(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        EXPECT_TRUE(root.IsPopupMenuOpen()) << "round " << round;
        EXPECT_EQ(root.menu.centre.x, 300) << "again at the right click";
        EXPECT_EQ(root.menu.centre.y, 200);
    }
    EXPECT_EQ(bed.scene.Calls("food").size(), 2u);

    // Free roam: the menu goes and the tour starts with its cursor.
    const POINT roam = Item(1);
    // Item 1 closes the menu, leaves free roam on and sets tool cursor 3.
    root.RouteMouse(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(roam.x, roam.y));
    EXPECT_FALSE(root.IsPopupMenuOpen());
    EXPECT_TRUE(bed.scene.freeRoam);
    EXPECT_EQ(root.toolCursor, 3);

    // The settings show where the menu was; a second time the layout is not read again.
    OpenAt(500, 400);
    // The settings item shows the panels with tilePanel placed at the menu centre less (300, 180).
    // Opened at (500, 400), the panel sits at (200, 220).
    const POINT settings = Item(2);
    root.RouteMouse(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(settings.x, settings.y));
    EXPECT_TRUE(root.IsShown());
    EXPECT_TRUE(g_SettingsWindowFlag);
    EXPECT_EQ(root.tilePanel.positionX + 300, 500);
    EXPECT_EQ(root.tilePanel.positionY + 180, 400);
    // The surface DC is kept, so a second MenuSettings can be shown to leave the same handle in
    // place.
    const HDC surface = root.Dc();
    root.RunMenuAction(OverlayRoot::MenuSettings);
    EXPECT_EQ(root.Dc(), surface);

    // A right click while the panels show only hides them.
    root.RouteMouse(WM_RBUTTONDOWN, 0, MAKELPARAM(100, 100));
    // The click at (100, 100) does not open a menu while the panels show; it hides them.
    EXPECT_FALSE(root.IsShown());
    EXPECT_FALSE(root.IsPopupMenuOpen());

    // -1 leaves an open menu alone.
    OpenAt(400, 300);
    // -1 is taken as no action.
    root.RunMenuAction(-1);
    EXPECT_TRUE(root.IsPopupMenuOpen());
    // Any other value only closes it.
    root.RunMenuAction(9022);
    // An action value the menu does not know still closes it.
    EXPECT_FALSE(root.IsPopupMenuOpen());
}

TEST_F(ToolMenuTest, CloseAsksTheWindowToClose)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "ToolMenuTestWindow";
    // The window uses DefWindowProcA, so a WM_CLOSE that was sent would be handled at once.
    // Finding WM_CLOSE in the queue with PeekMessageA and PM_REMOVE shows the action posts it.
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(
        0, "ToolMenuTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    root.SetApplicationWindow(window, nullptr);
    OpenAt(400, 300);
    root.RunMenuAction(OverlayRoot::MenuClose);
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_FALSE(root.IsPopupMenuOpen());
    DestroyWindow(window);
}

TEST_F(ToolMenuTest, TheMenuOpensAgainAtTheClickOrAtTheBottomMiddle)
{
    // Each reopen starts from a closed menu.
    root.CloseToolMenu();
    bed.scene.freeRoam = false;
    g_RightClickPoint = POINT {120, 80};
    // ReopenToolMenu(true) centres on g_RightClickPoint every time it is called.
    root.ReopenToolMenu(true);
    EXPECT_EQ(root.menu.centre.x, 120);
    EXPECT_EQ(root.menu.centre.y, 80);
    root.CloseToolMenu();
    root.ReopenToolMenu(true);
    EXPECT_EQ(root.menu.centre.y, 80) << "again at the click";
    root.CloseToolMenu();
    // ReopenToolMenu(false) uses the bottom middle, (400, 500) here, and writes it back into
    // g_RightClickPoint, so a later ReopenToolMenu(true) also lands there.
    root.ReopenToolMenu(false);
    EXPECT_EQ(root.menu.centre.x, kScreenWidth / 2);
    EXPECT_EQ(root.menu.centre.y, kScreenHeight - kScreenHeight / 6);
    EXPECT_EQ(g_RightClickPoint.x, kScreenWidth / 2);
    root.CloseToolMenu();
    bed.scene.freeRoam = true;
    root.ReopenToolMenu(false);
    EXPECT_FALSE(root.IsPopupMenuOpen()) << "never in free roam";
}

TEST_F(ToolMenuTest, ThePointerTakesTheCursorOfWhatItIsOver)
{
    struct Case {
        bool menu, shown, freeRoam;
        int stored, cursor;
    } cases[] = {
        {false, false, true, 1, 3},
        {true, false, false, 1, 0},
        {false, true, false, 1, 0},
        {false, false, false, 1, 1},
        {false, true, true, 2, 2},
    };
    for (const Case& c : cases) {
        // fade is set directly to mark the menu open or closed without running the open path.
        root.menu.fade = c.menu ? 1.0f : 0.0f;
        root.shown = c.shown;
        bed.scene.freeRoam = c.freeRoam;
        root.toolCursor = c.stored;
        root.UpdateCursorShape(false);
        EXPECT_EQ(root.toolCursor, c.cursor) << c.menu << c.shown << c.freeRoam;
    }
    // Cursor 3 is centred on its hot spot; the others point with their corner.
    root.menu.fade = 0.0f;
    root.shown = 0;
    bed.scene.freeRoam = true;
    root.UpdateCursorShape(false);
    // GetDeviceCursor reads back the image last given to the device. For cursor 3 the hot spot
    // (16, 16) is the middle of the 32-pixel image.
    platform::d3d9::DeviceCursor cursor = platform::d3d9::GetDeviceCursor(bed.device);
    EXPECT_EQ(cursor.hotSpotX, 16u);
    EXPECT_EQ(cursor.hotSpotY, 16u);
    EXPECT_EQ(cursor.width, 32u);
}

TEST_F(ToolMenuTest, AnIdlePointerHidesAndAHiddenPointerShowsOverTheMenu)
{
    // A cursor counts as blank when no pixel has a non-zero top byte.
    const auto blank = [&] {
        const platform::d3d9::DeviceCursor cursor = platform::d3d9::GetDeviceCursor(bed.device);
        for (DWORD p : cursor.pixels)
            if (p >> 24)
                return false;
        return true;
    };
    // With the hide flag cleared, idleness hides the pointer. The move resets the idle time, 4.0 s
    // is not enough, and 1.5 s more (5.5 s in all) passes the limit.
    g_UserSet->flags1 &= ~UserSetRecord::kFlagHideSystemCursor;
    root.RouteMouse(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_FALSE(blank());
    root.UpdateFrame(4.0f);
    EXPECT_FALSE(blank());
    root.UpdateFrame(1.5f);
    EXPECT_TRUE(blank()) << "hidden after 5 s without a move";
    root.RouteMouse(WM_MOUSEMOVE, 0, MAKELPARAM(12, 10));
    EXPECT_FALSE(blank()) << "back with the next move";

    // With the flag set, the pointer is blank over the scene at once, yet OpenAt shows it again
    // over the menu. The flag is cleared at the end because g_UserSet outlives the test.
    g_UserSet->flags1 |= UserSetRecord::kFlagHideSystemCursor;
    root.UpdateCursorShape(false);
    EXPECT_TRUE(blank()) << "hidden over the scene";
    OpenAt(400, 300);
    EXPECT_FALSE(blank()) << "shown over the menu";
    g_UserSet->flags1 &= ~UserSetRecord::kFlagHideSystemCursor;
}

TEST_F(ToolMenuTest, ASlidersHintShowsAtOnceOthersGrowAMarkerFirst)
{
    bed.ShowPanels(kScreenWidth, kScreenHeight);
    ASSERT_FALSE(root.layout.HasCaption());
    // The hint's colours are the layout's, opaque.
    EXPECT_EQ(root.hint.text.colour, 0xFFE8F8FFu);
    EXPECT_EQ(root.hint.text.shadowColour, 0xFF000810u);
    EXPECT_EQ(root.hint.box.Vertex(0).colour, 0xFFFFFFFFu);

    // Caption 8 starts the timer at hintDelay, so there is no wait. Caption 2 starts it at 0 and
    // marks the hint pending.
    root.SetCaption(8, "60 %");
    EXPECT_EQ(root.hint.timer, root.config.hintDelay) << "a slider's value shows at once";
    root.SetCaption(2, "Choose the fish of your tank");
    EXPECT_EQ(root.hint.timer, 0.0f);
    EXPECT_TRUE(root.hint.pending);
    // Frames of 0.25 s: nothing until 0.5 s, the marker growing from there, then at 1 s the box
    // with the text.
    root.DrawHint();
    root.DrawHint();
    root.DrawHint();
    EXPECT_EQ(RectWidth(root.hint.marker.Rect()), 0);
    root.DrawHint();
    EXPECT_EQ(RectWidth(root.hint.marker.Rect()), int(0.5f * root.config.hintPopSize));
    EXPECT_FALSE(root.hint.text.IsBuilt());
    root.DrawHint();
    ASSERT_TRUE(root.hint.text.IsBuilt());
    EXPECT_FALSE(root.hint.pending);
    const RECT box = root.hint.box.Rect();
    // The box is the text's width rounded up plus hintMarginX, and the text sits hintTextOffsetX
    // in from the box's left edge.
    EXPECT_EQ(RectWidth(box), int(std::ceil(root.hint.text.ExtentWidth())) + root.config.hintMarginX);
    EXPECT_EQ(root.hint.text.PositionX(), box.left + root.config.hintTextOffsetX);

    // At the screen's corner the box stays inside.
    root.lastMouse = POINT {kScreenWidth, kScreenHeight};
    root.hint.pending = 1;
    root.BuildHint();
    EXPECT_LE(root.hint.box.Rect().right, kScreenWidth);
    EXPECT_LE(root.hint.box.Rect().bottom, kScreenHeight);
}

TEST_F(ToolMenuTest, RightToLeftHintsReverseFromTheFirstHighByteWithinTheBuffer)
{
    // With rightToLeft set, the bytes from the first high byte to the end are reversed, and the
    // bytes before it stay. The third case shows that a low byte after the first high byte is
    // reversed along with it.
    root.rightToLeft = 1;
    struct Case {
        std::string text, result;
    } cases[] = {
        {"plain", "plain"},
        {"ab\xC1\xC2\xC3", "ab\xC3\xC2\xC1"},
        {"\xC1x\xC2", "\xC2x\xC1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(root.ReorderRightToLeft(c.text.c_str())), c.result);
    // The 200-byte input is longer than captionBuffer, and the result's length equals
    // captionBuffer.size().
    const std::string longText(200, '\xC5');
    EXPECT_EQ(std::string(root.ReorderRightToLeft(longText.c_str())).size(), root.captionBuffer.size())
        << "never longer than a caption";
    // With the flag off, the text comes back unchanged.
    root.rightToLeft = 0;
    EXPECT_STREQ(root.ReorderRightToLeft("\xC1z"), "\xC1z");
}

} // namespace tool_menu_test
} // namespace
} // namespace tmtest
