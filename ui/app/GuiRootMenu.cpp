// The GUI root's Direct3D half: the skin pictures of the "System" pack, the tool menu, the cursors
// and the pop-up hints, and the root's mouse entry.

#include "ui/app/GuiRoot.h"

#include "aquarium/RuntimeOptions.h"
#include "engine/render/TextureManager.h"
#include "services/CursorSurface.h"
#include "services/FrameTimer.h"
#include "services/OffscreenSurface.h"
#include "services/UserSetRecord.h"
#include "ui/app/GuiScene.h"
#include "ui/app/OverlayHost.h"
#include "ui/app/TextTable.h"
#include "ui/toolkit/GuiDevice.h"
#include "ui/toolkit/RectMath.h"
#include "ui/toolkit/SkinPainter.h"
#include "ui/toolkit/WidgetGlobals.h"

#include <d3dx9.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Starts false, so a first UpdateCursorVisibility that finds the pointer hidden leaves the device
// cursor as it is; only a change of the answer reaches the device.
bool g_CursorShownByGui = false;

namespace {

// The blank cursor is a square of this side; it matches the smallest side LoadCursorImages gives a
// cursor frame.
constexpr int kBlankCursorSide = 32;

// A COLORREF of the layout as an opaque Direct3D colour.
D3DCOLOR Opaque(COLORREF colour)
{
    // A COLORREF keeps red in its low byte, while an ARGB D3DCOLOR keeps red in bits 16 to 23. For
    // example, RGB(255, 128, 0) is 0x000080FF and comes out as 0xFFFF8000.
    return 0xFF000000u | (DWORD(GetRValue(colour)) << 16) | (DWORD(GetGValue(colour)) << 8)
        | DWORD(GetBValue(colour));
}

float FrameTime()
{
    // The same step drives the tool menu's fade and the hint's timer. The menu therefore reaches
    // full alpha once the steps add up to 0.99 after its opening value of 0.01.
    return float(g_FrameTimer.FrameStep());
}

bool Flag(uint32_t flag)
{
    return (g_UserSet->flags1 & flag) != 0;
}

// A scratch surface filled with transparent black.
bool ClearSurface(IDirect3DSurface9* surface)
{
    // Rows are cleared one at a time because Pitch can be wider than Width * 4. The 4 bytes per
    // pixel match the A8R8G8B8 surfaces both callers make. Returns false, touching nothing, on a
    // null surface or a failed lock.
    D3DSURFACE_DESC desc = {};
    D3DLOCKED_RECT locked = {};
    if (!surface || FAILED(surface->GetDesc(&desc)) || FAILED(surface->LockRect(&locked, nullptr, 0)))
        return false;
    for (UINT y = 0; y < desc.Height; ++y)
        std::memset(
            static_cast<uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.Pitch), 0, desc.Width * 4);
    surface->UnlockRect();
    return true;
}

void SetDeviceCursor(int x, int y, IDirect3DSurface9* surface)
{
    // Without a device or a surface nothing is set, so the device keeps its previous cursor.
    if (g_GuiDevice && surface)
        g_GuiDevice->SetCursorProperties(UINT(x), UINT(y), surface);
}

} // namespace

// ---- skin

