// The GUI root's layout half: the layout files, the surface built from them, the settings window's
// shape and its "3DView" child, the tabs and their panels.

#include "ui/app/GuiRoot.h"

#include "ui/app/TextTable.h"
#include "ui/toolkit/DibImage.h"
#include "ui/toolkit/GuiDevice.h"
#include "ui/toolkit/RectMath.h"
#include "ui/toolkit/RegionBuilder.h"
#include "ui/toolkit/SkinPainter.h"
#include "ui/toolkit/WidgetGlobals.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

// Set by each constructor and cleared by the destructor only when it still names that root;
// callers test it for null.
GuiRoot* g_GuiRoot = nullptr;

namespace {

constexpr char kChildViewClass[] = "3DView";
constexpr DWORD kSettingsWindowStyle = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX;

// Erase messages return 1, so the background is left as it is. Mouse messages from WM_MOUSEMOVE to
// WM_RBUTTONUP, and the wheel, go to the root and then to default handling.
LRESULT CALLBACK ChildViewProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_ERASEBKGND)
        return 1;
    if ((msg >= WM_MOUSEMOVE && msg <= WM_RBUTTONUP) || msg == WM_MOUSEWHEEL) {
        if (g_GuiRoot)
            g_GuiRoot->OnChildViewMouse(msg, wParam, lParam);
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}

// Halves rounded toward minus infinity, as image centring wants them.
int FloorHalf(int value)
{
    // For example, -3 gives -2, where integer division would give -1.
    return int(std::floor(value / 2.0));
}

} // namespace

// The root registers itself as the program's root on construction; the caption label is excluded
// from hit-testing.
GuiRoot::GuiRoot() : layout(config)
{
    g_GuiRoot = this;
    captionLabel.styleIndex = 3;
    captionLabel.hitEnabled = 0;
}

GuiRoot::~GuiRoot()
{
    // The panels hold widgets the surface's pointers may name: they go before the members.
    for (auto& panel : panels)
        panel.reset();
    if (g_GuiRoot == this)
        g_GuiRoot = nullptr;
}

// The application window also becomes the capture window.
void GuiRoot::SetApplicationWindow(HWND window, HINSTANCE moduleInstance)
{
    appWindow = window;
    instance = moduleInstance;
    SetCaptureWindow(window);
}

const char* GuiRoot::GuiText(int id)
{
    return g_LanguageTables[kTextTableGuiText].Text(id);
}

const char* GuiRoot::GuiHint(int id)
{
    return g_LanguageTables[kTextTableGuiHint].Text(id);
}

// ---- loading

void GuiRoot::LoadLayout(bool createWindow, const char* name, bool force)
{
    // The surface is rebuilt only when forced or not yet loaded; ReleaseSurface clears
    // layoutLoaded first, so a failed load leaves it 0.
    DibImage bitmap;
    bool haveBitmap = false;
    if (force || !layoutLoaded) {
        ReleaseSurface();
        if (ReadLayoutFile(name)) {
            const std::string picture = std::string(name) + ".bmp";
            // The picture is used only when it is 24-bit with a positive width and a nonzero
            // height; a negative height is kept as its absolute value.
            haveBitmap = bitmap.LoadBmp(picture.c_str(), DataStream::ModeFile, nullptr)
                && bitmap.BitsPerPixel() == 24 && bitmap.Width() > 0 && bitmap.Height() != 0;
        }
        LoadSkinParts();
        HWND window = createWindow ? appWindow : nullptr;
        if (haveBitmap) {
            layoutLoaded = 1;
            layout.width = bitmap.Width();
            layout.height = std::abs(bitmap.Height());
            BuildFromLayout(window, &bitmap);
        } else {
            // Without a picture, the layout takes its defaults and the surface the configured
            // default size; layoutLoaded then stays 0.
            layout.SetDefaults();
            BuildFromLayout(window, nullptr);
        }
    }
    // The window's region and child view follow only with createWindow, and no bitmap is passed
    // when the surface was not rebuilt. AfterLayout runs in every case.
    if (createWindow) {
        SetWindowRegion(name, haveBitmap ? &bitmap : nullptr);
        MakeChildView();
    }
    AfterLayout();
}

