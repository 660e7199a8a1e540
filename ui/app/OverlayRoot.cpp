/*
 * Specialises the GUI root for the overlay: it creates the five tab panels on demand, finds them
 * again by tab id, builds the tool buttons and second row from the layout, and carries out the
 * tool-menu actions. currentPanelId follows every SwitchPanel, so the credits can be reset on
 * entry and stepped by Tick only while their tab shows. The menu actions and close buttons reach
 * the host through g_SettingsWindowFlag, g_RightClickPoint and WM_CLOSE.
 */
#include "ui/app/OverlayRoot.h"

#include "ui/app/ColourPanel.h"
#include "ui/app/CreditsPanel.h"
#include "ui/app/FishPanel.h"
#include "ui/app/GuiScene.h"
#include "ui/app/MusicPanel.h"
#include "ui/app/OptionsPanel.h"
#include "ui/app/OverlayHost.h"
#include "ui/app/TextTable.h"
#include "ui/toolkit/RectMath.h"
#include "ui/toolkit/SkinPainter.h"

#include <cmath>

OverlayRoot g_OverlayRoot;

namespace {

constexpr char kLayoutName[] = "Layout\\Layout";
constexpr char kEpicModePicture[] = "Layout\\EpicMode.bmp";

} // namespace

OverlayRoot::OverlayRoot()
{
    config.cursorCount = 4;
    config.menuItemCount = 4;
    config.tabCount = 5;
    config.toolButtonCount = 4;
    config.secondRowCount = 1;
    config.defaultViewWidth = 5;
    config.defaultViewHeight = 5;
    layout.SetDefaults();
}

OverlayRoot::~OverlayRoot() = default;

void OverlayRoot::LoadSkinParts()
{
    SkinPainter& painter = g_SkinPainter;
    // The painter's combo and check box offsets are set before the base loads the skin parts.
    painter.comboOffsetX = -5;
    painter.comboOffsetY = 0;
    painter.checkBoxOffsetX = 3;
    painter.checkBoxOffsetY = 2;
    GuiRoot::LoadSkinParts();
    const COLORREF normal = layout.styleColours[0];
    // Style 2 takes layout colour 0 for its first five colours and layout colour 5 for the last.
    painter.SetStyleColours(2, normal, normal, normal, normal, normal, layout.styleColours[5]);
    epicModePicture.LoadBmp(kEpicModePicture, DataStream::ModeFile, nullptr);
}

void OverlayRoot::RestoreBackground(const RECT* area)
{
    SurfaceWindow::RestoreBackground(area);
    auto* fish = static_cast<FishPanelBase*>(Panel(0));
    // The picture shows only while the GUI is shown, panel 0 is current, the fish panel's reset
    // button is inactive and the picture is loaded.
    if (!IsShown() || !fish || currentPanel != 0 || fish->resetButton.state != WidgetInactive
        || !epicModePicture.Block())
        return;
    // A DIB's height may be negative, so its absolute value is used as the picture's height.
    const RECT picture = MakeRect(
        panelRect.left, panelRect.top, epicModePicture.Width(), std::abs(epicModePicture.Height()));
    if (!area) {
        epicModePicture.DrawAt(Dc(), picture.left, picture.top);
        return;
    }
    // For a partial repaint only the overlap is drawn, taken from the picture at the same offset:
    // an area from x 120 over a picture at x 100 copies from source column 20.
    const RECT part = IntersectRects(*area, picture);
    if (!RectIsEmpty(part))
        epicModePicture.DrawPart(Dc(), part.left, part.top, part.left - picture.left, part.top - picture.top,
            RectWidth(part), RectHeight(part));
}

WidgetContainer* OverlayRoot::CreatePanel(int id)
{
    switch (id) {
    case kFishTab:
        return new class FishPanel;
    case kColourTab:
        return new ColourPanel;
    case kOptionsTab:
        return new OptionsPanel;
    case kMusicTab:
        return new MusicPanel;
    case kCreditsTab:
        return new CreditsPanel;
    default:
        return nullptr;
    }
}

CreditsPanel* OverlayRoot::Credits() const
{
    return static_cast<CreditsPanel*>(Panel(kCreditsTab - kFirstTabId));
}

MusicPanel* OverlayRoot::Music() const
{
    return static_cast<MusicPanel*>(Panel(kMusicTab - kFirstTabId));
}

FishPanelBase* OverlayRoot::FishPanel() const
{
    return static_cast<FishPanelBase*>(Panel(kFishTab - kFirstTabId));
}

void OverlayRoot::SwitchPanel(int id)
{
    CreditsPanel* credits = Credits();
    // The credits restart only when their tab is entered from another one, not when it is chosen
    // again.
    if (id == kCreditsTab && credits && currentPanelId != kCreditsTab)
        credits->view.Reset();
    currentPanelId = id;
    GuiRoot::SwitchPanel(id);
}

void OverlayRoot::SetUpToolButtons(int id)
{
    const int index = id - kFirstToolButtonId;
    // Each button's rectangle comes from the layout at the same index; ids beyond kMaxPanels
    // buttons are ignored.
    if (index < 0 || index >= kMaxPanels)
        return;
    PushButton& button = toolButtons[index];
    const RECT& r = layout.toolButtons[index];
    button.Setup(uint16_t(id), r.left, r.top, RectWidth(r), RectHeight(r), GuiText(id), GuiHint(id));
    button.styleIndex = 0;
    button.drawSkin = 0;
    // The close button gets an icon centred in it: a 40-pixel-wide button with a 24-pixel image
    // puts the image at x 8.
    if (id == kCloseImageButton && FindIcon("XC", 4, &button.image)) {
        button.imageX = (RectWidth(r) - button.image.Width()) / 2;
        button.imageY = (RectHeight(r) - button.image.FrameHeight()) / 2;
    }
    AddWidget(&button);
}