void GuiRoot::LoadSkin()
{
    LoadLanguageTable(kTextTableGuiInfo);
    // Reset before the read, so a value from an earlier load cannot survive when key 1004 is not
    // written.
    rightToLeft = 0;
    g_LanguageTables[kTextTableGuiInfo].GetInt(1004, &rightToLeft);

    ResourcePack system;
    // If the pack does not open, the three textures keep their earlier values (null after
    // ReleaseSkin) and no cursors load. With menuTexture null, the tool menu never counts as open.
    if (system.Open("System", DataStream::ModeFile)) {
        menuTexture = g_TextureManager.FindOrLoad(&system, "ToolBar.tga", false, -1);
        tooltipTexture = g_TextureManager.FindOrLoad(&system, "TT.tga", false, -1);
        markerTexture = g_TextureManager.FindOrLoad(&system, "PopHint.tga", false, -1);
        LoadCursorImages(&system);
    }
    blankCursor = std::make_unique<OffscreenSurface>();
    if (SUCCEEDED(blankCursor->Create(kBlankCursorSide, kBlankCursorSide, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH)))
        ClearSurface(blankCursor->Surface());
    CreateClassCursorSurface(&systemCursor, &systemHotSpot, appWindow);

    // One hot spot per configured cursor, with a negative count clamped to none. The virtual
    // InitCursorHotSpots then fills them; the base leaves every one at (0, 0).
    hotSpots.assign(size_t(std::max(config.cursorCount, 0)), POINT {0, 0});
    InitCursorHotSpots();

    // At least one byte, so the label always has room for the terminator.
    captionBuffer.assign(size_t(std::max(config.captionBufferSize, 1)), '\0');
    captionLabel.buffer = captionBuffer.data();
    captionLabel.bufferSize = int32_t(captionBuffer.size());
    // Room for any caption the buffer can hold, so the reordering is never cut short.
    reorderBuffer.assign(captionBuffer.size() + 1, '\0');

    // The menu quad samples the upper half of ToolBar.tga and the highlight samples just inside
    // the lower half. HitTestToolMenu later narrows the highlight to the hovered item's columns.
    menu.menu.SetRect(0, 0, config.menuWidth, config.menuHeight, false);
    menu.menu.SetTexCoords(0.0f, 0.0f, 1.0f, 0.5f, true);
    menu.highlight.SetRect(0, 0, config.menuWidth, config.menuHeight, false);
    menu.highlight.SetTexCoords(0.0f, 0.500001f, 1.0f, 0.999999f, true);
    menu.tooltip.SetRect(0, 0, config.tooltipWidth, config.tooltipHeight, true);
    hint.box.SetRect(0, 0, config.tooltipWidth, config.tooltipHeight, true);
    // Fade 0 means closed and hovered -1 means no item; IsPopupMenuOpen and Render read these.
    menu.fade = 0.0f;
    menu.hovered = -1;
    UpdateCursorShape(false);
    SetHotWidget(nullptr);
}

void GuiRoot::LoadCursorImages(ResourcePack* system)
{
    // The old frames go first so the new ones start at index 0, since SetCursorShape expects
    // cursor i at 2 * i and 2 * i + 1.
    ReleaseCursors();
    for (int i = 0; i < config.cursorCount; ++i) {
        char name[32];
        // Cursors are read as Cursor0.bmp, Cursor1.bmp and so on. The first missing or unreadable
        // file ends the loop, so cursorsLoaded counts only the unbroken run from 0.
        std::snprintf(name, sizeof(name), "Cursor%d.bmp", i);
        const DataBlock* block = system->FindEntry(name) ? system->ReadEntry(name) : nullptr;
        D3DXIMAGE_INFO info = {};
        if (!block || block->size <= 0
            || FAILED(D3DXGetImageInfoFromFileInMemory(block->data, UINT(block->size), &info)))
            break;
        const int width = int(info.Width);
        // Each bitmap stacks two frames, the normal one on top and the pressed one below. For a 48
        // x 96 bitmap: side 48, frameHeight 48, and frame 1 is read from rows 48 to 96. For a 24 x
        // 80 bitmap: side 32, frameHeight 40, rows 32.
        const int side = std::max(width, 32);
        const int frameHeight = int(info.Height) / 2;
        for (int frame = 0; frame < 2; ++frame) {
            auto surface = std::make_unique<OffscreenSurface>();
            if (SUCCEEDED(surface->Create(UINT(side), UINT(side), D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH))) {
                ClearSurface(surface->Surface());
                // A frame taller than the surface is cut to it.
                const int rows = std::min(frameHeight, side);
                const RECT source {0, frame * frameHeight, width, frame * frameHeight + rows};
                const RECT dest {0, 0, width, rows};
                // Pixels of the configured colour key become transparent black; the rest of the
                // surface stays cleared.
                D3DXLoadSurfaceFromFileInMemory(surface->Surface(), nullptr, &dest, block->data,
                    UINT(block->size), &source, D3DX_FILTER_NONE, config.cursorColourKey, nullptr);
            }
            // Pushed even when Create fails, so each cursor still takes exactly two slots.
            cursorFrames.push_back(std::move(surface));
        }
        ++cursorsLoaded;
    }
}