bool GuiRoot::ReadLayoutFile(const char* name)
{
    return layout.Load(name);
}

void GuiRoot::LoadSkinParts()
{
    SkinPainter& painter = g_SkinPainter;
    // The tables, fonts, icon pack and logo load on the first call only; fonts are made only when
    // the painter has no styles yet.
    if (!m_skinPartsLoaded) {
        m_skinPartsLoaded = true;
        for (int kind : {kTextTableGuiRect, kTextTableGuiText, kTextTableGuiHint})
            LoadLanguageTable(kind);
        LoadLanguageTable(kTextTableGuiInfo);
        const TextTable& info = g_LanguageTables[kTextTableGuiInfo];
        int charset = 0;
        info.GetInt(1000, &charset);
        if (painter.StyleCount() == 0)
            painter.MakeOverlayFontsAndStyles(charset, info.Text(1001), info.Text(1002));
        if (icons.Open("Icons", DataStream::ModeFile)) {
            noteImage.Load(1, "MNote.tga", &icons);
            painter.LoadSkinParts(&icons);
        }
        logoImage.Load(1, "Logo.tga", nullptr, DataStream::ModeResource);
    }
    // Every call sets the layout's six colours on all overlay styles. Style 3, the caption's, then
    // takes the caption colour first and the caption shadow last.
    const COLORREF* c = layout.styleColours;
    for (int style = 0; style < SkinPainter::kOverlayStyleCount; ++style)
        painter.SetStyleColours(style, c[0], c[1], c[2], c[3], c[4], c[5]);
    painter.SetStyleColours(3, layout.captionColour, c[1], c[2], c[3], c[4], layout.captionShadow);
}

// ---- building

void GuiRoot::SetWindowMode(HWND hwnd)
{
    // The child view shows only in window mode with a view wider than 10 pixels.
    windowMode = hwnd ? 1 : 0;
    SetWindow(hwnd);
    if (childView)
        ShowWindow(childView, windowMode && RectWidth(layout.view) > 10 ? SW_SHOW : SW_HIDE);
}

void GuiRoot::BuildFromLayout(HWND hwnd, DibImage* bitmap)
{
    SetWindowMode(hwnd);
    if (bitmap)
        surfaceBitmap.CreateFromDibRows(bitmap->Block(), 0, layout.height);
    else
        surfaceBitmap.CreateCompatible(config.defaultLayoutWidth, config.defaultLayoutHeight);
    // The logo is drawn before the background copy, so the copy holds it.
    if (logoImage.Block())
        logoImage.DrawFrame(surfaceBitmap.Dc(), layout.logo.x, layout.logo.y, 0);
    backgroundBitmap.CreateCopyOf(surfaceBitmap, 0, 0, 0, 0, SRCCOPY);
    rect = RECT {0, 0, layout.width, layout.height};

    panelRect = layout.panel;
    // The active area grows from the panel by every tab, tool-button and second-row rectangle;
    // each of these loops is capped at kMaxPanels.
    activeArea = panelRect;
    for (int i = 0; i < config.tabCount && i < kMaxPanels; ++i) {
        const RECT& r = layout.tabs[i];
        tabs[i].Setup(uint16_t(kFirstTabId + i), r.left, r.top, RectWidth(r), RectHeight(r),
            GuiText(kFirstTabId + i), GuiHint(kFirstTabId + i));
        AddWidget(&tabs[i]);
        activeArea = UnionRects(activeArea, r);
    }
    for (int i = 0; i < config.toolButtonCount && i < kMaxPanels; ++i) {
        activeArea = UnionRects(activeArea, layout.toolButtons[i]);
        SetUpToolButtons(kFirstToolButtonId + i);
    }
    for (int i = 0; i < config.secondRowCount && i < kMaxPanels; ++i) {
        activeArea = UnionRects(activeArea, layout.secondRow[i]);
        SetUpSecondRow(kFirstSecondRowId + i);
    }
    // Switching to the current tab attaches its panel, creating it on first use.
    SwitchPanel(kFirstTabId + currentPanel);

    // A layout caption becomes a label; without one, and with a marker texture, the pop-up hint is
    // prepared instead.
    if (layout.HasCaption()) {
        const RECT& r = layout.caption;
        captionLabel.Setup(kCaptionId, r.left, r.top, RectWidth(r), RectHeight(r), "", nullptr);
        captionLabel.fitArea = r;
        AddWidget(&captionLabel);
    } else if (markerTexture) {
        PreparePopupHint();
    }
    // In overlay mode with a device, the caption area joins the active area and the surface
    // texture is keyed by the layout's key colour with red and blue swapped.
    if (!windowMode && g_GuiDevice) {
        activeArea = UnionRects(activeArea, layout.caption);
        tilePanel.SetAlpha(config.overlayOpacity);
        const COLORREF key = layout.keyColour;
        CreateSurfaceTexture(RGB(GetBValue(key), GetGValue(key), GetRValue(key)));
    }
}

