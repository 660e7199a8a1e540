/*
 * Implements the container tree, which holds non-owning pointers to widgets and child containers.
 * Painting recurses downward, each level adding its own left and top to the origin. Surface lookup
 * and ScreenToLocal recurse upward to a container without a parent, where the base answers null or
 * false. Hit-testing goes down, subtracting each container's offset. Adding, removing and
 * destroying keep the back pointers and the three global pointers consistent through ForgetInside.
 */
#include "ui/toolkit/WidgetContainer.h"

#include "ui/toolkit/RectMath.h"
#include "ui/toolkit/SurfaceWindow.h"
#include "ui/toolkit/Widget.h"
#include "ui/toolkit/WidgetGlobals.h"

namespace {

// Walks up from the popup through its parents, so this is true when the popup is container itself
// or any container below it.
bool PopupInside(const WidgetContainer* container)
{
    for (const WidgetContainer* popup = g_PopupContainer; popup; popup = popup->parent)
        if (popup == container)
            return true;
    return false;
}

// Keys and the mouse must never reach a widget that is no longer in a shown tree, nor one that is
// about to be freed: whatever of the three pointers lies inside container lets go. A detached
// tree is still whole, so its focus widget and popup are told; a tree being destroyed is not.
void ForgetInside(WidgetContainer* container, bool destroying)
{
    if (g_FocusWidget && container->Contains(g_FocusWidget)) {
        if (destroying)
            g_FocusWidget = nullptr;
        else
            SetFocusWidget(nullptr);
    }
    // The hot widget is cleared without OnLeave, whether detaching or destroying.
    if (g_HotWidget && container->Contains(g_HotWidget))
        g_HotWidget = nullptr;
    if (PopupInside(container)) {
        if (destroying)
            g_PopupContainer = nullptr;
        else
            SetPopupContainer(nullptr);
    }
}

} // namespace

WidgetContainer::WidgetContainer() = default;

WidgetContainer::~WidgetContainer()
{
    // This must run before the lists are cleared, because Contains and PopupInside search through
    // the child lists.
    ForgetInside(this, true);
    if (parent)
        parent->containers.RemoveValue(this);
    // Nulling the back pointers keeps the children's own destructors from calling into this
    // container after it is gone.
    for (Widget* widget : widgets)
        widget->owner = nullptr;
    for (WidgetContainer* child : containers)
        child->parent = nullptr;
    widgets.Clear();
    containers.Clear();
}

void WidgetContainer::Create(int x, int y, int width, int height)
{
    rect = MakeRect(x, y, width, height);
}

void WidgetContainer::Repaint()
{
    POINT origin {0, 0};
    SurfaceWindow* surface = GetSurface(origin);
    if (!surface)
        return;
    // The origin already includes this container's left and top, so area is its rectangle in
    // surface coordinates. For the same reason, the origin is passed to the paint steps without
    // adding rect again.
    const RECT area = MakeRect(origin.x, origin.y, RectWidth(rect), RectHeight(rect));
    surface->RestoreBackground(&area);
    HDC dc = surface->Dc();
    PaintBackground(dc, origin.x, origin.y);
    PaintChildren(dc, origin.x, origin.y);
    PaintOverlay(dc, origin.x, origin.y);
    surface->Invalidate(&area);
}

void WidgetContainer::OnCommand(uint32_t, int) { }

void WidgetContainer::OnAttach() { }

void WidgetContainer::OnDetach() { }

void WidgetContainer::PaintAt(HDC dc, int x, int y)
{
    // The x and y given are the parent's origin; this container's offset is added here.
    x += rect.left;
    y += rect.top;
    PaintBackground(dc, x, y);
    PaintChildren(dc, x, y);
    PaintOverlay(dc, x, y);
}

void WidgetContainer::PaintChildren(HDC dc, int x, int y)
{
    // By index: a child may add or remove containers while it paints (a list it puts up).
    for (int i = 0; i < widgets.Count(); ++i)
        widgets[i]->PaintOffset(dc, x, y);
    for (int i = 0; i < containers.Count(); ++i)
        containers[i]->PaintAt(dc, x, y);
}

