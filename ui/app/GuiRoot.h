#pragma once
// The root of the program's GUI: the layout, the settings window or overlay, the panels, the tool
// menu, the cursors and the hints. The program's one GUI object is the overlay root derived from it.
//
// PLACEHOLDER until the GUI root exists: the operations below are the ones the saver application
// calls; they keep the few values the application reads back and otherwise do nothing.

#include <d3d9.h>
#include <windows.h>

class FishPanelBase;

class GuiRoot {
public:
    GuiRoot();
    virtual ~GuiRoot();

    // The application's main window (the GUI's window) and the program's module instance.
    void SetApplicationWindow(HWND window, HINSTANCE instance);
    // The GUI as a window of its own (the settings window) instead of an overlay.
    void SetOwnWindow(bool on);

    void LoadLayout(bool createWindow, const char* name, bool force);
    void LoadSkin();
    void ReleaseSkin();
    void ReleaseSurface();
    void PaintWindow(HDC dc);
    void UpdateFrame(float dt);
    void Render();
    void ToggleToolMenu(int x, int y);
    void UpdateCursorShape(bool pressed);
    void ShowSystemCursor(bool show);
    void PlaceToolMenuCentre(int x, int y);
    void Repaint();

    // The tool menu is loaded and not faded out.
    bool IsPopupMenuOpen() const;
    // The overlay holds the mouse (a drag).
    bool HoldsMouse() const { return false; }
    // The layout's panel rectangle (key 9008): x, y, width, height.
    RECT PanelRect() const { return RECT {0, 0, 0, 0}; }
    // The "3DView" child window of the settings window (null until made).
    HWND ChildViewWindow() const { return nullptr; }
    FishPanelBase* FishPanel() const { return nullptr; }

    // The index of the current tool cursor image.
    int toolCursor = 0;
};

// The program's GUI root (set by its constructor).
extern GuiRoot* g_GuiRoot;