void OverlayRoot::SetUpSecondRow(int id)
{
    const int index = id - kFirstSecondRowId;
    if (index < 0 || index >= kMaxPanels)
        return;
    PushButton& button = secondRow[index];
    const RECT& r = layout.secondRow[index];
    button.Setup(uint16_t(id), r.left, r.top, RectWidth(r), RectHeight(r), GuiText(id), GuiHint(id));
    button.styleIndex = 2;
    // Unlike the tool buttons, these are not added to the container here.
    button.drawSkin = 0;
}

void OverlayRoot::OnToolButton(int id)
{
    if (id == kTitleButton) {
        toolButtons[0].SetState(WidgetNormal);
        return;
    }
    if (id != kCloseImageButton && id != kCloseButton)
        return;
    toolButtons[kCloseImageButton - kFirstToolButtonId].SetState(WidgetNormal);
    // In window mode closing ends the program; otherwise the GUI is hidden and the tool menu
    // reopened at the bottom middle of the screen, unless free roam is on.
    if (windowMode) {
        if (appWindow)
            PostMessageA(appWindow, WM_CLOSE, 0, 0);
    } else {
        Show(false);
        ReopenToolMenu(false);
    }
    g_SettingsWindowFlag = false;
    UpdateCursorShape(true);
}

void OverlayRoot::RunMenuAction(int item)
{
    // -1 means no item was chosen; the menu is left as it is.
    if (item == -1)
        return;
    switch (item) {
    case MenuDropFood:
        g_GuiScene->DropFood();
        toolCursor = 1;
        break;
    case MenuFreeRoam:
        g_GuiScene->SetFreeRoam(true);
        toolCursor = 3;
        break;
    case MenuSettings:
        LoadLayout(false, kLayoutName, false);
        ShowAt(menu.centre.x, menu.centre.y, 0, 0);
        // Keeps the panels shown until a close button clears it.
        g_SettingsWindowFlag = true;
        break;
    case MenuClose:
        if (appWindow)
            PostMessageA(appWindow, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
    // After dropping food the menu comes back at the last right click, unless free roam is on.
    CloseToolMenu();
    if (item == MenuDropFood && !g_GuiScene->FreeRoam())
        ReopenToolMenu(true);
    idleTime = 0.0f;
}

void OverlayRoot::ReopenToolMenu(bool useStored)
{
    if (g_GuiScene->FreeRoam())
        return;
    POINT& rightClick = g_RightClickPoint;
    if (useStored && (lastReopenPoint.x != rightClick.x || lastReopenPoint.y != rightClick.y)) {
        ToggleToolMenu(rightClick.x, rightClick.y);
        lastReopenPoint = rightClick;
        // The next stored reopen again finds the points different and opens at the click.
        lastReopenPoint.y -= 1;
    } else {
        // Otherwise the menu opens in the middle, a sixth of the height above the bottom: 1024 x
        // 768 gives (512, 640), which also becomes the stored right click.
        const SIZE screen = BackBufferSize();
        const POINT point {screen.cx / 2, screen.cy - screen.cy / 6};
        ToggleToolMenu(point.x, point.y);
        lastReopenPoint = rightClick = point;
    }
    // The item under the pointer is hit-tested at once, in client coordinates, so the menu matches
    // the pointer before any mouse move.
    POINT cursor {0, 0};
    GetCursorPos(&cursor);
    if (appWindow)
        ScreenToClient(appWindow, &cursor);
    HitTestToolMenu(cursor.x, cursor.y);
}

void OverlayRoot::InitCursorHotSpots()
{
    // Cursor 3's hot spot is set to (16, 16) only when that cursor exists.
    if (hotSpots.size() > 3)
        hotSpots[3] = POINT {16, 16};
}

bool OverlayRoot::ToolMenuItemRects(int i, RECT* rect)
{
    if (i < 0 || i >= 4)
        return false;
    *rect = MakeRect(10 + i * kMenuItemWidth, 10, kMenuItemWidth, kMenuItemHeight);
    return true;
}

void OverlayRoot::Resize(int width, int height)
{
    // While shown, the layout is redone before the base resizes.
    if (IsShown())
        AfterLayout();
    GuiRoot::Resize(width, height);
}

void OverlayRoot::SetCaption(int typeCode, const char* text)
{
    GuiRoot::SetCaption(typeCode, text);
    // The first second-row button shows the caption and takes no clicks.
    secondRow[0].SetText(CaptionText());
    secondRow[0].hitEnabled = 0;
}

void OverlayRoot::SyncMusicPanel()
{
    if (MusicPanel* music = Music())
        music->view.ShowCurrent();
}

void OverlayRoot::Tick(float dt)
{
    // While hidden the timer stands still; once shown, every kCreditsStep (0.1 s) the credits step
    // on their tab or reset elsewhere. The timer restarts at zero, dropping any time beyond the
    // step.
    if (!IsShown())
        return;
    SurfaceWindow::Tick(dt);
    creditsTimer += dt;
    if (creditsTimer < kCreditsStep)
        return;
    creditsTimer = 0.0f;
    if (CreditsPanel* credits = Credits()) {
        if (currentPanelId == kCreditsTab)
            credits->view.Step();
        else
            credits->view.Reset();
    }
}

bool OverlayRoot::RouteKeyMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    // RouteKey returns 0 when a widget took the message.
    return RouteKey(message, wParam, lParam) == 0;
}

void OverlayRoot::RouteMouseMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    RouteMouse(message, wParam, lParam);
}