void GuiRoot::InitCursorHotSpots() { }

void GuiRoot::ReleaseCursors()
{
    cursorFrames.clear();
    cursorsLoaded = 0;
}

// Releases what LoadSkin and the layout built. The current panel is taken out of the root before
// the panels are deleted, so the root does not keep holding one that has been freed.
void GuiRoot::ReleaseSkin()
{
    ReleaseSurface();
    ReleaseCursors();
    if (systemCursor) {
        systemCursor->Release();
        systemCursor = nullptr;
    }
    blankCursor.reset();
    hint.text.Release();
    hint.box.Release();
    hint.marker.Release();
    menu.menu.Release();
    menu.highlight.Release();
    menu.tooltip.Release();
    // The texture manager owns the textures and lets them go with the device.
    menuTexture = tooltipTexture = markerTexture = nullptr;
    menu.fade = 0.0f;
    menu.hovered = -1;
    if (WidgetContainer* current = Panel(currentPanel))
        RemoveContainer(current);
    for (auto& panel : panels)
        panel.reset();
    // The class is unregistered only once no "3DView" child remains. If unregistering fails the
    // flag stays set, so a later call tries again.
    if (m_childClassRegistered && !childView && UnregisterClassA("3DView", instance))
        m_childClassRegistered = false;
    // Cleared so that the next UpdateCursorVisibility that finds the pointer visible shows it
    // again.
    g_CursorShownByGui = false;
}

// ---- cursors

void GuiRoot::ShowSystemCursor(bool show)
{
    SetDeviceCursor(0, 0, show ? systemCursor : (blankCursor ? blankCursor->Surface() : nullptr));
}

void GuiRoot::SetCursorShape(int index, bool pressed)
{
    // A negative index or a missing device changes nothing, not even toolCursor.
    if (index < 0 || !g_GuiDevice)
        return;
    toolCursor = index;
    IDirect3DSurface9* surface = nullptr;
    POINT hotSpot {0, 0};
    // The user's system-cursor flag takes precedence over the skin's images.
    if (Flag(UserSetRecord::kFlagUseSystemCursor)) {
        surface = systemCursor;
        hotSpot = systemHotSpot;
    } else {
        // The pressed frame follows its normal one; for example, index 3 pressed is frame 7. A
        // frame or hot spot out of range leaves the surface null or the hot spot at (0, 0), and
        // with a null surface the device keeps its old cursor.
        const size_t frame = size_t(2 * index + (pressed ? 1 : 0));
        if (frame < cursorFrames.size())
            surface = cursorFrames[frame]->Surface();
        if (size_t(index) < hotSpots.size())
            hotSpot = hotSpots[size_t(index)];
        // With the hide flag set, the blank surface replaces the image unless the menu is open or
        // the settings window is wanted.
        if (Flag(UserSetRecord::kFlagHideSystemCursor) && !IsPopupMenuOpen() && !g_SettingsWindowFlag) {
            surface = blankCursor ? blankCursor->Surface() : nullptr;
            hotSpot = POINT {0, 0};
        }
    }
    SetDeviceCursor(hotSpot.x, hotSpot.y, surface);
    UpdateCursorVisibility();
}

void GuiRoot::UpdateCursorVisibility()
{
    idleTime = 0.0f;
    // The pointer counts as visible when the hide flag is off, the tool menu is open or the
    // overlay is shown. This call also restarts the idle time.
    const bool visible = !Flag(UserSetRecord::kFlagHideSystemCursor) || IsPopupMenuOpen() || IsShown();
    if (visible == g_CursorShownByGui)
        return;
    g_CursorShownByGui = visible;
    ShowSystemCursor(visible);
}

void GuiRoot::UpdateCursorShape(bool pressed)
{
    const bool menuOpen = IsPopupMenuOpen();
    const bool freeRoam = g_GuiScene->FreeRoam();
    // In free roam with nothing open the index is 3; outside free roam with the menu or overlay
    // open it is 0; otherwise the last tool cursor is kept. Because SetCursorShape stores the
    // index in toolCursor, a forced 3 or 0 remains the tool cursor afterwards.
    int index = toolCursor;
    if (!menuOpen && !IsShown() && freeRoam)
        index = 3;
    else if (!freeRoam && (menuOpen || IsShown()))
        index = 0;
    SetCursorShape(index, pressed);
}

