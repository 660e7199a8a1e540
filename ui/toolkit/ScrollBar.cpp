/*
 * Every change of position goes through Clamp and then Layout, which sizes and places the thumb
 * and ends in Notify to the parent. Button presses arrive as commands in OnCommand; a press on the
 * bare track is caught in FindWidgetAt, which records which side of the thumb it fell on and pages
 * once. Dragging the thumb comes back through OnChildInvalidated, which turns the thumb's offset
 * into a position. TrackArea lies between the two button rectangles set in Create, so Create must
 * run before it gives a usable area.
 */
#include "ui/toolkit/ScrollBar.h"

#include "ui/toolkit/ControlTypes.h"
#include "ui/toolkit/RectMath.h"
#include "ui/toolkit/SkinPainter.h"

#include <algorithm>

ScrollBar::ScrollBar()
{
    typeCode = TypeScrollBar;
    const struct {
        Widget* widget;
        int type;
    } parts[] = {{&upButton, TypeScrollUp}, {&downButton, TypeScrollDown}, {&thumb, TypeScrollThumb},
        {&track, TypeScrollTrack}};
    // Each part passes its mouse events to this container, and its id equals its type code.
    for (const auto& part : parts) {
        part.widget->typeCode = part.type;
        part.widget->id = uint16_t(part.type);
        part.widget->notifyOwnerOfMouse = 1;
    }
    upButton.fireOnPress = 1;
    downButton.fireOnPress = 1;
    track.fireOnPress = 1;
    thumb.draggable = 1;
    // The thumb is painted through PaintChild, which puts the track under it, instead of restoring
    // a saved background.
    thumb.paintThroughOwner = 1;
    thumb.restoreBackground = 0;
}

void ScrollBar::Create(int x, int y, int width, int height)
{
    WidgetContainer::Create(x, y, width, height);
    const int upHeight = g_SkinPainter.scrollUp.FrameHeight();
    const int downHeight = g_SkinPainter.scrollDown.FrameHeight();
    upButton.rect = MakeRect(0, 0, width, upHeight);
    downButton.rect = MakeRect(0, height - downHeight, width, downHeight);
    const RECT area = TrackArea();
    thumb.rect = area;
    thumb.dragLimits = area;
    track.rect = area;
    for (Widget* part : {&upButton, &downButton, &track, &thumb})
        AddWidget(part);
    Layout();
}

RECT ScrollBar::TrackArea() const
{
    return RECT {0, upButton.rect.bottom, RectWidth(rect), downButton.rect.top};
}

void ScrollBar::Clamp()
{
    // Also sends position to 0 when everything fits (total at most page).
    if (position < 0 || total - page <= 0)
        position = 0;
    else
        position = std::min(position, total - page);
}

void ScrollBar::Layout()
{
    const RECT area = TrackArea();
    const int trackLength = RectHeight(area);
    thumb.dragLimits = area;
    if (page < total && trackLength > 0) {
        // For a 200-pixel track, page 10 and total 40 the thumb is 200 × 10 / 40 = 50 long unless
        // its frame is taller; room is 150, and position 15 of a range of 30 puts its top 75 below
        // the track's top. The 64-bit products keep trackLength × page from overflowing int.
        const int length
            = std::max(int(int64_t(trackLength) * page / total), g_SkinPainter.scrollThumb.FrameHeight());
        const int room = std::max(trackLength - length, 0);
        const int top = area.top + int(int64_t(room) * position / (total - page));
        thumb.rect = RECT {area.left, top, area.right, top + length};
        thumb.visible = 1;
        track.visible = 0;
    } else {
        // With everything visible the thumb is hidden at zero height and the bare track is shown
        // instead.
        thumb.rect = RECT {area.left, area.top, area.right, area.top};
        thumb.visible = 0;
        track.visible = 1;
    }
    thumb.RepaintInParent();
    track.RepaintInParent();
    Notify();
}

void ScrollBar::Notify()
{
    if (parent)
        parent->OnCommand(CommandScrolled, 0);
}

void ScrollBar::Step(int delta)
{
    position += delta;
    Clamp();
    Layout();
}

void ScrollBar::OnCommand(uint32_t commandId, int)
{
    switch (commandId & 0xFFFF) {
    case CommandScrollUp:
        if (position > 0) {
            position = std::max(position - lineStep, 0);
            Layout();
        }
        break;
    case CommandScrollDown:
        // Each arrow moves by lineStep and stops at 0 or total − page; at an end nothing is laid
        // out, so the parent is not notified.
        if (position + page < total) {
            position = std::min(position + lineStep, total - page);
            Layout();
        }
        break;
    case CommandScrollPage:
        Step(trackClickSide < 0 ? -page : page);
        break;
    default:
        break;
    }
}

void ScrollBar::PaintChild(Widget* widget, HDC dc, int left, int top, int, int)
{
    if (widget != &thumb)
        return;
    // The track area is shifted by the same amount as the thumb, so it lands in the DC where it
    // would lie around a thumb drawn at left, top.
    const RECT area = OffsetRectBy(TrackArea(), left - thumb.rect.left, top - thumb.rect.top);
    g_SkinPainter.DrawSkinPart(
        SkinPainter::PartScrollTrack, dc, area.left, area.top, area.right, area.bottom, WidgetNormal, 1);
}

void ScrollBar::OnChildInvalidated(Widget* widget)
{
    if (widget != &thumb)
        return;
    const RECT area = TrackArea();
    const int c = RectHeight(area) - RectHeight(thumb.rect);
    const int n = total - page;
    // A thumb that fills its track cannot move.
    if (c <= 0 || n <= 0)
        return;
    // Adding c / (2n) pixels rounds to the nearest unit: with c = 100, n = 50 and the thumb 31
    // pixels down, (1 + 31) × 50 / 100 = 16. Layout is not called, so the thumb stays where the
    // drag put it.
    const double units = (double(c) / (2.0 * n) + double(thumb.rect.top - area.top)) * n / c;
    position = int(units);
    Clamp();
    Notify();
}

void ScrollBar::OnChildMouse(Widget* widget, UINT msg, WPARAM wParam, int x, int y)
{
    // Coordinates are turned into the parent's by adding this bar's origin.
    if (msg == WM_MOUSEWHEEL && parent)
        parent->OnChildMouse(widget, msg, wParam, x + rect.left, y + rect.top);
}

void ScrollBar::OnChildKey(Widget* widget, UINT msg, WPARAM wParam)
{
    if (parent)
        parent->OnChildKey(widget, msg, wParam);
}

Widget* ScrollBar::FindWidgetAt(int x, int y, bool pressed)
{
    if (!RectContains(rect, x, y))
        return nullptr;
    const int lx = x - rect.left, ly = y - rect.top;
    // The held state lasts only while the button is down; any unpressed query clears it.
    if (!pressed)
        m_trackHeld = false;
    // Once the track is held, the point keeps answering the track even when paging has brought the
    // thumb under it.
    if (thumb.visible && RectContains(TrackArea(), lx, ly)
        && (!RectContains(thumb.rect, lx, ly) || (m_trackHeld && pressed))) {
        lastTrackClick = POINT {lx, ly};
        trackClickSide = ly < thumb.rect.top ? -1 : 1;
        if (pressed) {
            m_trackHeld = true;
            OnCommand(CommandScrollPage, 0);
        }
        return &track;
    }
    return WidgetContainer::FindWidgetAt(x, y, pressed);
}
