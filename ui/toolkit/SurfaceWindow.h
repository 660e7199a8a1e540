#pragma once
// The root container of a GUI tree. It owns the GDI image every widget of the tree paints into, a
// clean copy of the background, and the list of rectangles that changed, and shows the image
// either in a window (window mode: the image is copied to the window) or over the 3D scene (overlay
// mode: the image goes into a panel of 256-pixel tiles drawn with Direct3D). It also turns raw
// mouse and key messages into the widget protocol: hot widget, pressed state, capture, repeat of
// held buttons, drag of the whole overlay, and hints.

#include "ui/toolkit/GdiBitmap.h"
#include "ui/toolkit/GrowableArray.h"
#include "ui/toolkit/QuadPanel.h"
#include "ui/toolkit/WidgetContainer.h"

#include <windows.h>

class SurfaceWindow : public WidgetContainer {
public:
    static constexpr UINT kTileSize = 256;

    SurfaceWindow();
    // Releases the surface data.
    ~SurfaceWindow() override;

    void Repaint() override;
    SurfaceWindow* GetSurface(POINT& origin) override;
    SurfaceWindow* GetRootHandle() override;
    // The last mouse point, in surface coordinates.
    bool ScreenToLocal(POINT& point) override;

    // Repaints everything, restoring and showing only rect.
    virtual void RepaintRect(const RECT& rect);
    // Copies rect (null: all) of the background into the image, when shown.
    virtual void RestoreBackground(const RECT* rect);
    // Shows rect (null: all) of the image: at once in window mode, at the next DrawOverlay in
    // overlay mode.
    virtual void Invalidate(const RECT* rect);
    // A key message for the focus widget, else the hot widget (whose owner gets the keys it does
    // not handle). Answers the widget's OnKey result, 1 when no widget took the key.
    virtual int RouteKey(UINT msg, WPARAM wParam, LPARAM lParam);
    // Whether a key-down goes to a shown text field of this surface as typing.
    bool FocusTakesKey(WPARAM key) const;
    // A mouse message of the window (window mode) or of the device window (overlay mode).
    virtual void HandleInput(UINT msg, WPARAM wParam, LPARAM lParam);
    // The focus widget's tick and the repeat of a held button (seconds).
    virtual void Tick(float dt);
    // The hint of the hovered widget; nothing here (the GUI root shows hints).
    virtual void SetCaption(int typeCode, const char* text);

    // A non-null window is window mode and marks the surface shown.
    void SetWindow(HWND hwnd);
    // The window mouse capture goes to (the application's main window).
    void SetCaptureWindow(HWND hwnd) { captureWindow = hwnd; }
    void Show(bool flag);
    bool IsShown() const { return shown != 0; }
    HDC Dc() const { return surfaceBitmap.Dc(); }
    // The whole image into dc at the surface's position (WM_PAINT of the window).
    void PaintToDC(HDC dc);
    // Makes the staging DIB and the tile panel from the image; pixels of colourKey (0x00RRGGBB,
    // 0 for none) become transparent. False when either cannot be made.
    bool CreateSurfaceTexture(COLORREF colourKey);
    // Uploads the changed parts within activeArea, then draws the tiles (overlay mode, each frame).
    void DrawOverlay();
    // Centres the overlay on (x, y), kept inside a screen of width x height.
    void PlaceAt(int x, int y, int width, int height);
    // The mouse position on the screen.
    POINT GetMouseScreenPoint() const;
    void ShowHintFor(Widget* widget);
    void ReleaseSurfaceData();

    HWND window = nullptr;
    GdiBitmap surfaceBitmap;
    GdiBitmap backgroundBitmap;
    POINT lastMouse {0, 0};
    int32_t shown = 0;
    int32_t captured = 0;
    HWND captureWindow = nullptr;
    float repeatTimer = 0.0f;
    RECT activeArea {0, 0, 0, 0};
    HGLOBAL dibBlock = nullptr;
    QuadPanel tilePanel;
    COLORREF colourKey = 0;
    POINT dragStart {0, 0};
    int32_t surfaceDragging = 0;
    GrowableArray<RECT> dirtyRects;

private:
    void EndCapture();
    // Whether the widget paints into this surface; origin gets its container's origin.
    bool PaintsHere(const Widget* widget, POINT& origin) const;
};
