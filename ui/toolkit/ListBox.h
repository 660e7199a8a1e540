#pragma once
// A list of text items with a vertical scroll bar: selection, a hot row, keyboard and wheel
// navigation, optional hover tracking, reordering by drag and scrolling while dragging past an
// edge. The items are painted by the list itself into its list area.

#include "ui/toolkit/GrowableArray.h"
#include "ui/toolkit/ScrollBar.h"
#include "ui/toolkit/Widget.h"
#include "ui/toolkit/WidgetContainer.h"

// One row: a copy of its text (may be null) and the caller's data (not owned).
struct ListItem {
    char* text;
    void* data;
};

class ListBox : public WidgetContainer {
public:
    ListBox();
    // Frees every item (OnItemRemoved is not called: the list is going away).
    ~ListBox() override;

    // The scroll bar at the right edge (the SBUp width), the list area beside it.
    void Create(int x, int y, int width, int height) override;
    // 11 (the scroll bar moved) repaints the items.
    void OnCommand(uint32_t id, int code) override;
    // Paints the list area: sunken frame, background, rows.
    void PaintChild(Widget* widget, HDC dc, int left, int top, int right, int bottom) override;
    // The list area's mouse: hover, press, drag, release, wheel.
    void OnChildMouse(Widget* widget, UINT msg, WPARAM wParam, int x, int y) override;
    // Page Up/Down, Home, End and the arrows move the selection.
    void OnChildKey(Widget* widget, UINT msg, WPARAM wParam) override;

    virtual void RepaintItems();
    virtual void OnSelectionChanged();
    virtual void OnItemRemoved(ListItem* item);
    virtual void OnItemRelease(int x, int y);
    virtual void OnItemPress(int x, int y);
    virtual void OnHover(int x, int y, bool pressed);
    virtual void OnItemDoubleClick(int x, int y);
    // One row toward the auto-scroll index, selecting the row that comes into view.
    virtual void AutoScroll();
    virtual void OnItemsSwapped(int from, int to);

    // 0 or a height at least the inner height means one row filling it.
    void SetItemHeight(int height);
    // The height rows really have.
    int RowHeight() const;
    // The new index, -1 when memory fails.
    int AddItem(const char* text, void* data, bool repaint);
    void RemoveItem(int index, bool repaint);
    void RemoveSelected(bool repaint);
    void Clear();
    // Clamped to the items; true when something is selected.
    bool SetSelection(int index, bool ensureVisible);
    void EnsureVisible(int index);
    void* GetItemData(int index) const;
    const char* GetItemText(int index) const;
    // The row under y (list box coordinates); inside tells whether the point is in the list area.
    int ItemAt(int x, int y, bool* inside) const;
    void SwapItems(int a, int b);
    int Count() const { return items.Count(); }
    int TopIndex() const { return scrollBar.position; }

    RECT insets {1, 1, -1, -1};
    int32_t selection = -1;
    int32_t hotIndex = -1;
    int32_t itemHeight = 0;
    int32_t textInset = 3;
    int32_t autoScrollIndex = 0;
    int32_t hoverTracking = 0;
    int32_t pressed = 0;
    int32_t reorderByDrag = 0;
    COLORREF textColour = 0;
    COLORREF backgroundColour = 0xFFFFFF;
    Widget listArea;
    ScrollBar scrollBar;
    GrowableArray<ListItem*> items;

protected:
    // Selection moves to index (clamped) and is made visible; a change runs OnSelectionChanged.
    void MoveSelection(int index);
    void FreeItem(ListItem* item);
};
