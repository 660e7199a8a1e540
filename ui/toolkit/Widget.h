#pragma once
// The base of every leaf control of the GUI. A widget never owns a device context: it paints into
// the GDI image of the surface window at the root of its container chain, which later shows the
// changed rectangles. A click on a widget becomes a command id that travels to its owner.

#include <windows.h>

#include <cstdint>

class SurfaceWindow;
class WidgetContainer;

// Widget states: the first three follow the mouse, the last two keep it off the widget.
enum WidgetState : int32_t {
    WidgetNormal = 0,
    WidgetHot = 1,
    WidgetPressed = 2,
    WidgetInactive = 3,
    WidgetSelected = 4, // disabled, or the selected tab
};

class Widget {
public:
    Widget();
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // The default paint into dc at the target rectangle: through the owner when asked, then the
    // skin part of the type code, then the text.
    virtual void Paint(HDC dc, int left, int top, int right, int bottom);
    // Tells the owner that this widget changed (a drag step).
    virtual void Invalidate();
    // After the text changed.
    virtual void Refresh();
    // After the state changed.
    virtual void Refresh2();
    // A drag step: the top-left moves to (x, y) less the grab point, kept inside dragLimits. True
    // when the rectangle changed.
    virtual bool MoveTo(int x, int y);
    virtual void Setup(uint16_t id, int x, int y, int width, int height, const char* text, const char* hint);
    // Visible, taking the mouse, in a state below 3 and the point inside rect.
    virtual bool HitTest(int x, int y, bool pressed);
    // Restores the background under the widget, paints it and queues the area for showing.
    virtual void RepaintInParent();
    // 1 when the key was not handled.
    virtual int OnKey(UINT msg, WPARAM wParam, LPARAM lParam);
    // Whether the widget, holding the focus, takes this key for itself (typing), so that the key
    // means nothing else to the program.
    virtual bool TakesKey(WPARAM key) const;
    // True while the widget keeps the mouse (a drag).
    virtual bool OnMouse(UINT msg, WPARAM wParam, int x, int y);
    // The owner's command handler with (id, 0).
    virtual void FireCommand();
    // Paint with rect moved by (dx, dy), when visible.
    virtual void PaintOffset(HDC dc, int dx, int dy);
    // The widget stops being the hot widget.
    virtual void OnLeave();
    // Another widget takes the focus.
    virtual void OnKillFocus();
    // Called for the focus widget on every surface tick (seconds).
    virtual void Tick(float dt);

    void SetText(const char* text);
    // With showNow and a shown root surface, the hint is shown at once.
    void SetHint(const char* text, bool showNow);
    void SetState(int32_t state);
    // The root surface, or null without an owner; GetSurface also adds the owners' origins.
    SurfaceWindow* GetRoot() const;
    SurfaceWindow* GetSurface(POINT& origin) const;
    // The drag position 0..1 within dragLimits (0 when the widget fills its limits).
    float DragFraction() const;
    void SetDragFraction(float f);

    const char* Text() const { return text ? text : ""; }
    const char* Hint() const { return hint; }
    bool HasText() const { return text && text[0]; }

    uint16_t id = 0;
    int32_t typeCode = 0;
    int32_t visible = 1;
    int32_t hitEnabled = 1;
    RECT rect {0, 0, 0, 0};
    int32_t state = WidgetNormal;
    WidgetContainer* owner = nullptr;
    char* text = nullptr;
    char* hint = nullptr;
    int32_t textCapacity = 0;
    int32_t hintCapacity = 0;
    int32_t styleIndex = 0;
    int32_t restoreBackground = 1;
    int32_t fireOnPress = 0;
    int32_t notifyOwnerOfMouse = 0;
    int32_t paintThroughOwner = 0;
    int32_t noHoverState = 0;
    int32_t dragging = 0;
    int32_t draggable = 0;
    POINT dragOffset {0, 0};
    RECT dragLimits {0, 0, 0, 0};
};
