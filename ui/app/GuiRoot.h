#pragma once
// The root of the program's GUI. One half is the layout: a bitmap that is the GUI's background and
// shape and a text of rectangles and colours, from which the root builds its tab captions, tool
// buttons and caption, and the tabbed panels it makes on first use and switches between. It shows
// them either in the settings window of the configuration mode (window mode, the window cut to the
// bitmap's shape, the 3D view in a "3DView" child) or as a texture overlay over the scene. The
// other half is what it draws with Direct3D besides the overlay: the tool menu the right button
// opens, the mouse cursors from the skin, and the hints of the hovered control (in the caption, or
// as a box that grows at the mouse). The program's one GUI object is the overlay root derived from
// it; the constructor makes the global pointer name it.

#include "engine/io/ResourcePack.h"
#include "services/OffscreenSurface.h"
#include "ui/app/GuiConfig.h"
#include "ui/app/HintPopup.h"
#include "ui/app/LayoutRecord.h"
#include "ui/app/ToolMenu.h"
#include "ui/toolkit/CaptionLabel.h"
#include "ui/toolkit/PushButton.h"
#include "ui/toolkit/SpriteStrip.h"
#include "ui/toolkit/SurfaceWindow.h"

#include <d3d9.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

class DibImage;
class FishPanelBase;
class TextureEntry;

class GuiRoot : public SurfaceWindow {
public:
    static constexpr int kMaxPanels = LayoutRecord::kMaxRow;
    static constexpr int kCaptionId = 9009;
    static constexpr int kFirstTabId = 9010;
    static constexpr int kFirstToolButtonId = 9020;
    static constexpr int kFirstSecondRowId = 9030;

    GuiRoot();
    ~GuiRoot() override;

    // The application's main window (the GUI's window and the parent of the settings window's
    // "3DView" child) and the program's module instance.
    void SetApplicationWindow(HWND window, HINSTANCE instance);
    // The GUI is a window of its own (the configuration mode).
    void SetOwnWindow(bool on) { ownWindow = on; }

