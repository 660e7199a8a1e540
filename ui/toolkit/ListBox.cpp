/*
 * Implements a scrolling list of heap-owned text items. Each ListItem holds a strdup copy of its
 * text, freed with free, and a data pointer the box never frees. A child list area takes the mouse
 * and keys and is painted through the box, while the scroll bar keeps the item count in total, the
 * whole rows that fit in page, and the first visible row in position. selection and hotIndex are
 * row indices or -1, and the empty virtual hooks let subclasses react to selection changes,
 * removals, presses and drags.
 */
#include "ui/toolkit/ListBox.h"

#include "ui/toolkit/ControlTypes.h"
#include "ui/toolkit/RectMath.h"
#include "ui/toolkit/SkinPainter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

ListBox::ListBox()
{
    typeCode = TypeListBox;
    listArea.typeCode = TypeListArea;
    listArea.id = CommandListArea;
    listArea.notifyOwnerOfMouse = 1;
    listArea.paintThroughOwner = 1;
    listArea.noHoverState = 1;
}

ListBox::~ListBox()
{
    // Each item is freed before the vector is emptied; OnItemRemoved is not called for these
    // items.
    for (ListItem* item : items)
        FreeItem(item);
    items.Clear();
}

void ListBox::FreeItem(ListItem* item)
{
    if (!item)
        return;
    std::free(item->text);
    delete item;
}

void ListBox::Create(int x, int y, int width, int height)
{
    // The scroll bar takes the right edge at the skin's arrow width and the list area takes the
    // rest. SetItemHeight derives the page from that area, so it must come after the rect is set.
    WidgetContainer::Create(x, y, width, height);
    const int scrollWidth = g_SkinPainter.scrollUp.Width();
    scrollBar.Create(width - scrollWidth, 0, scrollWidth, height);
    AddContainer(&scrollBar);
    listArea.rect = MakeRect(0, 0, width - scrollWidth, height);
    AddWidget(&listArea);
    SetItemHeight(itemHeight);
    EnsureVisible(selection);
}

void ListBox::OnCommand(uint32_t commandId, int)
{
    if ((commandId & 0xFFFF) == CommandScrolled)
        RepaintItems();
}

int ListBox::RowHeight() const
{
    // Two pixels go to the border. An itemHeight of zero or below, or at least the inner height,
    // makes one row fill the area; a 200-pixel area with itemHeight 18 gives 18-pixel rows.
    const int inner = std::max(RectHeight(listArea.rect) - 2, 1);
    return itemHeight <= 0 || itemHeight >= inner ? inner : itemHeight;
}

void ListBox::SetItemHeight(int height)
{
    itemHeight = height;
    const int inner = std::max(RectHeight(listArea.rect) - 2, 1);
    // The page is the count of whole rows, at least 1; for example, 198 / 18 gives 11.
    scrollBar.page = std::max(inner / RowHeight(), 1);
    scrollBar.total = items.Count();
    scrollBar.Clamp();
    scrollBar.Layout();
}

int ListBox::AddItem(const char* text, void* data, bool repaint)
{
    // Returns -1 and adds nothing when allocation, strdup or Append fails. A null text keeps a
    // null pointer, which paints as an empty row.
    ListItem* item = new (std::nothrow) ListItem {nullptr, data};
    if (!item)
        return -1;
    if (text) {
        item->text = strdup(text);
        if (!item->text) {
            delete item;
            return -1;
        }
    }
    if (!items.Append(item)) {
        FreeItem(item);
        return -1;
    }
    // Only the total changes; with repaint false, the scroll bar layout waits for a later call.
    scrollBar.total = items.Count();
    if (repaint)
        scrollBar.Layout();
    return items.Count() - 1;
}

void ListBox::RemoveItem(int index, bool repaint)
{
    if (index < 0 || index >= items.Count())
        return;
    ListItem* item = items[index];
    // The hook sees the item while it is still listed; it is freed only afterwards.
    OnItemRemoved(item);
    items.RemoveAt(index);
    FreeItem(item);
    // Indices past the new end clamp to the last item, or to -1 on an empty list. The selection
    // hook runs even when the index did not change.
    selection = std::min(selection, items.Count() - 1);
    hotIndex = std::min(hotIndex, items.Count() - 1);
    scrollBar.total = items.Count();
    scrollBar.Clamp();
    OnSelectionChanged();
    if (repaint)
        scrollBar.Layout();
}

void ListBox::RemoveSelected(bool repaint)
{
    RemoveItem(selection, repaint);
}

