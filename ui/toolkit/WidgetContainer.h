#pragma once
// Everything that holds widgets: panels, scroll bars, list boxes, the surface window at the root.
// A container refers to its children and never deletes them; the panels and controls hold them as
// members. Coordinates of children are in their container's coordinates.

#include "ui/toolkit/GrowableArray.h"

#include <windows.h>

#include <cstdint>

class SurfaceWindow;
class Widget;

class WidgetContainer {
public:
    WidgetContainer();
    // Leaves its parent and lets go of its children (their back pointers are cleared).
    virtual ~WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    virtual void Create(int x, int y, int width, int height);
    virtual void Repaint();
    virtual void OnCommand(uint32_t id, int code);
    virtual void OnAttach();
    virtual void OnDetach();
    // Paints background, widgets, child containers and overlay at (x + left, y + top).
    virtual void PaintAt(HDC dc, int x, int y);
    virtual void PaintBackground(HDC dc, int x, int y);
    virtual void PaintOverlay(HDC dc, int x, int y);
    virtual void OnChildInvalidated(Widget* widget);
    virtual void PaintChild(Widget* widget, HDC dc, int left, int top, int right, int bottom);
    virtual void OnChildMouse(Widget* widget, UINT msg, WPARAM wParam, int x, int y);
    virtual void OnChildKey(Widget* widget, UINT msg, WPARAM wParam);
    // The root surface; adds this container's left and top to origin on the way up.
    virtual SurfaceWindow* GetSurface(POINT& origin);
    virtual SurfaceWindow* GetRootHandle();
    // The last mouse point in this container's coordinates; false without a root.
    virtual bool ScreenToLocal(POINT& point);
    // The widget at (x, y) in the parent's coordinates: child containers from the last added,
    // then widgets from the first added.
    virtual Widget* FindWidgetAt(int x, int y, bool pressed);
    virtual void ClosePopup();

    void AddWidget(Widget* widget);
    void AddContainer(WidgetContainer* child);
    void RemoveWidget(Widget* widget);
    void RemoveContainer(WidgetContainer* child);
    bool HoldsContainer(const WidgetContainer* child) const
    {
        return containers.IndexOf(const_cast<WidgetContainer*>(child)) >= 0;
    }
    bool HoldsWidget(const Widget* widget) const { return widgets.IndexOf(const_cast<Widget*>(widget)) >= 0; }
    // The widgets, then the child containers, at the origin (x, y).
    void PaintChildren(HDC dc, int x, int y);
    // Whether widget sits in this container or any container below it.
    bool Contains(const Widget* widget) const;

    uint16_t id = 0;
    int32_t typeCode = 0;
    RECT rect {0, 0, 0, 0};
    WidgetContainer* parent = nullptr;
    GrowableArray<Widget*> widgets;
    GrowableArray<WidgetContainer*> containers;
};

// A container that passes its commands up to its parent (sub-areas of a panel).
class ContainerWindow : public WidgetContainer {
public:
    void OnCommand(uint32_t id, int code) override;
};