void GuiRoot::UpdateFrame(float dt)
{
    // In window mode the settings window is not an overlay, so there is nothing to hide here.
    if (windowMode)
        return;
    if (!g_SettingsWindowFlag) {
        if (IsShown())
            Show(false);
        if (g_GuiScene->FreeRoam() && IsPopupMenuOpen())
            ToggleToolMenu(0, 0);
    }
    if (!Flag(UserSetRecord::kFlagHideSystemCursor) && !IsPopupMenuOpen() && !IsShown()) {
        // The runtime options' delay before an idle pointer is hidden.
        const float delay = g_RuntimeOptions->autoHideDelay;
        // Idleness is tested before dt is added, so the blank cursor is set only on the frame that
        // crosses the delay. With a delay of 3, going from 2.9 to 3.1 sets it once, and later
        // frames leave it alone. Mouse moves and cursor updates reset idleTime.
        const bool wasIdle = idleTime > delay;
        idleTime += dt;
        if (!wasIdle && idleTime > delay)
            SetDeviceCursor(0, 0, blankCursor ? blankCursor->Surface() : nullptr);
    }
}

// ---- the tool menu

bool GuiRoot::IsPopupMenuOpen() const
{
    // The 0.01 that ToggleToolMenu sets marks the menu open before any fade has been drawn.
    return menuTexture && menu.fade != 0.0f;
}

void GuiRoot::ToggleToolMenu(int x, int y)
{
    idleTime = 0.0f;
    // Three cases. An open menu closes and free roam resumes. With the menu closed and the overlay
    // shown, only the overlay is hidden. Otherwise the menu opens at the mouse with its hover
    // state computed at once.
    if (IsPopupMenuOpen()) {
        g_GuiScene->SetFreeRoam(true);
        menu.fade = 0.0f;
        menu.hovered = -1;
        UpdateCursorShape(false);
        SetHotWidget(nullptr);
    } else {
        g_GuiScene->SetFreeRoam(false);
        if (IsShown()) {
            Show(false);
        } else {
            menu.fade = 0.01f;
            menu.menu.SetAlpha(menu.fade, true);
            PlaceToolMenu(x, y);
            HitTestToolMenu(x, y);
        }
    }
    UpdateCursorShape(false);
}

void GuiRoot::CloseToolMenu()
{
    // Unlike ToggleToolMenu, this leaves free roam as it is.
    menu.fade = 0.0f;
    menu.hovered = -1;
    UpdateCursorShape(false);
    SetHotWidget(nullptr);
}

void GuiRoot::PlaceToolMenuCentre(int x, int y)
{
    menu.centre = POINT {x, y};
}

// Only the right and bottom edges are held to the back buffer. For example, with a 200 x 100 menu
// on an 800 x 600 screen, x = 750 gives centre.x 700 and left edge 600.
void GuiRoot::PlaceToolMenu(int x, int y)
{
    const SIZE screen = BackBufferSize();
    const int halfWidth = config.menuWidth / 2, halfHeight = config.menuHeight / 2;
    menu.centre = POINT {x, y};
    if (x + halfWidth > screen.cx)
        menu.centre.x = screen.cx - halfWidth;
    if (y + halfHeight > screen.cy)
        menu.centre.y = screen.cy - halfHeight;
    menu.topLeft = POINT {menu.centre.x - halfWidth, menu.centre.y - halfHeight};
    menu.menu.SetRect(menu.topLeft.x, menu.topLeft.y, config.menuWidth, config.menuHeight, true);
}

