/*
 * Keeps the GUI's image in surfaceBitmap over a saved backgroundBitmap and shows it either by
 * copying into a window, when one is set, or as an overlay texture through tilePanel. A repaint
 * restores the background, paints every child again and invalidates: in window mode the pixels go
 * straight to the window, otherwise dirty rectangles queue until DrawOverlay uploads them into the
 * tiles that CreateSurfaceTexture set up. HandleInput turns mouse messages into surface
 * coordinates, holds the capture, drags the overlay, feeds the hot widget and picks a new one
 * through the shared g_HotWidget, g_FocusWidget and g_PopupContainer; Tick repeats held buttons.
 */
#include "ui/toolkit/SurfaceWindow.h"

#include "engine/render/FormatHelpers.h"
#include "ui/toolkit/DibBlock.h"
#include "ui/toolkit/RectMath.h"
#include "ui/toolkit/Widget.h"
#include "ui/toolkit/WidgetGlobals.h"

#include <algorithm>

namespace {

// A held button fires again every this many seconds (after a first wait of 0.3 s).
constexpr float kRepeatInterval = 0.2f;

// A widget can be left painted hot or pressed when it stopped being the hot widget without the
// mouse leaving it (the surface hid under the pointer): it goes back to normal.
void ForgetMouseStates(WidgetContainer& container)
{
    for (Widget* widget : container.widgets)
        if (widget->state == WidgetHot || widget->state == WidgetPressed)
            widget->SetState(WidgetNormal);
    for (WidgetContainer* child : container.containers)
        ForgetMouseStates(*child);
}

} // namespace

SurfaceWindow::SurfaceWindow()
{
    // The panel's position is the overlay's top-left corner.
    tilePanel.anchorX = 0.0f;
    tilePanel.anchorY = 0.0f;
}

SurfaceWindow::~SurfaceWindow()
{
    ReleaseSurfaceData();
}

void SurfaceWindow::Repaint()
{
    if (!shown)
        return;
    RestoreBackground(nullptr);
    PaintChildren(Dc(), 0, 0);
    Invalidate(nullptr);
}

SurfaceWindow* SurfaceWindow::GetSurface(POINT&)
{
    return this;
}

SurfaceWindow* SurfaceWindow::GetRootHandle()
{
    return this;
}

bool SurfaceWindow::ScreenToLocal(POINT& point)
{
    // No conversion: the point given is replaced by the last mouse point HandleInput stored,
    // already in surface coordinates.
    point = lastMouse;
    return true;
}

void SurfaceWindow::RepaintRect(const RECT& area)
{
    if (!shown)
        return;
    // Skin parts blend into what lies under them, so nothing may be painted twice over itself:
    // the whole image is painted again from a clean background, and only area is shown anew.
    RestoreBackground(nullptr);
    PaintChildren(Dc(), 0, 0);
    Invalidate(&area);
}

void SurfaceWindow::RestoreBackground(const RECT* area)
{
    if (!shown || !surfaceBitmap.Dc() || !backgroundBitmap.Dc())
        return;
    const RECT whole {0, 0, backgroundBitmap.Width(), backgroundBitmap.Height()};
    const RECT& r = area ? *area : whole;
    BitBlt(surfaceBitmap.Dc(), r.left, r.top, RectWidth(r), RectHeight(r), backgroundBitmap.Dc(), r.left,
        r.top, SRCCOPY);
}

void SurfaceWindow::Invalidate(const RECT* area)
{
    if (!shown)
        return;
    if (window) {
        if (!surfaceBitmap.Dc())
            return;
        HDC dc = GetDC(window);
        if (!dc)
            return;
        // area is in surface coordinates and lands at rect's offset in the window.
        if (area)
            BitBlt(dc, rect.left + area->left, rect.top + area->top, RectWidth(*area), RectHeight(*area),
                surfaceBitmap.Dc(), area->left, area->top, SRCCOPY);
        else
            BitBlt(dc, rect.left, rect.top, surfaceBitmap.Width(), surfaceBitmap.Height(), surfaceBitmap.Dc(),
                0, 0, SRCCOPY);
        ReleaseDC(window, dc);
        return;
    }
    // Overlay mode: a full invalidation replaces the whole queue with rect.
    if (!area) {
        dirtyRects.Clear();
        dirtyRects.Append(rect);
        return;
    }
    // An area that RectInside places within a queued rectangle is not queued again; any other,
    // overlapping or not, is appended.
    for (const RECT& queued : dirtyRects)
        if (RectInside(*area, queued))
            return;
    dirtyRects.Append(*area);
}