void WidgetContainer::PaintBackground(HDC, int, int) { }

void WidgetContainer::PaintOverlay(HDC, int, int) { }

void WidgetContainer::OnChildInvalidated(Widget*) { }

void WidgetContainer::PaintChild(Widget*, HDC, int, int, int, int) { }

void WidgetContainer::OnChildMouse(Widget*, UINT, WPARAM, int, int) { }

void WidgetContainer::OnChildKey(Widget*, UINT, WPARAM) { }

// Example: a container at (10, 20) inside one at (5, 5) adds (15, 25) to origin on the way to the
// root.
SurfaceWindow* WidgetContainer::GetSurface(POINT& origin)
{
    if (!parent)
        return nullptr;
    origin.x += rect.left;
    origin.y += rect.top;
    return parent->GetSurface(origin);
}

SurfaceWindow* WidgetContainer::GetRootHandle()
{
    return parent ? parent->GetRootHandle() : nullptr;
}

bool WidgetContainer::ScreenToLocal(POINT& point)
{
    if (!parent || !parent->ScreenToLocal(point))
        return false;
    // The parent converts first, so the offsets are removed from the root downward.
    point.x -= rect.left;
    point.y -= rect.top;
    return true;
}

Widget* WidgetContainer::FindWidgetAt(int x, int y, bool pressed)
{
    if (!RectContains(rect, x, y))
        return nullptr;
    x -= rect.left;
    y -= rect.top;
    // Containers are searched from the last added, the one painted on top.
    for (int i = containers.Count() - 1; i >= 0; --i)
        if (Widget* found = containers[i]->FindWidgetAt(x, y, pressed))
            return found;
    for (int i = 0; i < widgets.Count(); ++i)
        if (widgets[i]->HitTest(x, y, pressed))
            return widgets[i];
    return nullptr;
}

void WidgetContainer::ClosePopup() { }

void WidgetContainer::AddWidget(Widget* widget)
{
    // A null or duplicate widget is ignored. A widget held by another container moves here. The
    // owner is set only when Append reports success.
    if (!widget || HoldsWidget(widget))
        return;
    if (widget->owner && widget->owner != this)
        widget->owner->RemoveWidget(widget);
    if (widgets.Append(widget))
        widget->owner = this;
}

void WidgetContainer::AddContainer(WidgetContainer* child)
{
    // The child is attached only after its parent is set, so OnAttach can already reach the
    // surface through the parent chain.
    if (!child || child == this || HoldsContainer(child))
        return;
    if (child->parent && child->parent != this)
        child->parent->RemoveContainer(child);
    if (!containers.Append(child))
        return;
    child->parent = this;
    child->OnAttach();
}

void WidgetContainer::RemoveWidget(Widget* widget)
{
    if (!widget || widget->owner != this)
        return;
    // The focus goes through the setter, so the widget gets OnKillFocus. The hot widget is cleared
    // silently.
    if (g_FocusWidget == widget)
        SetFocusWidget(nullptr);
    if (g_HotWidget == widget)
        g_HotWidget = nullptr;
    widget->owner = nullptr;
    widgets.RemoveValue(widget);
}

void WidgetContainer::RemoveContainer(WidgetContainer* child)
{
    if (!child || child->parent != this)
        return;
    // OnDetach, and the callbacks from ForgetInside, run while the child is still linked to this
    // container. Only after that is it unlinked.
    child->OnDetach();
    ForgetInside(child, false);
    child->parent = nullptr;
    containers.RemoveValue(child);
}

bool WidgetContainer::Contains(const Widget* widget) const
{
    // A depth-first search through the whole subtree.
    if (HoldsWidget(widget))
        return true;
    for (const WidgetContainer* child : containers)
        if (child->Contains(widget))
            return true;
    return false;
}

void ContainerWindow::OnCommand(uint32_t commandId, int code)
{
    // The command goes up one level at a time. At a container without a parent it is dropped.
    if (parent)
        parent->OnCommand(commandId, code);
}