int GuiRoot::HitTestToolMenu(int x, int y)
{
    // Cleared first, so any miss reports no item.
    menu.hovered = -1;
    idleTime = 0.0f;
    const RECT menuRect = MakeRect(menu.topLeft.x, menu.topLeft.y, config.menuWidth, config.menuHeight);
    if (!IsPopupMenuOpen() || !RectContains(menuRect, x, y))
        return -1;
    RECT item {0, 0, 0, 0};
    // Item rectangles are in menu coordinates and are shifted by the menu's corner; the first item
    // that holds the point wins.
    for (int i = 0; i < config.menuItemCount; ++i) {
        RECT r;
        if (ToolMenuItemRects(i, &r) && RectContains(OffsetRectBy(r, menu.topLeft.x, menu.topLeft.y), x, y)) {
            menu.hovered = i;
            item = r;
            break;
        }
    }
    if (menu.hovered < 0)
        return -1;
    const float width = float(config.menuWidth);
    // The highlight spans the item's columns at the full menu height. For example, an item from 40
    // to 80 in a 200-wide menu samples u from 0.2 to 0.4.
    menu.highlight.SetRect(
        menu.topLeft.x + item.left, menu.topLeft.y, RectWidth(item), config.menuHeight, false);
    menu.highlight.SetTexCoords(
        float(item.left) / width, 0.500001f, float(item.right) / width, 0.999999f, true);
    if (tooltipTexture) {
        RECT tip = item;
        TooltipRect(menu.hovered, &tip);
        tip = OffsetRectBy(tip, menu.topLeft.x, menu.topLeft.y);
        // The name shows on the band below its item.
        const float rows = float(std::max(config.menuItemCount, 1));
        menu.tooltip.SetRect(tip.left, tip.bottom + 1, RectWidth(item), config.tooltipHeight, false);
        menu.tooltip.SetTexCoords(
            0.0f, float(menu.hovered) / rows, 1.0f, float(menu.hovered + 1) / rows, true);
    }
    return menu.hovered;
}

bool GuiRoot::ToolMenuItemRects(int, RECT*)
{
    // The base has no items, so hit tests always miss and nothing is highlighted.
    return false;
}

void GuiRoot::TooltipRect(int, RECT*) { }

// Also called with -1 when a click misses every item.
void GuiRoot::RunMenuAction(int) { }

// ---- drawing

void GuiRoot::Render()
{
    IDirect3DDevice9* device = g_GuiDevice;
    if (!device)
        return;
    // While the menu is open it replaces the overlay entirely. menuTexture is non-null here
    // because IsPopupMenuOpen requires it.
    if (IsPopupMenuOpen()) {
        if (menu.fade < 1.0f) {
            menu.fade = std::min(menu.fade + FrameTime(), 1.0f);
            menu.menu.SetAlpha(menu.fade, true);
        }
        device->SetTexture(0, menuTexture->Texture());
        menu.menu.Draw();
        if (menu.hovered >= 0) {
            menu.highlight.Draw();
            if (tooltipTexture) {
                device->SetTexture(0, tooltipTexture->Texture());
                menu.tooltip.Draw();
            }
        }
        device->SetTexture(0, nullptr);
        return;
    }
    if (!IsShown())
        return;
    DrawOverlay();
    // The pop-up hint is drawn only when the layout has no caption area, PopHint.tga is loaded and
    // the caption is non-empty; DrawHint depends on that texture.
    if (!layout.HasCaption() && markerTexture && CaptionText()[0])
        DrawHint();
}

void GuiRoot::PreparePopupHint()
{
    hint.text.colour = Opaque(layout.captionColour);
    hint.text.shadow = true;
    hint.text.shadowColour = Opaque(layout.captionShadow);
    hint.text.shadowDx = hint.text.shadowDy = 1;
    hint.box.SetColour(Opaque(layout.hintTint), true);
    hint.marker.SetColour(Opaque(layout.hintTint), true);
}

void GuiRoot::SetCaption(int typeCode, const char* text)
{
    // Sliders show their value at once.
    hint.timer = typeCode >= 8 && typeCode <= 10 ? config.hintDelay : 0.0f;
    if (captionLabel.SetFittedText(text) && !layout.HasCaption() && markerTexture)
        hint.pending = 1;
}

