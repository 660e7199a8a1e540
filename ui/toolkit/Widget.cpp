/*
 * Implements the base widget. RepaintInParent is the main drawing path: it walks the owner chain
 * to the root surface, summing the owners' offsets into an origin. It then restores the
 * background, paints into the surface's device context and queues the area for showing. Text and
 * state setters feed into that path through Refresh and Refresh2. A draggable widget turns a left
 * press into a drag that moves rect inside dragLimits until the button is released. The destructor
 * unhooks the widget from the global pointers and from its owner.
 */
#include "ui/toolkit/Widget.h"

#include "ui/toolkit/AssignText.h"
#include "ui/toolkit/RectMath.h"
#include "ui/toolkit/SkinPainter.h"
#include "ui/toolkit/SurfaceWindow.h"
#include "ui/toolkit/WidgetContainer.h"
#include "ui/toolkit/WidgetGlobals.h"

#include <cstdlib>

Widget::Widget() = default;

// Both globals are cleared directly, not through the setters, so no OnLeave or OnKillFocus reaches
// an object being destroyed. Clearing them first also means RemoveWidget below finds neither
// pointer naming this widget.
Widget::~Widget()
{
    if (g_HotWidget == this)
        g_HotWidget = nullptr;
    if (g_FocusWidget == this)
        g_FocusWidget = nullptr;
    if (owner)
        owner->RemoveWidget(this);
    // std::free of a null pointer does nothing, so a widget that never got text or a hint is fine.
    std::free(text);
    std::free(hint);
}

// The owner's painting comes first, so the skin part and the text are drawn over it.
void Widget::Paint(HDC dc, int left, int top, int right, int bottom)
{
    if (paintThroughOwner && owner)
        owner->PaintChild(this, dc, left, top, right, bottom);
    if (typeCode != 0)
        g_SkinPainter.DrawSkinPart(typeCode, dc, left, top, right, bottom, state, 1);
    if (text)
        g_SkinPainter.DrawWidgetText(this, dc, left, top, right, bottom, 0, 0);
}

void Widget::Invalidate()
{
    if (owner)
        owner->OnChildInvalidated(this);
}

void Widget::Refresh()
{
    RepaintInParent();
}

void Widget::Refresh2()
{
    RepaintInParent();
}

// Example: a 20-wide widget with dragOffset.x 5 and limits 0..100, moved to x 110, gets left 105
// and right 125. It is then shifted by -25 to 80..100. When both edges overflow, the left or top
// edge wins.
bool Widget::MoveTo(int x, int y)
{
    const int width = RectWidth(rect), height = RectHeight(rect);
    RECT moved = MakeRect(x - dragOffset.x, y - dragOffset.y, width, height);
    if (moved.left < dragLimits.left)
        moved = OffsetRectBy(moved, dragLimits.left - moved.left, 0);
    else if (moved.right > dragLimits.right)
        moved = OffsetRectBy(moved, dragLimits.right - moved.right, 0);
    if (moved.top < dragLimits.top)
        moved = OffsetRectBy(moved, 0, dragLimits.top - moved.top);
    else if (moved.bottom > dragLimits.bottom)
        moved = OffsetRectBy(moved, 0, dragLimits.bottom - moved.bottom);
    if (SameRect(moved, rect))
        return false;
    rect = moved;
    return true;
}

void Widget::Setup(
    uint16_t newId, int x, int y, int width, int height, const char* newText, const char* newHint)
{
    id = newId;
    rect = MakeRect(x, y, width, height);
    SetText(newText);
    SetHint(newHint, false);
}

// Inactive and selected widgets never take the mouse. The pressed flag is ignored here.
bool Widget::HitTest(int x, int y, bool)
{
    return visible && hitEnabled && state < WidgetInactive && RectContains(rect, x, y);
}

void Widget::RepaintInParent()
{
    if (!visible || !owner)
        return;
    POINT origin {0, 0};
    SurfaceWindow* surface = owner->GetSurface(origin);
    if (!surface)
        return;
    const RECT paint = OffsetRectBy(rect, origin.x, origin.y);
    // A draggable widget restores and queues its whole track, which also erases its old position
    // after a move.
    const RECT area = OffsetRectBy(draggable ? dragLimits : rect, origin.x, origin.y);
    if (restoreBackground)
        surface->RestoreBackground(&area);
    Paint(surface->Dc(), paint.left, paint.top, paint.right, paint.bottom);
    surface->Invalidate(&area);
}

