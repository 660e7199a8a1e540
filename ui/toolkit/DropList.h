#pragma once
// A list box that stays closed as a 24-pixel box showing the selection with a drop arrow, and opens
// as the pop-up container below the box. Choosing an item closes it and fires its id to its parent.

#include "ui/toolkit/ListBox.h"

class DropList : public ListBox {
public:
    static constexpr int kClosedHeight = 24;

    DropList();

    // The box is (x, y, width, 24); the list opens below it, height - 24 pixels at most.
    void Create(int x, int y, int width, int height) override;
    // 11 repaints the items, 19 (the box) opens or closes.
    void OnCommand(uint32_t id, int code) override;
    void ClosePopup() override;
    // The box: sunken frame, background and the selected text (the arrow is the Combo skin part).
    void PaintChild(Widget* widget, HDC dc, int left, int top, int right, int bottom) override;
    // The wheel over the closed box acts as the arrow keys.
    void OnChildMouse(Widget* widget, UINT msg, WPARAM wParam, int x, int y) override;
    // Enter chooses the hot item; F4 opens, or chooses when open.
    void OnChildKey(Widget* widget, UINT msg, WPARAM wParam) override;
    void OnSelectionChanged() override;
    void OnItemRelease(int x, int y) override;

    void Open();
    void Close(bool releasePopup);
    // Unless index is -1 the hot item becomes the selection; closes and fires the list's id.
    virtual void Choose(int index);
    // The box inactive (state 3) or not.
    void SetInactive(bool flag);
    bool IsOpen() const { return open != 0; }

    int32_t open = 0;
    int32_t popupHeight = 0;
    int32_t closedHeight = kClosedHeight;
    Widget dropButton;
};
