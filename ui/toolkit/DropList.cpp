/*
 * A list box that shows its selection in a button row and opens a popup list below it. Create lays
 * out the button, list area and scroll bar once. Open and Close then add and remove the list area
 * and scroll bar as children and grow or shrink the rectangle; Open registers the control as the
 * popup container. Clicks, Enter and F4 end in Choose, which commits the hot item, closes and
 * reports the control's id to its parent.
 */
#include "ui/toolkit/DropList.h"

#include "ui/toolkit/ControlTypes.h"
#include "ui/toolkit/RectMath.h"
#include "ui/toolkit/SkinPainter.h"
#include "ui/toolkit/SurfaceWindow.h"
#include "ui/toolkit/WidgetGlobals.h"

DropList::DropList()
{
    typeCode = TypeDropList;
    hoverTracking = 1;
    dropButton.typeCode = TypeDropButton;
    dropButton.id = CommandDropButton;
    // PaintChild below draws the button, and OnChildMouse sees its mouse messages.
    dropButton.paintThroughOwner = 1;
    dropButton.notifyOwnerOfMouse = 1;
}

void DropList::Create(int x, int y, int width, int height)
{
    rect = MakeRect(x, y, width, closedHeight);
    // The height given covers the open control: e.g. 200 with closedHeight 20 leaves a 180-pixel
    // popup.
    popupHeight = height - closedHeight;
    const int scrollWidth = g_SkinPainter.scrollUp.Width();
    scrollBar.Create(width - scrollWidth, closedHeight, scrollWidth, popupHeight);
    listArea.rect = MakeRect(0, closedHeight, width - scrollWidth, popupHeight);
    dropButton.rect = MakeRect(0, 0, width, closedHeight);
    AddWidget(&dropButton);
    SetItemHeight(itemHeight);
    Close(false);
}

void DropList::Open()
{
    SetPopupContainer(this);
    hotIndex = -1;
    open = 1;
    int listHeight;
    // With more items than a page, the popup takes its full height and the scroll bar. Otherwise
    // it shrinks to the rows, e.g. 3 rows of 16 plus 5 gives 53.
    if (items.Count() > scrollBar.page) {
        listHeight = popupHeight;
        AddContainer(&scrollBar);
        // Items may have come in without a layout: the thumb takes its size and place now.
        scrollBar.total = items.Count();
        scrollBar.Clamp();
        scrollBar.Layout();
        EnsureVisible(selection);
    } else {
        listHeight = items.Count() * RowHeight() + 5;
    }
    listArea.rect.bottom = listArea.rect.top + listHeight;
    rect.bottom = rect.top + closedHeight + listHeight;
    AddWidget(&listArea);
    Repaint();
}

void DropList::Close(bool releasePopup)
{
    // Only this control's own registration is cleared.
    if (releasePopup && g_PopupContainer == this)
        g_PopupContainer = nullptr;
    hotIndex = -1;
    open = 0;
    rect.bottom = rect.top + closedHeight;
    // Restored to the full popup height for the next Open.
    listArea.rect.bottom = listArea.rect.top + popupHeight;
    RemoveContainer(&scrollBar);
    RemoveWidget(&listArea);
    // The whole root repaints, since the closed list no longer covers what lay under it.
    if (SurfaceWindow* root = GetRootHandle())
        root->Repaint();
}

void DropList::ClosePopup()
{
    Close(false);
}

void DropList::Choose(int index)
{
    // The item taken is hotIndex, which must be in range and differ from the selection; an index
    // of -1 only closes.
    if (index != -1 && hotIndex >= 0 && hotIndex < items.Count() && hotIndex != selection) {
        selection = hotIndex;
        OnSelectionChanged();
    }
    Close(true);
    // The parent hears the id even when the selection stayed the same.
    if (parent)
        parent->OnCommand(id, 0);
}

void DropList::SetInactive(bool flag)
{
    dropButton.SetState(flag ? WidgetInactive : WidgetNormal);
}

void DropList::OnCommand(uint32_t commandId, int code)
{
    switch (commandId & 0xFFFF) {
    case CommandScrolled:
        RepaintItems();
        break;
    case CommandDropButton:
        if (open)
            Close(true);
        else
            Open();
        break;
    default:
        ListBox::OnCommand(commandId, code);
        break;
    }
}

void DropList::OnSelectionChanged()
{
    dropButton.RepaintInParent();
}

void DropList::OnItemRelease(int, int)
{
    Choose(selection);
}

void DropList::OnChildMouse(Widget* widget, UINT msg, WPARAM wParam, int x, int y)
{
    if (widget == &dropButton) {
        // The wheel over the closed button moves the selection as the Down or Up key would; a
        // negative delta goes down.
        if (msg == WM_MOUSEWHEEL && !open)
            ListBox::OnChildKey(widget, WM_KEYDOWN, GET_WHEEL_DELTA_WPARAM(wParam) < 0 ? VK_DOWN : VK_UP);
        return;
    }
    ListBox::OnChildMouse(widget, msg, wParam, x, y);
}

void DropList::OnChildKey(Widget* widget, UINT msg, WPARAM wParam)
{
    if (msg == WM_KEYDOWN && wParam == VK_RETURN) {
        Choose(hotIndex);
        return;
    }
    if (msg == WM_KEYDOWN && wParam == VK_F4) {
        if (open)
            Choose(hotIndex);
        else
            Open();
        return;
    }
    ListBox::OnChildKey(widget, msg, wParam);
}

void DropList::PaintChild(Widget* widget, HDC dc, int left, int top, int right, int bottom)
{
    if (widget != &dropButton) {
        ListBox::PaintChild(widget, dc, left, top, right, bottom);
        return;
    }
    RECT area {left, top, right, bottom};
    g_SkinPainter.DrawBevelInset(dc, area, 0x7F7F7F, 0xE0E0E0, -1);
    // An inactive button is filled grey instead of the background colour.
    g_SkinPainter.FillRect(dc, area, dropButton.state == WidgetInactive ? 0xC0C0C0 : backgroundColour);
    const char* chosen = GetItemText(selection);
    if (!chosen)
        return;
    const StyleRecord& style = g_SkinPainter.GetStyle(dropButton.styleIndex);
    // States outside 0 to 4 use colour 0, so the index stays inside the style's colours.
    const int state = dropButton.state >= 0 && dropButton.state <= 4 ? dropButton.state : 0;
    const RECT textArea {area.left + textInset, area.top, area.right, area.bottom};
    g_SkinPainter.DrawTextLine(dc, chosen, textArea, g_SkinPainter.GetFont(style.font), style.colours[state],
        DT_SINGLELINE | DT_VCENTER);
}