    // ---- the layout, the window and the panels
    // Release, layout text, 24-bit layout bitmap, skin parts and the build, when forced or when no
    // layout is loaded yet; with createWindow the main window takes the bitmap's shape and the
    // "3DView" child is placed at the layout's view rectangle.
    virtual void LoadLayout(bool createWindow, const char* name, bool force);
    virtual bool ReadLayoutFile(const char* name);
    // The first call of a run loads the text tables, fonts, styles and skin pictures; every call
    // colours the styles from the layout.
    virtual void LoadSkinParts();
    // The surface from the bitmap (blank without one), the logo, the tab captions, tool buttons,
    // second row, caption or pop-up hint, the current panel, and the overlay's tiles.
    virtual void BuildFromLayout(HWND window, DibImage* bitmap);
    // The panel of a tab id, made on first use (nothing here).
    virtual WidgetContainer* CreatePanel(int id);
    virtual void SetUpToolButtons(int id);
    virtual void SetUpSecondRow(int id);
    // widget set up from the GUIRect, GUIText and GUIHint entries of id; null (widget untouched)
    // without a GUIRect entry.
    virtual Widget* SetUpWidget(Widget* widget, int id);
    // SetUpWidget with style 6 and the "Icons" image name (or name + ".tga") of frames frames,
    // centred on the button; 4 frames of its own switch the Button skin off.
    virtual PushButton* SetUpImageButton(PushButton* button, int id, const char* name, int frames);
    virtual void Resize(int width, int height);
    virtual void SwitchPanel(int id);
    virtual void OnToolButton(int id);
    virtual void OnChildViewMouse(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual void SyncMusicPanel();
    virtual void ReleaseSurface();
    virtual void PaintWindow(HDC dc);
    virtual void SetWindowRegion(const char* name, DibImage* bitmap);
    // The part of rect (x, y, width, height) that region leaves uncovered, moved so that the
    // rectangle's corner lands at (x, y), XOR-combined into windowRegion.
    virtual void AddRegionPart(HRGN windowRegion, HRGN region, const RECT& rect, int x, int y);
    virtual void AfterLayout();
    virtual void PaintDecoration(HDC dc);
    virtual void AdjustRegion(HRGN region);

    void OnCommand(uint32_t id, int code) override;

    // The "Icons" picture name (else name + ".tga") into image with frames frames.
    bool FindIcon(const char* name, int frames, SpriteStrip* image);
    // The "Icons" entry name + ".bmp", else name + ".tga", as a packed DIB for the caller; null
    // when missing. Each is read with the reader of its own kind.
    HGLOBAL LoadIconDib(const char* name);
    // Centres the overlay on (x, y) in a screen of width x height (0 x 0: the back buffer) and
    // shows it.
    void ShowAt(int x, int y, int width, int height);
    // The program runs windowed, or in full screen, afterwards (the file dialogs run between them).
    void LeaveFullscreen();
    void EnterFullscreen();

    // ---- the tool menu, the cursors and the hints
    // Hollow brush, GUIInfo, the "System" textures, the cursor images, the blank and the system
    // cursor, the caption buffer and the menu quads.
    virtual void LoadSkin();
    // Everything LoadSkin made, the surfaces and the panels.
    virtual void ReleaseSkin();
    virtual void RunMenuAction(int item);
    virtual void InitCursorHotSpots();
    // The rectangle of menu item i in menu coordinates; false when there is none.
    virtual bool ToolMenuItemRects(int i, RECT* rect);
    // May move the tooltip rectangle of item i (nothing here).
    virtual void TooltipRect(int i, RECT* rect);
    virtual void UpdateCursorShape(bool pressed);
    // The pop-up hint of the hovered control (its hint text, by its type code).
    void SetCaption(int typeCode, const char* text) override;

    void ShowSystemCursor(bool show);
    void SetCursorShape(int index, bool pressed);
    void UpdateCursorVisibility();
    // Each frame: keeps the panels hidden unless the settings window is wanted, and hides an idle
    // pointer.
    void UpdateFrame(float dt);
    void ToggleToolMenu(int x, int y);
    void CloseToolMenu();
    bool IsPopupMenuOpen() const;
    void PlaceToolMenu(int x, int y);
    // Sets the menu's centre only (where menu item 2 shows the settings).
    void PlaceToolMenuCentre(int x, int y);
    int HitTestToolMenu(int x, int y);
    // After the scene: the fading menu, or the overlay and its pop-up hint.
    void Render();
    // The root's mouse entry.
    void RouteMouse(UINT msg, WPARAM wParam, LPARAM lParam);
    void DrawHint();
    void BuildHint();
    // Only with the right-to-left flag: the bytes from the first one of 0x80 or more come out
    // reversed. The result lives in the root's buffer.
    const char* ReorderRightToLeft(const char* text);

    // ---- what the application reads back
    // The overlay holds the mouse (a press or a drag).
    bool HoldsMouse() const { return captured != 0; }
    // The layout's panel rectangle (key 9008) as x, y, width, height.
    RECT PanelRect() const;
    HWND ChildViewWindow() const { return childView; }
    WidgetContainer* Panel(int index) const;
    virtual FishPanelBase* FishPanel() const { return nullptr; }
    const char* CaptionText() const { return captionBuffer.empty() ? "" : captionBuffer.data(); }
    const TextureEntry* MenuTexture() const { return menuTexture; }
    // The size of the GUI device's back buffer (0 x 0 without a device).
    static SIZE BackBufferSize();

    GuiConfig config;
    LayoutRecord layout;
    RECT panelRect {0, 0, 0, 0}; // left, top, right, bottom
    int32_t currentPanel = 0;
    std::unique_ptr<WidgetContainer> panels[kMaxPanels];
    CaptionLabel tabs[kMaxPanels];
    PushButton toolButtons[kMaxPanels];
    PushButton secondRow[kMaxPanels];
    CaptionLabel captionLabel;
    ResourcePack icons;
    SpriteStrip noteImage; // the playlist's mark of the playing title
    int32_t layoutLoaded = 0;
    SpriteStrip logoImage;
    HWND childView = nullptr;
    DWORD childViewStyle = WS_CHILD;
    int32_t windowMode = 0;
    bool ownWindow = false;
    HWND appWindow = nullptr;
    HINSTANCE instance = nullptr;
    // The application's switch between full screen (true) and a window (false).
    std::function<void(bool fullscreen)> setFullscreen;

    int32_t toolCursor = 0; // the current tool cursor image
    float idleTime = 0.0f;
    std::vector<std::unique_ptr<OffscreenSurface>> cursorFrames; // two per cursor
    int32_t cursorsLoaded = 0;
    IDirect3DSurface9* systemCursor = nullptr;
    POINT systemHotSpot {0, 0};
    std::vector<POINT> hotSpots;
    std::unique_ptr<OffscreenSurface> blankCursor;
    ToolMenu menu;
    HintPopup hint;
    TextureEntry* menuTexture = nullptr; // "ToolBar.tga"
    TextureEntry* tooltipTexture = nullptr; // "TT.tga"
    TextureEntry* markerTexture = nullptr; // "PopHint.tga"
    int32_t rightToLeft = 0;
    std::vector<char> reorderBuffer;
    std::vector<char> captionBuffer;

protected:
    void SetWindowMode(HWND window);
    // GUIText and GUIHint of id (null when absent).
    static const char* GuiText(int id);
    static const char* GuiHint(int id);

private:
    void LoadCursorImages(ResourcePack* system);
    // The hint text and box take the layout's caption, shadow and tint colours.
    void PreparePopupHint();
    void ReleaseCursors();
    void MakeChildView();

    bool m_skinPartsLoaded = false;
    bool m_childClassRegistered = false;
};

// The program's GUI root (set by its constructor).
extern GuiRoot* g_GuiRoot;
// Whether the tool menu should show the GUI's pointer: the last answer of UpdateCursorVisibility.
extern bool g_CursorShownByGui;