void ListBox::Clear()
{
    // Items are removed from the end, each passing OnItemRemoved before it is freed, and the
    // scroll returns to the top.
    while (items.Count() > 0) {
        ListItem* item = items[items.Count() - 1];
        OnItemRemoved(item);
        items.RemoveAt(items.Count() - 1);
        FreeItem(item);
    }
    selection = -1;
    hotIndex = -1;
    scrollBar.total = 0;
    scrollBar.position = 0;
    OnSelectionChanged();
    scrollBar.Layout();
}

bool ListBox::SetSelection(int index, bool ensureVisible)
{
    // Clamped to -1..count-1: index 7 with 3 items selects 2, and any index on an empty list gives
    // -1. Returns whether an item is now selected.
    index = std::max(-1, std::min(index, items.Count() - 1));
    if (index != selection) {
        selection = index;
        OnSelectionChanged();
    }
    if (ensureVisible)
        EnsureVisible(selection);
    return selection >= 0;
}

void ListBox::EnsureVisible(int index)
{
    if (index < 0)
        return;
    const int top = scrollBar.position;
    // An item outside the visible rows is scrolled to the top, and Clamp then bounds the position.
    if (index < top || index >= top + scrollBar.page) {
        scrollBar.position = index;
        scrollBar.Clamp();
        scrollBar.Layout();
    }
}

void* ListBox::GetItemData(int index) const
{
    return index >= 0 && index < items.Count() ? items[index]->data : nullptr;
}

const char* ListBox::GetItemText(int index) const
{
    return index >= 0 && index < items.Count() ? items[index]->text : nullptr;
}

int ListBox::ItemAt(int x, int y, bool* inside) const
{
    if (inside)
        *inside = RectContains(listArea.rect, x, y);
    const int offset = y - listArea.rect.top;
    const int height = RowHeight();
    // Rows are floored even above the area: with height 18, offsets -1 and -18 give row -1, and
    // -19 gives -2. The result is not checked against the item count.
    const int row = offset >= 0 ? offset / height : -((-offset + height - 1) / height);
    return row + scrollBar.position;
}

void ListBox::SwapItems(int a, int b)
{
    if (a < 0 || b < 0 || a >= items.Count() || b >= items.Count())
        return;
    // Only the pointers are swapped; callers report the swap through OnItemsSwapped.
    std::swap(items[a], items[b]);
}

void ListBox::MoveSelection(int index)
{
    if (items.Count() == 0)
        return;
    // Unlike SetSelection, this clamps to a real item, so Up from -1 still selects item 0.
    index = std::max(0, std::min(index, items.Count() - 1));
    if (index != selection) {
        selection = index;
        OnSelectionChanged();
    }
    EnsureVisible(selection);
    RepaintItems();
}

void ListBox::RepaintItems()
{
    listArea.RepaintInParent();
}

void ListBox::OnSelectionChanged() { }

void ListBox::OnItemRemoved(ListItem*) { }

void ListBox::OnItemRelease(int, int) { }

void ListBox::OnItemPress(int, int) { }

void ListBox::OnHover(int, int, bool) { }

void ListBox::OnItemDoubleClick(int, int) { }

void ListBox::OnItemsSwapped(int, int) { }

void ListBox::AutoScroll()
{
    const int top = scrollBar.position;
    int candidate = -1;
    // A row above the view scrolls up one row and selects the new top row. A row below scrolls
    // down and selects the last visible row, clamped to the last item.
    if (autoScrollIndex < top) {
        if (top > 0) {
            scrollBar.Step(-1);
            candidate = scrollBar.position;
        }
    } else if (autoScrollIndex >= top + scrollBar.page) {
        scrollBar.Step(1);
        candidate = std::min(scrollBar.position + scrollBar.page - 1, items.Count() - 1);
    }
    // Stops when no direction applied or the chosen row is already selected, for example at either
    // end of the list.
    if (candidate < 0 || candidate == selection)
        return;
    // In drag-reorder mode, the selected item travels with the scroll by being swapped into the
    // new row.
    if (reorderByDrag && selection >= 0) {
        SwapItems(selection, candidate);
        OnItemsSwapped(selection, candidate);
    }
    selection = candidate;
    OnSelectionChanged();
    RepaintItems();
}