WidgetContainer* GuiRoot::CreatePanel(int)
{
    // The base makes no panels, so its tabs switch to nothing.
    return nullptr;
}

void GuiRoot::SetUpToolButtons(int) { }

void GuiRoot::SetUpSecondRow(int) { }

Widget* GuiRoot::SetUpWidget(Widget* widget, int id)
{
    // The widget needs four GUIRect numbers, passed on as x, y, width and height; without them it
    // is not set up and null is returned.
    int v[4] = {0, 0, 0, 0};
    if (!widget || !g_LanguageTables[kTextTableGuiRect].GetInt4(id, &v[0], &v[1], &v[2], &v[3]))
        return nullptr;
    widget->Setup(uint16_t(id), v[0], v[1], v[2], v[3], GuiText(id), GuiHint(id));
    // Style by type code: 2 takes style 6, 3 takes style 5, and any other takes style 0.
    widget->styleIndex = widget->typeCode == 2 ? 6 : widget->typeCode == 3 ? 5 : 0;
    widget->Refresh();
    return widget;
}

PushButton* GuiRoot::SetUpImageButton(PushButton* button, int id, const char* name, int frames)
{
    if (!SetUpWidget(button, id))
        return nullptr;
    button->styleIndex = 6;
    // The image is centred in the button: width 40, image 25 and offset 0 give imageX 7.
    // Four-frame images turn the skin off.
    if (FindIcon(name ? name : "!", frames, &button->image)) {
        const int frameHeight = button->image.FrameHeight();
        button->imageX = FloorHalf(config.imageOffsetX + RectWidth(button->rect) - button->image.Width());
        button->imageY = FloorHalf(config.imageOffsetY + RectHeight(button->rect) - frameHeight);
        if (frames == 4)
            button->drawSkin = 0;
    }
    return button;
}

bool GuiRoot::FindIcon(const char* name, int frames, SpriteStrip* image)
{
    if (!name || !image)
        return false;
    // The name is tried as given when the pack has that entry, then with ".tga" added.
    if (icons.FindEntry(name) && image->Load(frames, name, &icons))
        return true;
    const std::string withExtension = std::string(name) + ".tga";
    return image->Load(frames, withExtension.c_str(), &icons);
}

HGLOBAL GuiRoot::LoadIconDib(const char* name)
{
    if (!name)
        return nullptr;
    DibImage image;
    const std::string bmp = std::string(name) + ".bmp";
    const std::string tga = std::string(name) + ".tga";
    // Each picture goes to the reader of its own kind: a TGA read as a BMP never loads.
    if ((icons.FindEntry(bmp.c_str()) && image.LoadBmp(bmp.c_str(), DataStream::ModeFile, &icons))
        || (icons.FindEntry(tga.c_str()) && image.LoadTga(tga.c_str(), DataStream::ModeFile, &icons)))
        return image.Detach();
    return nullptr;
}

// ---- panels and commands

WidgetContainer* GuiRoot::Panel(int index) const
{
    return index >= 0 && index < kMaxPanels ? panels[index].get() : nullptr;
}

