/*
 * Draws the music panel's rows of playlist titles and keeps the playlist's order in step with the
 * rows. Create adds one item per entry, with the entry as item data and no text. PaintChild draws
 * each visible row from the entry's DisplayText, split at "*" into the name and the duration or
 * status word. Swaps made by dragging are passed on to Playlist::Swap.
 */
#include "ui/app/PlaylistView.h"

#include "ui/app/GuiRoot.h"
#include "ui/app/Playlist.h"
#include "ui/toolkit/RectMath.h"
#include "ui/toolkit/SkinPainter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr COLORREF kRule = 0x7F7F7F;
constexpr COLORREF kStatusColour = 0x0000FF;

// One line of text in rect with a shadow one pixel down and right.
void ShadowedLine(HDC dc, const char* text, RECT rect, COLORREF colour, COLORREF shadow, UINT flags)
{
    SetTextColor(dc, shadow);
    RECT moved = OffsetRectBy(rect, 1, 1);
    DrawTextA(dc, text, -1, &moved, flags);
    SetTextColor(dc, colour);
    DrawTextA(dc, text, -1, &rect, flags);
}

} // namespace

// A null playlist means the program's global one.
PlaylistView::PlaylistView(Playlist* playlist) : m_playlist(playlist ? playlist : &g_Playlist)
{
    reorderByDrag = 1;
    items.SetGrowStep(10);
    // Painting adds these to the area's edges, so the right inset of -1 pulls the right edge in by
    // one pixel.
    insets = RECT {1, 1, -1, 0};
}

void PlaylistView::Create(int x, int y, int width, int height)
{
    // Without a GUI root the row height is 22 and the page keeps the list box's own value. With a
    // root, the page is at least one row.
    itemHeight = g_GuiRoot ? g_GuiRoot->config.playlistRowHeight : 22;
    ListBox::Create(x, y, width, height);
    if (g_GuiRoot)
        scrollBar.page = std::max(int(g_GuiRoot->config.playlistVisibleRows), 1);
    for (int i = 0; i < m_playlist->Count(); ++i)
        AddItem(nullptr, m_playlist->EntryAt(i), false);
    SetSelection(m_playlist->GetCurrentIndex(), true);
    scrollBar.Layout();
}

void PlaylistView::ShowCurrent()
{
    SetSelection(m_playlist->GetCurrentIndex(), true);
    RepaintItems();
}

void PlaylistView::OnItemsSwapped(int a, int b)
{
    // The playlist takes the same swap, so an index keeps naming the same entry in both.
    m_playlist->Swap(a, b);
}

void PlaylistView::OnItemDoubleClick(int, int)
{
    if (parent)
        parent->OnCommand(5001, 0);
}

COLORREF PlaylistView::SecondPartColour(const char* second, COLORREF rowColour)
{
    // Durations hold a ":" (as in "02:05") and status words do not. A null part counts as a status
    // word.
    return second && std::strchr(second, ':') ? rowColour : kStatusColour;
}

void PlaylistView::PaintChild(Widget* widget, HDC dc, int left, int top, int right, int bottom)
{
    if (widget != &listArea)
        return;
    const RECT inner {left + insets.left, top + insets.top, right + insets.right, bottom + insets.bottom};
    const int height = RowHeight();
    const StyleRecord& rowStyle = g_SkinPainter.GetStyle(4);
    HFONT font = g_SkinPainter.GetFont(g_SkinPainter.GetStyle(3).font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = GetTextColor(dc);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    const int first = TopIndex();
    const int last = std::min(Count(), first + scrollBar.page);
    const int currentIndex = m_playlist->GetCurrentIndex();
    SpriteStrip* note = g_GuiRoot ? &g_GuiRoot->noteImage : nullptr;
    for (int i = first; i < last; ++i) {
        const int rowTop = inner.top + (i - first) * height;
        const RECT row {inner.left, rowTop, inner.right, rowTop + height};
        // The selected row takes style colour 2 while pressed and 4 otherwise; every other row
        // takes colour 0.
        const COLORREF colour = i == selection ? rowStyle.colours[pressed ? 2 : 4] : rowStyle.colours[0];
        if (i < last - 1)
            g_SkinPainter.DrawLine(dc, row.left, row.bottom - 1, row.right, row.bottom - 1, kRule);

        char number[16];
        // Numbers start at 1 and are padded to two places, so row 0 shows " 1.".
        std::snprintf(number, sizeof(number), "%2d.", i + 1);
        SIZE numberSize {0, 0};
        GetTextExtentPoint32A(dc, number, int(std::strlen(number)), &numberSize);
        RECT numberRect {row.left + 2, row.top, row.right, row.bottom};
        SetTextColor(dc, colour);
        DrawTextA(dc, number, -1, &numberRect, DT_SINGLELINE | DT_VCENTER);

        auto* entry = static_cast<PlaylistEntry*>(GetItemData(i));
        if (!entry)
            continue;
        // Copied because the next entry's DisplayText call rewrites the shared buffer.
        const std::string display = entry->DisplayText();
        const size_t star = display.find('*');
        const std::string name = display.substr(0, star);
        const std::string second = star == std::string::npos ? std::string() : display.substr(star + 1);
        SIZE secondSize {0, 0}, nameSize {0, 0};
        GetTextExtentPoint32A(dc, second.c_str(), int(second.size()), &secondSize);
        GetTextExtentPoint32A(dc, name.c_str(), int(name.size()), &nameSize);
        const int nameLeft = row.left + 2 + numberSize.cx + 2;
        // The name stops 4 pixels short of the second part's width, so the two never overlap; a
        // longer name ends in an ellipsis.
        const int nameRight = row.right - secondSize.cx - 4;
        ShadowedLine(dc, name.c_str(), RECT {nameLeft, row.top, nameRight, row.bottom}, colour,
            rowStyle.shadow, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        if (i == currentIndex && note && note->Block())
            note->DrawFrame(
                dc, std::min(nameLeft + int(nameSize.cx) + 2, nameRight - note->Width()), row.top, 0);
        if (!second.empty())
            ShadowedLine(dc, second.c_str(), RECT {row.left, row.top, row.right - 2, row.bottom},
                SecondPartColour(second.c_str(), colour), rowStyle.shadow,
                DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
    // Restores the font, text colour and background mode the DC had on entry.
    if (oldFont)
        SelectObject(dc, oldFont);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}