void ListBox::OnChildMouse(Widget*, UINT msg, WPARAM wParam, int x, int y)
{
    if (items.Count() == 0)
        return;
    bool inside = false;
    const int row = ItemAt(x, y, &inside);
    switch (msg) {
    case WM_MOUSEMOVE:
        if (pressed) {
            hotIndex = row;
            if (inside) {
                autoScrollIndex = 0;
                const int target = std::max(0, std::min(row, items.Count() - 1));
                if (target != selection) {
                    if (reorderByDrag && selection >= 0) {
                        SwapItems(selection, target);
                        OnItemsSwapped(selection, target);
                    }
                    selection = target;
                    EnsureVisible(selection);
                    OnSelectionChanged();
                    RepaintItems();
                }
            } else {
                // Outside the area, each mouse move drives one scroll step toward the pointer row.
                autoScrollIndex = row;
                AutoScroll();
            }
        } else {
            const int old = hotIndex;
            // Without a press, only rows under the pointer become hot, and the list repaints only
            // when hoverTracking is on and the row changed.
            hotIndex = inside ? row : -1;
            if (hoverTracking && hotIndex != old)
                RepaintItems();
        }
        OnHover(x, y, pressed != 0);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!inside)
            break;
        pressed = 1;
        // A double click sets pressed but leaves the selection to OnItemDoubleClick.
        if (msg == WM_LBUTTONDBLCLK) {
            OnItemDoubleClick(x, y);
        } else {
            const int target = std::max(0, std::min(row, items.Count() - 1));
            if (target != selection) {
                selection = target;
                OnSelectionChanged();
            }
            RepaintItems();
            OnItemPress(x, y);
        }
        break;
    case WM_LBUTTONUP:
        pressed = 0;
        // pressed is cleared even outside the area, ending any drag; the release hook runs only
        // inside it.
        if (inside)
            OnItemRelease(x, y);
        break;
    case WM_MOUSEWHEEL:
        // One notch up (delta 120) gives 120 / -120 = -1 page, and one notch down gives one page
        // forward. Any delta smaller than 120 in size gives 0 by integer division.
        scrollBar.Step(GET_WHEEL_DELTA_WPARAM(wParam) / -WHEEL_DELTA * scrollBar.page);
        break;
    default:
        break;
    }
}

void ListBox::OnChildKey(Widget*, UINT msg, WPARAM wParam)
{
    // Only key-downs on a non-empty list act, and MoveSelection clamps every target.
    if (msg != WM_KEYDOWN || items.Count() == 0)
        return;
    const int current = selection;
    switch (wParam) {
    case VK_PRIOR:
        // For example, Page Up from row 3 with page 11 aims at -8, which clamps to 0.
        MoveSelection(current - scrollBar.page);
        break;
    case VK_NEXT:
        MoveSelection(current + scrollBar.page);
        break;
    case VK_END:
        MoveSelection(items.Count() - 1);
        break;
    case VK_HOME:
        MoveSelection(0);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        MoveSelection(current + 1);
        break;
    case VK_LEFT:
    case VK_UP:
        MoveSelection(current - 1);
        break;
    default:
        break;
    }
}

void ListBox::PaintChild(Widget* widget, HDC dc, int left, int top, int right, int bottom)
{
    if (widget != &listArea)
        return;
    RECT area {left, top, right, bottom};
    // The one-pixel bevel frames the area and the fill covers its inside, matching the 2 pixels
    // RowHeight leaves out.
    g_SkinPainter.DrawBevelInset(dc, area, 0x202020, 0xE0E0E0, -1);
    g_SkinPainter.FillRect(
        dc, RECT {area.left + 1, area.top + 1, area.right - 1, area.bottom - 1}, backgroundColour);
    const RECT inner {left + insets.left, top + insets.top, right + insets.right, bottom + insets.bottom};
    const int height = RowHeight();
    const StyleRecord& style = g_SkinPainter.GetStyle(listArea.styleIndex);
    HFONT font = g_SkinPainter.GetFont(style.font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, textColour);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    const int first = scrollBar.position;
    // Only one page of rows from the scroll position is drawn, and the last row is clipped to the
    // inner bottom.
    const int last = std::min(items.Count(), first + scrollBar.page);
    for (int i = first; i < last; ++i) {
        const int rowTop = inner.top + (i - first) * height;
        const RECT row {inner.left, rowTop, inner.right, std::min(rowTop + height, int(inner.bottom))};
        if (const char* itemText = items[i]->text) {
            RECT textArea {row.left + textInset, row.top, row.right, row.bottom};
            DrawTextA(dc, itemText, -1, &textArea, DT_SINGLELINE | DT_VCENTER);
        }
        // The hot row is inverted over its text; the selection bevel is drawn only when the
        // selected row is not also hot.
        if (i == hotIndex)
            InvertRect(dc, &row);
        else if (i == selection)
            g_SkinPainter.DrawBevel(dc, row.left, row.top, row.right, row.bottom, 0, 0, -1);
    }
    // The font, text colour and background mode are restored in the device context.
    if (oldFont)
        SelectObject(dc, oldFont);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}