void GuiRoot::SwitchPanel(int id)
{
    const int index = id - kFirstTabId;
    // Ids outside the tabs are ignored. Before the surface exists, only the index is kept, for
    // BuildFromLayout to use.
    if (index < 0 || index >= kMaxPanels)
        return;
    if (!surfaceBitmap.Dc()) {
        currentPanel = index;
        return;
    }
    // Panels are made on first use by the CreatePanel hook and sized to the panel rectangle; a
    // null answer leaves the tab empty.
    if (!panels[index]) {
        panels[index].reset(CreatePanel(id));
        if (panels[index])
            panels[index]->Create(panelRect.left, panelRect.top, RectWidth(panelRect), RectHeight(panelRect));
    }
    WidgetContainer* panel = panels[index].get();
    // The panel's rect is reset to panelRect on every switch.
    if (panel)
        panel->rect = panelRect;
    WidgetContainer* old = Panel(currentPanel);
    // Only another tab takes the old panel away.
    if (old && old != panel)
        RemoveContainer(old);
    tabs[currentPanel].SetState(WidgetNormal);
    tabs[index].SetState(WidgetSelected);
    currentPanel = index;
    if (panel)
        AddContainer(panel);
    RepaintRect(panelRect);
    // Switching clears the caption.
    SetCaption(0, nullptr);
}

void GuiRoot::OnCommand(uint32_t commandId, int)
{
    const int id = int(commandId & 0xFFFF);
    // Tab ids switch panels and tool-button ids go to OnToolButton; second-row ids and all others
    // are dropped.
    if (id >= kFirstTabId && id < kFirstTabId + config.tabCount)
        SwitchPanel(id);
    else if (id >= kFirstToolButtonId && id < kFirstToolButtonId + config.toolButtonCount)
        OnToolButton(id);
}

void GuiRoot::OnToolButton(int) { }

void GuiRoot::OnChildViewMouse(UINT, WPARAM, LPARAM) { }

void GuiRoot::SyncMusicPanel() { }

void GuiRoot::AfterLayout() { }

void GuiRoot::PaintDecoration(HDC) { }

void GuiRoot::AdjustRegion(HRGN) { }

// ---- the window