int Widget::OnKey(UINT, WPARAM, LPARAM)
{
    return 1;
}

// The owner hears every mouse message, draggable or not. Other messages only report whether a drag
// is in progress.
bool Widget::OnMouse(UINT msg, WPARAM wParam, int x, int y)
{
    if (notifyOwnerOfMouse && owner)
        owner->OnChildMouse(this, msg, wParam, x, y);
    if (!draggable || msg < WM_MOUSEMOVE || msg > WM_LBUTTONDBLCLK)
        return dragging != 0;
    switch (msg) {
    case WM_MOUSEMOVE:
        // The widget repaints itself first, then tells its owner, so the owner sees the new
        // position.
        if (dragging && MoveTo(x, y)) {
            RepaintInParent();
            Invalidate();
        }
        break;
    case WM_LBUTTONUP:
        dragging = 0;
        // Returning false releases the mouse.
        return false;
    default: // WM_LBUTTONDOWN, WM_LBUTTONDBLCLK
        if (HitTest(x, y, false)) {
            // Keeps the grab point under the cursor: a press at x 30 on left 20 gives offset 10,
            // so a move to 50 puts left at 40.
            dragOffset = POINT {x - rect.left, y - rect.top};
            dragging = 1;
            return true;
        }
        break;
    }
    return dragging != 0;
}

void Widget::FireCommand()
{
    if (owner)
        owner->OnCommand(id, 0);
}

void Widget::PaintOffset(HDC dc, int dx, int dy)
{
    if (!visible)
        return;
    const RECT r = OffsetRectBy(rect, dx, dy);
    Paint(dc, r.left, r.top, r.right, r.bottom);
}

void Widget::OnLeave() { }

bool Widget::TakesKey(WPARAM) const
{
    return false;
}

void Widget::OnKillFocus() { }

void Widget::Tick(float) { }

void Widget::SetText(const char* newText)
{
    // Refresh is virtual, so a subclass decides how a text change is redrawn.
    textCapacity = AssignText(text, textCapacity, newText);
    Refresh();
}

void Widget::SetHint(const char* newHint, bool showNow)
{
    hintCapacity = AssignText(hint, hintCapacity, newHint);
    if (!showNow)
        return;
    if (SurfaceWindow* root = GetRoot())
        if (root->IsShown())
            root->SetCaption(typeCode, hint);
}

void Widget::SetState(int32_t newState)
{
    // A widget with noHoverState never shows the hot look. An unchanged state skips the repaint.
    if (noHoverState && newState == WidgetHot)
        newState = WidgetNormal;
    if (newState == state)
        return;
    state = newState;
    Refresh2();
}

SurfaceWindow* Widget::GetRoot() const
{
    return owner ? owner->GetRootHandle() : nullptr;
}

SurfaceWindow* Widget::GetSurface(POINT& origin) const
{
    origin = POINT {0, 0};
    return owner ? owner->GetSurface(origin) : nullptr;
}

// Example: limits 0..100 and width 20 give a span of 80; with left at 40 the result is 0.5.
float Widget::DragFraction() const
{
    const int span = RectWidth(dragLimits) - RectWidth(rect);
    // A widget as wide as its limits cannot move: it sits at the start.
    if (span <= 0)
        return 0.0f;
    return float(rect.left - dragLimits.left) / float(span);
}

void Widget::SetDragFraction(float f)
{
    // The negated test also turns NaN into 0.
    if (!(f >= 0.0f))
        f = 0.0f;
    if (f > 1.0f)
        f = 1.0f;
    const int width = RectWidth(rect);
    const int span = RectWidth(dragLimits) - width;
    // Only the horizontal position changes. int() truncates, so 0.5 of a span of 79 gives 39. The
    // owner is not told, unlike a mouse drag.
    rect.left = dragLimits.left + (span > 0 ? int(f * float(span)) : 0);
    rect.right = rect.left + width;
    RepaintInParent();
}