// Three phases, chosen by the timer. Below start nothing is drawn. Between start and delay, a
// square marker grows at the mouse. For example, with delay 1, hintPopStart 0.5, hintPopSize 32
// and timer 0.75, b is 0.5, giving a side of 16 at half alpha. At delay or later, the box and text
// are drawn.
void GuiRoot::DrawHint()
{
    IDirect3DDevice9* device = g_GuiDevice;
    device->SetTexture(0, markerTexture->Texture());
    const float delay = config.hintDelay;
    const float start = delay * config.hintPopStart;
    if (hint.timer >= delay) {
        if (hint.pending)
            BuildHint();
        if (hint.text.IsBuilt()) {
            device->SetTexture(0, markerTexture->Texture());
            hint.box.Draw();
            hint.text.Draw();
        }
    } else if (hint.timer >= start) {
        const float b = (hint.timer - start) / (delay - start);
        const POINT mouse = GetMouseScreenPoint();
        const int side = int(b * config.hintPopSize);
        hint.marker.SetAlpha(b, false);
        hint.marker.SetRect(mouse.x, mouse.y, side, side, true);
        hint.marker.Draw();
    }
    device->SetTexture(0, nullptr);
    // The timer advances after drawing, by the same frame step as the menu fade.
    hint.timer += FrameTime();
}

void GuiRoot::BuildHint()
{
    hint.pending = 0;
    const char* text = ReorderRightToLeft(CaptionText());
    hint.text.SetText(
        text, int(std::strlen(text)), nullptr, rightToLeft ? nullptr : g_SkinPainter.GetFont(5));
    const int width = int(std::ceil(hint.text.ExtentWidth())) + config.hintMarginX;
    const int height = int(std::ceil(hint.text.ExtentHeight())) + config.hintMarginY;
    const SIZE screen = BackBufferSize();
    const POINT mouse = GetMouseScreenPoint();
    // The box starts at the mouse and is pulled back to stay on screen. For example, with a screen
    // width of 800, box width 120 and mouse x 750, x becomes 680. A box wider than the screen
    // starts at 0.
    const int x = std::max(0, std::min(int(mouse.x), int(screen.cx) - width));
    const int y = std::max(0, std::min(int(mouse.y), int(screen.cy) - height));
    hint.text.Move(x + config.hintTextOffsetX, y + config.hintTextOffsetY, false);
    hint.marker.SetAlpha(1.0f, true);
    hint.box.SetRect(x, y, width, height, true);
}

const char* GuiRoot::ReorderRightToLeft(const char* text)
{
    if (!text)
        text = "";
    if (!rightToLeft || reorderBuffer.empty())
        return text;
    const size_t room = reorderBuffer.size() - 1;
    // Text longer than the buffer is cut to room bytes before reordering.
    const size_t length = std::min(std::strlen(text), room);
    char* out = reorderBuffer.data();
    size_t first = 0;
    // For example, "ab" followed by high bytes H1 H2 H3 comes out as "ab" H3 H2 H1.
    while (first < length && static_cast<unsigned char>(text[first]) < 0x80)
        ++first;
    std::memcpy(out, text, first);
    // Every byte from the first high one on goes in at that place, so the rest comes out reversed.
    for (size_t i = first; i < length; ++i)
        out[first + (length - 1 - i)] = text[i];
    out[length] = '\0';
    return out;
}

// ---- the mouse

void GuiRoot::RouteMouse(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Widgets receive every message first, in window mode as well; the cursor and menu handling
    // below applies only to the overlay.
    HandleInput(msg, wParam, lParam);
    if (windowMode)
        return;
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (msg) {
    case WM_MOUSEMOVE:
        // The cursor is refreshed on a move only while the hide flag is off.
        if (!Flag(UserSetRecord::kFlagHideSystemCursor)) {
            idleTime = 0.0f;
            UpdateCursorShape(true);
        }
        if (IsPopupMenuOpen())
            HitTestToolMenu(x, y);
        break;
    case WM_LBUTTONDOWN:
        idleTime = 0.0f;
        // With the menu open, a left press runs the item under the mouse (-1 outside any item)
        // instead of changing the cursor.
        if (IsPopupMenuOpen())
            RunMenuAction(HitTestToolMenu(x, y));
        else
            UpdateCursorShape(true);
        break;
    case WM_LBUTTONUP:
        // A null caption restarts the hint timer at 0, and the cursor returns to its normal frame.
        SetCaption(0, nullptr);
        UpdateCursorShape(false);
        break;
    case WM_RBUTTONDOWN:
        // The right button opens or closes the tool menu at the mouse.
        ToggleToolMenu(x, y);
        break;
    default:
        break;
    }
}