void GuiRoot::SetWindowRegion(const char* name, DibImage* bitmap)
{
    if (!window)
        return;
    // The window's outer size comes from the layout size through the settings window style; the
    // window is centred on its parent or, without one, on the screen.
    RECT frame {0, 0, layout.width, layout.height};
    AdjustWindowRect(&frame, kSettingsWindowStyle, FALSE);
    const int width = RectWidth(frame), height = RectHeight(frame);
    RECT around {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (HWND parent = GetParent(window))
        GetWindowRect(parent, &around);
    SetWindowPos(window, nullptr, around.left + (RectWidth(around) - width) / 2,
        around.top + (RectHeight(around) - height) / 2, width, height, SWP_NOZORDER);
    // A shape is made only for a loaded layout. The ".rgn" cache is read with the layout's size;
    // failing that, the shape is built from the bitmap's key-colour mask and saved.
    if (!layoutLoaded || !name)
        return;

    RegionBuilder builder;
    const std::string cache = std::string(name) + ".rgn";
    if (!builder.LoadCache(cache.c_str(), DataStream::ModeFile, nullptr, layout.width, layout.height)) {
        // A read-only install folder keeps the shape; only the cache is not written.
        if (bitmap && builder.FromMask(*bitmap, layout.keyColour))
            builder.SaveCache(cache.c_str());
    }
    if (!builder.Region())
        return;
    // Starting from the whole window, AddRegionPart cuts away what the shape leaves uncovered,
    // shifted by the frame's offsets into window coordinates.
    HRGN windowRegion = CreateRectRgn(0, 0, width, height);
    AdjustRegion(builder.Region());
    AddRegionPart(
        windowRegion, builder.Region(), RECT {0, 0, layout.width, layout.height}, -frame.left, -frame.top);
    // On success the system owns the region; on failure it is deleted here.
    if (!SetWindowRgn(window, windowRegion, TRUE))
        DeleteObject(windowRegion);
    InvalidateRect(window, nullptr, TRUE);
}

void GuiRoot::AddRegionPart(HRGN windowRegion, HRGN region, const RECT& part, int x, int y)
{
    // The part's rectangle minus the shape is the uncovered area. Moved to (x, y) and XORed with
    // the window region that contains it, that area is removed from the region.
    HRGN uncovered = CreateRectRgn(part.left, part.top, part.right, part.bottom);
    CombineRgn(uncovered, uncovered, region, RGN_DIFF);
    OffsetRgn(uncovered, x - part.left, y - part.top);
    CombineRgn(windowRegion, windowRegion, uncovered, RGN_XOR);
    DeleteObject(uncovered);
}

void GuiRoot::MakeChildView()
{
    if (!appWindow)
        return;
    // The class is registered once. The child is created with zero size and then placed over the
    // layout's view rectangle.
    if (!childView) {
        if (!m_childClassRegistered) {
            WNDCLASSA windowClass = {};
            windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
            windowClass.lpfnWndProc = ChildViewProc;
            windowClass.hInstance = instance;
            windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
            windowClass.lpszClassName = kChildViewClass;
            m_childClassRegistered = RegisterClassA(&windowClass) != 0;
        }
        childView = CreateWindowExA(
            0, kChildViewClass, "", childViewStyle, 0, 0, 0, 0, appWindow, nullptr, instance, nullptr);
        if (!childView)
            return;
    }
    const RECT& v = layout.view;
    SetWindowPos(childView, nullptr, v.left, v.top, RectWidth(v), RectHeight(v), SWP_NOZORDER);
    // Made hidden, the view would never show: the layout is built before the child exists.
    ShowWindow(childView, windowMode && RectWidth(v) > 10 ? SW_SHOW : SW_HIDE);
}

void GuiRoot::PaintWindow(HDC dc)
{
    // Decoration is painted only over a loaded layout.
    if (layoutLoaded)
        PaintDecoration(dc);
    PaintToDC(dc);
}

void GuiRoot::ReleaseSurface()
{
    // The window loses its shape along with the surface.
    if (window)
        SetWindowRgn(window, nullptr, TRUE);
    ReleaseSurfaceData();
    // A device made again builds the surface again.
    layoutLoaded = 0;
}

RECT GuiRoot::PanelRect() const
{
    // The RECT carries left, top, width and height, not right and bottom.
    return RECT {panelRect.left, panelRect.top, RectWidth(panelRect), RectHeight(panelRect)};
}

// ---- placement

SIZE GuiRoot::BackBufferSize()
{
    // Without a device or back buffer, the size is 0 by 0.
    SIZE size {0, 0};
    IDirect3DSurface9* backBuffer = nullptr;
    if (g_GuiDevice && SUCCEEDED(g_GuiDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
        D3DSURFACE_DESC desc = {};
        backBuffer->GetDesc(&desc);
        backBuffer->Release();
        size = SIZE {LONG(desc.Width), LONG(desc.Height)};
    }
    return size;
}

void GuiRoot::ShowAt(int x, int y, int width, int height)
{
    // A zero size means the back buffer's size.
    if (width == 0 && height == 0) {
        const SIZE size = BackBufferSize();
        width = size.cx;
        height = size.cy;
    }
    PlaceAt(x, y, width, height);
    Show(true);
}

void GuiRoot::Resize(int width, int height)
{
    SetCaption(0, nullptr);
    // A menu or overlay whose top-left lies within 20 pixels of the new right or bottom edge, or
    // beyond it, moves to the centre: at width 800 a menu at x 790 moves to x 400.
    if (IsPopupMenuOpen() && (menu.topLeft.x > width - 20 || menu.topLeft.y > height - 20))
        PlaceToolMenu(width / 2, height / 2);
    if (IsShown() && !windowMode && (tilePanel.positionX > width - 20 || tilePanel.positionY > height - 20))
        PlaceAt(width / 2, height / 2, width, height);
}

void GuiRoot::LeaveFullscreen()
{
    // The fullscreen callback is optional; without one nothing happens.
    if (setFullscreen)
        setFullscreen(false);
}

void GuiRoot::EnterFullscreen()
{
    if (setFullscreen)
        setFullscreen(true);
}