int SurfaceWindow::RouteKey(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!shown)
        return 1;
    // A focused widget takes every key first, and its owner is not told.
    if (g_FocusWidget)
        return g_FocusWidget->OnKey(msg, wParam, lParam);
    Widget* hot = g_HotWidget;
    if (!hot)
        return 1;
    const int result = hot->OnKey(msg, wParam, lParam);
    // The owner hears of the key only when the widget took it and OnKey left the same widget hot.
    if (result != 0 && g_HotWidget == hot && hot->owner)
        hot->owner->OnChildKey(hot, msg, wParam);
    return result;
}

bool SurfaceWindow::FocusTakesKey(WPARAM key) const
{
    return shown && g_FocusWidget && Contains(g_FocusWidget) && g_FocusWidget->TakesKey(key);
}

void SurfaceWindow::EndCapture()
{
    if (captured)
        ReleaseCapture();
    captured = 0;
    surfaceDragging = 0;
}

bool SurfaceWindow::PaintsHere(const Widget* widget, POINT& origin) const
{
    origin = POINT {0, 0};
    // The widget belongs here only when its owner reports this surface; GetSurface also fills
    // origin, the offset taken off mouse points.
    return widget->owner && widget->owner->GetSurface(origin) == this;
}

void SurfaceWindow::HandleInput(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!shown)
        return;
    Widget* const entryHot = g_HotWidget;
    // The wheel goes to the hot widget at the last mouse point, with no hit test and no search for
    // a new widget.
    if (msg == WM_MOUSEWHEEL && entryHot) {
        POINT origin;
        if (PaintsHere(entryHot, origin))
            entryHot->OnMouse(WM_MOUSEWHEEL, wParam, lastMouse.x - origin.x, lastMouse.y - origin.y);
        return;
    }

    // The point in the window (window mode) or on the screen (overlay mode), then in the surface.
    const POINT raw {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const POINT offset
        = window ? POINT {rect.left, rect.top} : POINT {tilePanel.positionX, tilePanel.positionY};
    const POINT point {raw.x - offset.x, raw.y - offset.y};
    lastMouse = point;

    bool pressed = false;
    // wParam is compared whole, so a move with Shift held as well as the left button also ends the
    // capture.
    if (msg == WM_MOUSEMOVE && wParam != MK_LBUTTON) {
        EndCapture();
    } else if (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
        if (surfaceDragging) {
            // The overlay follows the mouse by its whole way since the press.
            tilePanel.positionX = raw.x - dragStart.x;
            tilePanel.positionY = raw.y - dragStart.y;
            tilePanel.Layout();
            return;
        }
        // A press at (300, 200) with the panel at (250, 150) gives dragStart (50, 50), and a move
        // to (320, 210) then puts the panel at (270, 160); a press starts a drag only when no
        // widget was hot.
        if (!window && msg == WM_LBUTTONDOWN
            && RectContains(RECT {0, 0, RectWidth(rect), RectHeight(rect)}, point.x, point.y)) {
            dragStart = POINT {raw.x - tilePanel.positionX, raw.y - tilePanel.positionY};
            surfaceDragging = entryHot ? 0 : 1;
        }
        if (!captured) {
            captured = 1;
            SetCapture(captureWindow);
            repeatTimer = -0.1f;
        }
        pressed = true;
    } else {
        EndCapture();
    }

    Widget* hot = g_HotWidget;
    POINT origin;
    // A selected widget is not fed; the search below runs instead.
    if (hot && hot->visible && hot->state != WidgetSelected && PaintsHere(hot, origin)) {
        const int x = point.x - origin.x, y = point.y - origin.y;
        const bool inside = hot->HitTest(x, y, pressed);
        const bool taken = hot->OnMouse(msg, wParam, x, y);
        // OnMouse may have changed the hot widget; then nothing more is done here.
        if (g_HotWidget != hot)
            return;
        hot->SetState(taken ? WidgetPressed : inside ? (pressed ? WidgetPressed : WidgetHot) : WidgetNormal);
        // A widget that keeps the mouse, such as a dragging slider, gets every message until it
        // lets go.
        if (taken)
            return;
        if (pressed) {
            // fireOnPress widgets fire on the press itself, and the focus moves to them only when
            // some widget already has it.
            if (msg != WM_MOUSEMOVE && hot->fireOnPress) {
                if (g_FocusWidget)
                    SetFocusWidget(hot);
                hot->FireCommand();
            }
            return;
        }
        if (inside) {
            // Other widgets fire on a release inside them.
            if (msg == WM_LBUTTONUP && !hot->fireOnPress) {
                if (g_FocusWidget)
                    SetFocusWidget(hot);
                hot->FireCommand();
            }
            return;
        }
        // The mouse left the hot widget: it is dropped, and the search below picks the next one.
        g_HotWidget = nullptr;
        hot->OnLeave();
    }

    Widget* found = nullptr;
    WidgetContainer* popup = g_PopupContainer;
    POINT popupOrigin {0, 0};
    if (popup && popup->parent && popup->parent->GetSurface(popupOrigin) == this) {
        const int x = point.x - popupOrigin.x, y = point.y - popupOrigin.y;
        found = popup->FindWidgetAt(x, y, pressed);
        // With a popup open on this surface, only the popup is searched, and a press outside it
        // closes it.
        if (!found && !RectContains(popup->rect, x, y) && (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK))
            SetPopupContainer(nullptr);
    } else {
        // The point is shifted by rect's corner before the search.
        found = FindWidgetAt(point.x + rect.left, point.y + rect.top, pressed);
    }
    g_HotWidget = found;

    if (found) {
        if (found != entryHot)
            ShowHintFor(found);
        // A noHoverState widget gets no hover state, only the pressed one while pressed.
        const int32_t state = found->noHoverState ? (pressed ? 2 : 0) : (pressed ? 2 : 1);
        if (state != found->state) {
            found->state = state;
            found->Refresh2();
        }
        return;
    }
    SetCaption(0, nullptr);
    // In window mode a drag on empty space is handed to the system as a caption press, so the
    // window moves.
    if (window && msg == WM_MOUSEMOVE && wParam == MK_LBUTTON) {
        EndCapture();
        SendMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
    }
}

