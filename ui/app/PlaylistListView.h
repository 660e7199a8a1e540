#pragma once
// Placeholder: the music panel's list (a toolkit list box) as far as the playlist fills it, until
// the list box exists; the panel's playlist view implements these over its list box.

class PlaylistListView {
public:
    virtual ~PlaylistListView() = default;
    // Appends an item; its data is the playlist entry. The new index, -1 when it could not be added.
    virtual int AddItem(const char* text, void* data, bool repaint) = 0;
    // -1 when nothing is selected.
    virtual int GetSelection() const = 0;
    virtual bool SetSelection(int index, bool ensureVisible) = 0;
    // The scroll bar's range follows the item count.
    virtual void UpdateScrollRange() = 0;
};
