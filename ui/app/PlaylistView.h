#pragma once
// The music panel's list of the playlist's titles: number, name, the note on the playing title and
// the duration (or, in red, why the title cannot be played). Dragging the selected title moves it
// in the playlist; a double click plays it. The rows lie on the layout's background.

#include "ui/toolkit/ListBox.h"

class Playlist;

class PlaylistView : public ListBox {
public:
    // The playlist shown (the program's by default).
    explicit PlaylistView(Playlist* playlist = nullptr);

    // One item per playlist entry; the current title selected and shown.
    void Create(int x, int y, int width, int height) override;
    // The current title selected and shown.
    void ShowCurrent();
    void OnItemsSwapped(int a, int b) override;
    void OnItemDoubleClick(int x, int y) override;
    void PaintChild(Widget* widget, HDC dc, int left, int top, int right, int bottom) override;

    // The colour of a row's second part: red for a status word (no ":"), else the row's.
    static COLORREF SecondPartColour(const char* second, COLORREF rowColour);

private:
    Playlist* m_playlist;
};