void SurfaceWindow::Tick(float dt)
{
    if (!shown)
        return;
    if (g_FocusWidget)
        g_FocusWidget->Tick(dt);
    // A held button repeats every 0.2 s of the clock whatever the frame rate: a long frame fires
    // each repeat it spans, and the time left over counts towards the next one.
    repeatTimer += dt;
    // With dt 0.5 from 0, the loop fires twice and keeps 0.1.
    while (repeatTimer >= kRepeatInterval) {
        repeatTimer -= kRepeatInterval;
        Widget* hot = g_HotWidget;
        POINT origin;
        // Repeats fire only while captured and while the mouse is still inside a fireOnPress hot
        // widget.
        if (captured && hot && hot->fireOnPress && PaintsHere(hot, origin)
            && RectContains(hot->rect, lastMouse.x - origin.x, lastMouse.y - origin.y))
            hot->FireCommand();
    }
}

void SurfaceWindow::SetCaption(int, const char*) { }

void SurfaceWindow::SetWindow(HWND hwnd)
{
    window = hwnd;
    // A null window never hides the surface.
    if (hwnd)
        shown = 1;
}

void SurfaceWindow::Show(bool flag)
{
    shown = flag ? 1 : 0;
    // The popup and the hot widget are dropped both on showing and on hiding.
    if (WidgetContainer* popup = g_PopupContainer) {
        g_PopupContainer = nullptr;
        popup->ClosePopup();
    }
    if (Widget* hot = g_HotWidget) {
        g_HotWidget = nullptr;
        hot->OnLeave();
    }
    // Showing clears hot or pressed looks left over from before.
    if (flag)
        ForgetMouseStates(*this);
    // Keys never go to a box nobody can see.
    if (!flag && g_FocusWidget && Contains(g_FocusWidget))
        SetFocusWidget(nullptr);
    Repaint();
}

void SurfaceWindow::PaintToDC(HDC dc)
{
    if (dc && surfaceBitmap.Dc())
        BitBlt(dc, rect.left, rect.top, surfaceBitmap.Width(), surfaceBitmap.Height(), surfaceBitmap.Dc(), 0,
            0, SRCCOPY);
}

bool SurfaceWindow::CreateSurfaceTexture(COLORREF key)
{
    colourKey = key;
    if (surfaceBitmap.Dc()) {
        // A previous block is freed before the new 24-bit copy replaces it.
        if (dibBlock)
            GlobalFree(dibBlock);
        dibBlock = surfaceBitmap.ToDib(24);
        if (dibBlock && surfaceBitmap.ReadInto(dibBlock, true)) {
            DibLock lock(dibBlock);
            // The tiles are built from that copy's pixels with the colour key.
            if (lock.Valid())
                tilePanel.Initialise(
                    lock.Pixels(), lock.Width(), lock.Rows(), D3DFMT_R8G8B8, nullptr, key, kTileSize);
        }
    }
    dirtyRects.Clear();
    // Success needs both the block and at least one tile.
    return dibBlock && tilePanel.TileCount() > 0;
}

void SurfaceWindow::DrawOverlay()
{
    if (dirtyRects.Count() > 0 && dibBlock && surfaceBitmap.ReadInto(dibBlock, true)) {
        DibLock lock(dibBlock);
        if (lock.Valid()) {
            for (const RECT& dirty : dirtyRects) {
                // Only the part inside activeArea is marked, though the whole bitmap was read.
                const RECT part = IntersectRects(dirty, activeArea);
                if (!RectIsEmpty(part))
                    tilePanel.MarkDirty(&part);
            }
            tilePanel.Upload(lock.Pixels(), D3DFMT_R8G8B8, UINT(lock.Stride()), colourKey);
        }
    }
    // The queue is dropped even when reading failed, so those areas wait for the next
    // invalidation.
    dirtyRects.Clear();
    tilePanel.Draw();
}

void SurfaceWindow::PlaceAt(int x, int y, int width, int height)
{
    // The surface is centred on (x, y) kept inside width by height, or centred in that area when
    // it does not fit: with rect 200 wide, width 800 and x 50 the panel lands at 0, and with x 780
    // at 600; width 150 puts it at -25.
    const int halfWidth = RectWidth(rect) / 2, halfHeight = RectHeight(rect) / 2;
    const int centreX
        = width / 2 >= halfWidth ? std::min(std::max(x, halfWidth), width - halfWidth) : width / 2;
    const int centreY
        = height / 2 >= halfHeight ? std::min(std::max(y, halfHeight), height - halfHeight) : height / 2;
    tilePanel.positionX = centreX - halfWidth;
    tilePanel.positionY = centreY - halfHeight;
    tilePanel.Layout();
}

POINT SurfaceWindow::GetMouseScreenPoint() const
{
    return POINT {
        lastMouse.x + rect.left + tilePanel.positionX, lastMouse.y + rect.top + tilePanel.positionY};
}

void SurfaceWindow::ShowHintFor(Widget* widget)
{
    if (shown)
        SetCaption(widget ? widget->typeCode : 0, widget ? widget->hint : nullptr);
}

void SurfaceWindow::ReleaseSurfaceData()
{
    surfaceBitmap.Release();
    backgroundBitmap.Release();
    if (dibBlock)
        GlobalFree(dibBlock);
    // Cleared after freeing, so a second call frees nothing twice.
    dibBlock = nullptr;
    dirtyRects.Clear();
    tilePanel.Release();
}
