/*
 * Builds and paints the fish panel's species list and turns clicks on it into tank changes.
 * Rebuild packs the catalogue's entries into rows of one to three, each row an owned Row handed to
 * the list box as item data, and pads them with empty entries so at least the visible rows exist.
 * A press clears the click state and runs OnHover, which finds the entry under the point and
 * decides between add and remove. While the button is held, the list area's repeated command
 * counts towards a toggle; the release toggles once if holding did not. ToggleEntry calls the
 * catalogue and sends 2002 to the parent so its count follows.
 */
#include "ui/app/FishListView.h"

#include "services/ProgramGlobals.h"
#include "services/UserSetRecord.h"
#include "ui/app/FishCatalogue.h"
#include "ui/app/GuiRoot.h"
#include "ui/app/GuiScene.h"
#include "ui/toolkit/ControlTypes.h"
#include "ui/toolkit/DibBlock.h"
#include "ui/toolkit/DibImage.h"
#include "ui/toolkit/RectMath.h"
#include "ui/toolkit/SkinPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr COLORREF kRule = 0x7F7F7F;
constexpr int kNameWidth = 204;

// Used when there is no GUI root, so every size falls back to the struct's defaults.
const GuiConfig& DefaultConfig()
{
    static const GuiConfig config;
    return config;
}

void Frame(HDC dc, const RECT& r, COLORREF colour)
{
    g_SkinPainter.DrawBevel(dc, r.left, r.top, r.right, r.bottom, colour, colour, -1);
}

// Index of the first settings tank slot holding the entry's own id, or -1 for a null entry or one
// not found; the painting uses it to tell species in the tank from the rest.
int TankIndex(const FishCatalogueEntry* entry)
{
    if (!entry)
        return -1;
    for (int slot = 0; slot < UserSetRecord::kTankSlots; ++slot)
        if (g_UserSet->tankIds[slot] == entry->id)
            return slot;
    return -1;
}

} // namespace

FishListView::FishListView() = default;

const GuiConfig& FishListView::Config() const
{
    return g_GuiRoot ? g_GuiRoot->config : DefaultConfig();
}

// With the defaults (marker 24, icon 74, one entry per row) this is the scroll button's width plus
// 106 plus 204: the scroll bar beside one 310-pixel column.
int FishListView::ListWidth(const GuiConfig& c)
{
    return g_SkinPainter.scrollUp.Width() + (c.markerWidth + c.iconWidth + 8) * c.entriesPerRow + kNameWidth;
}

// The defaults give (28 + 5) × 6 + 1 = 199: six rows of icon height, each with a 5-pixel gap.
int FishListView::ListHeight(const GuiConfig& c)
{
    return (c.iconHeight + 5) * c.visibleFishRows + 1;
}

// One width for the column the point falls in and for the point within it.
int FishListView::ColumnWidth() const
{
    const GuiConfig& c = Config();
    return c.markerWidth + c.iconWidth + 8 + kNameWidth;
}

int FishListView::EntriesPerRow() const
{
    // The configured count is clamped to 1..3 because a Row holds at most kMaxColumns entries;
    // without flag 0x800 the list always uses one entry per row.
    const int configured = std::clamp(int(Config().entriesPerRow), 1, int(kMaxColumns));
    return (g_UserSet->flags1 & UserSetRecord::kFlagFishPanelOption800) ? configured : 1;
}

uint8_t FishListView::GreyLevel(uint8_t r, uint8_t g, uint8_t b)
{
    // Averages the channels and folds the result around 50: 0 becomes 100, 50 stays 50 and 255
    // stays 255, so dark parts lighten and the icon reads as a washed-out grey.
    const int v = (r + g + b) / 3;
    return uint8_t(std::abs(v - 50) + 50);
}

void FishListView::Create(int x, int y, int width, int height)
{
    const GuiConfig& c = Config();
    // The item height is the icon height plus 5, as in ListHeight. The scroll page is the visible
    // row count, at least 1. The scratch is a 24-bit DIB of icon size whose pixels PaintEntry
    // rewrites in place through scratchPixels.
    itemHeight = c.iconHeight + 5;
    ListBox::Create(x, y, width, height);
    scrollBar.page = std::max(int(c.visibleFishRows), 1);
    scrollBar.Layout();
    scratchPixels = static_cast<uint8_t*>(iconScratch.CreateDibSection(c.iconWidth, c.iconHeight, 24));
    if (g_GuiRoot)
        g_GuiRoot->FindIcon("SF", 1, &shownMark);
    Rebuild();
}

void FishListView::AddRowEntry(const FishCatalogueEntry* entry)
{
    // A fresh row starts with every slot null, so a row padded short paints as empty boxes.
    if (!m_building) {
        m_building = std::make_unique<Row>();
        std::fill(std::begin(m_building->entries), std::end(m_building->entries), nullptr);
        m_fill = 0;
    }
    m_building->entries[m_fill++] = entry;
    // A row that is full at the current entries-per-row goes to the list box; the Row is kept in
    // m_rows only when AddItem accepted it, otherwise it is freed here.
    if (m_fill >= EntriesPerRow()) {
        if (AddItem(nullptr, m_building.get(), false) >= 0)
            m_rows.push_back(std::move(m_building));
        m_building.reset();
        m_fill = 0;
    }
}

void FishListView::Rebuild()
{
    // The half-built row is dropped and the items are cleared before m_rows, because the list's
    // items point into those rows.
    m_building.reset();
    m_fill = 0;
    Clear();
    m_rows.clear();
    const FishCatalogue* catalogue = g_FishCatalogue;
    const int count = catalogue ? catalogue->Count() : 0;
    for (int i = 0; i < count; ++i)
        AddRowEntry(&catalogue->Entry(i));
    // With 4 species, one per row and 6 visible rows, entries 4 and 5 are null, giving 6 rows;
    // with 7 species at 3 per row, 11 nulls make the 18 entries of 6 rows. The while loop then
    // closes any partial last row.
    const int perRow = EntriesPerRow();
    for (int i = count; i < perRow * Config().visibleFishRows; ++i)
        AddRowEntry(nullptr);
    while (m_fill != 0)
        AddRowEntry(nullptr);
    // Only the first 24 entries are searched for the selected species, and with no match row 0 is
    // selected; entry 7 at 3 per row selects row 2.
    int selected = 0;
    for (int i = 0; i < std::min(count, UserSetRecord::kTankSlots); ++i)
        if (catalogue->Entry(i).id == g_UserSet->selectedId)
            selected = i;
    scrollBar.total = Count();
    SetSelection(selected / perRow, true);
    scrollBar.Layout();
}

const FishCatalogueEntry* FishListView::HitEntry(int x, int y, bool* entryArea)
{
    *entryArea = false;
    // Bit 0 of the catalogue options disables every hit, so neither the markers nor the toggles
    // respond.
    if (g_UserSet->catalogueOptions & 0x1)
        return nullptr;
    bool inside = false;
    const int index = ItemAt(x, y, &inside);
    const Row* row = inside ? static_cast<const Row*>(GetItemData(index)) : nullptr;
    if (!row)
        return nullptr;
    const GuiConfig& c = Config();
    // The column comes from the x position: with a 310-pixel column, x = 400 gives column 1 and a
    // local x of 90. Columns past the entries in use answer null.
    const int column = std::clamp(x / ColumnWidth(), 0, int(kMaxColumns) - 1);
    if (column >= EntriesPerRow())
        return nullptr;
    x -= column * ColumnWidth();
    const FishCatalogueEntry* entry = row->entries[column];
    // A marker hit makes the species the shown one only if it is in the settings' fish list and
    // not already shown; outside configure mode the scene is told as well.
    if (x < c.markerWidth + 4) {
        inMarker = 1;
        // An empty row has no species to show.
        if (entry && g_UserSet->FindFish(entry->id) >= 0 && entry->id != g_UserSet->selectedId) {
            g_UserSet->selectedId = entry->id;
            if (g_SaverMode != SaverMode::Configure)
                g_GuiScene->ShowSpecies(entry->id);
            RepaintItems();
        }
        return nullptr;
    }
    inMarker = 0;
    *entryArea = c.markerWidth + 4 < x && x < c.markerWidth + c.iconWidth + 212;
    return entry;
}

void FishListView::OnHover(int x, int y, bool isPressed)
{
    // Only a held button tracks the entry; plain movement changes nothing.
    if (!isPressed || !g_FishCatalogue)
        return;
    bool area = false;
    const FishCatalogueEntry* entry = HitEntry(x, y, &area);
    if (entry && area) {
        // Random slots are counted too. A species with one slot is removed and an absent one is
        // added; with two or more slots the earlier decision stands.
        const int count = g_FishCatalogue->CountInTank(entry->id, true);
        if (count == 1)
            addDecision = 0;
        else if (count == 0)
            addDecision = 1;
    }
    // Moving onto another entry, or into or out of its area, restarts the hold count at -1, so the
    // next toggle needs one more repeat; the items are repainted.
    if (entry != hovered || int32_t(area) != inEntryArea) {
        holdCount = -1;
        RepaintItems();
    }
    hovered = entry;
    inEntryArea = area;
}

void FishListView::OnItemPress(int x, int y)
{
    // Every press starts from a cleared state: remove is the default decision and nothing is
    // toggled.
    hovered = nullptr;
    inEntryArea = inMarker = 0;
    addDecision = 0;
    toggled = 0;
    holdCount = 0;
    OnHover(x, y, true);
    // Every press fires the list area's command at once and again while the button is held.
    listArea.fireOnPress = 1;
}

void FishListView::OnCommand(uint32_t id, int code)
{
    if ((id & 0xFFFF) != CommandListArea) {
        ListBox::OnCommand(id, code);
        return;
    }
    if (!hovered)
        return;
    // Counting from 0 at the press, the third repeat toggles and restarts the count; toggled keeps
    // the release from toggling again.
    if (++holdCount > 2) {
        toggled = 1;
        holdCount = 0;
        ToggleEntry();
    }
}

void FishListView::OnItemRelease(int, int)
{
    // A short click toggles on release; after a held toggle the release only clears the state.
    if (hovered && !toggled)
        ToggleEntry();
    hovered = nullptr;
    inEntryArea = inMarker = 0;
    addDecision = 0;
    toggled = 0;
    holdCount = 0;
}

void FishListView::OnItemDoubleClick(int x, int y)
{
    // A double click does not come with a press, so hovering first sets the entry and the
    // decision, and the release then toggles it.
    OnHover(x, y, true);
    OnItemRelease(x, y);
}

void FishListView::ToggleEntry()
{
    // Only the icon and the name take a species in or out; the gap beside the marker does not.
    if (!hovered || !inEntryArea || !g_FishCatalogue)
        return;
    // AddFish and RemoveFish answer 0 when nothing changed; then there is neither a repaint nor a
    // count update.
    const int done
        = addDecision ? g_FishCatalogue->AddFish(hovered->id) : g_FishCatalogue->RemoveFish(hovered->id);
    if (!done)
        return;
    RepaintItems();
    // 2002 is the fish panel's count id, so the panel refreshes its filled-slot text.
    if (parent)
        parent->OnCommand(2002, 0);
}

// ---- painting

void FishListView::PaintEntry(HDC dc, const FishCatalogueEntry* entry, int left, int top)
{
    const GuiConfig& c = Config();
    const uint32_t options = g_UserSet->catalogueOptions;
    const int tankIndex = TankIndex(entry);

    // The marker box has a black outer frame and a white inner frame; the "SF" mark is stretched
    // inside it only for the shown species, and only when that species is in the tank.
    const RECT marker {left, top, left + c.markerWidth + 4, top + c.markerHeight + 4};
    Frame(dc, marker, 0);
    Frame(dc, RECT {marker.left + 1, marker.top + 1, marker.right - 1, marker.bottom - 1}, 0xFFFFFF);
    if (entry && tankIndex >= 0 && entry->id == g_UserSet->selectedId)
        shownMark.DrawStretched(dc, left + 2, top + 2, left + 2 + c.markerWidth, top + 2 + c.markerHeight, 0);

    const int boxLeft = left + c.markerWidth + 6;
    const RECT box {boxLeft, top, boxLeft + c.iconWidth + 4, top + c.iconHeight + 4};
    Frame(dc, box, 0);
    Frame(dc, RECT {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, 0xFFFFFF);
    const RECT icon {boxLeft + 2, top + 2, boxLeft + 2 + c.iconWidth, top + 2 + c.iconHeight};
    if (entry && (entry->icon || entry->picture)) {
        // Icons are in colour only with the own-list option (bit 1) and the species in the tank;
        // the picture is preferred over the icon.
        if ((options & 0x2) && tankIndex >= 0) {
            if (entry->picture)
                entry->picture->DrawStretched(dc, icon.left, icon.top, icon.right, icon.bottom, 0);
            else
                DrawDib(dc, icon, entry->icon, nullptr);
        } else if (iconScratch.Dc()) {
            // Outside the tank the icon is grey; a species without an icon shows a dark box.
            iconScratch.Fill(0, nullptr);
            // The scratch is cleared to black and the icon drawn at its own size at the origin;
            // then every pixel of the icon-sized area is rewritten in grey. The DIB stores blue,
            // green, red, so p[2] is red.
            if (entry->icon) {
                DibLock lock(entry->icon);
                if (lock.Valid())
                    DrawDib(
                        iconScratch.Dc(), MakeRect(0, 0, lock.Width(), lock.Rows()), entry->icon, nullptr);
            }
            const size_t stride = DibStride(c.iconWidth, 24);
            for (int y = 0; y < c.iconHeight; ++y) {
                uint8_t* p = scratchPixels + size_t(y) * stride;
                for (int x = 0; x < c.iconWidth; ++x, p += 3)
                    p[0] = p[1] = p[2] = GreyLevel(p[2], p[1], p[0]);
            }
            // The grey scratch is stretched onto the icon box.
            iconScratch.StretchRect(dc, &icon, nullptr, SRCCOPY, COLORONCOLOR);
        }
    } else {
        g_SkinPainter.FillRect(dc, icon, 0);
    }

    // Names are drawn only with one entry per row and a non-empty name.
    if (!entry || EntriesPerRow() != 1 || !entry->name[0])
        return;
    const StyleRecord& style = g_SkinPainter.GetStyle(4);
    HFONT font = g_SkinPainter.GetFont(style.font);
    // Species in the tank use the style's colour 4 unless the automatic cycle is on; all others
    // use colour 0.
    const COLORREF colour = tankIndex >= 0 && !(options & 0x1) ? style.colours[4] : style.colours[0];
    RECT area {icon.right + 7, icon.top, icon.right + 7 + kNameWidth, icon.bottom};
    const SIZE size = g_SkinPainter.MeasureText(dc, entry->name, font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, colour);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    // A name wider than the area wraps. For example, 300 pixels over the 204-pixel area gives 2
    // lines; if two line heights leave spare height, the text moves down by half of it to centre.
    if (size.cx < RectWidth(area)) {
        DrawTextA(dc, entry->name, -1, &area, DT_SINGLELINE | DT_VCENTER);
    } else {
        const int lines = int(std::ceil(double(size.cx) / double(RectWidth(area))));
        const int shift = (RectHeight(area) - lines * int(size.cy)) / 2;
        if (shift >= 1)
            area.top += shift;
        DrawTextA(dc, entry->name, -1, &area, DT_WORDBREAK);
    }
    // The font, text colour and background mode are restored so that later drawing on the DC is
    // unaffected.
    if (oldFont)
        SelectObject(dc, oldFont);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

void FishListView::PaintChild(Widget* widget, HDC dc, int left, int top, int right, int)
{
    // Only the list area is painted here: visibleFishRows rows from the top index, a rule under
    // each row but the last, and a vertical rule between the marker and icon columns of the first
    // entry.
    if (widget != &listArea)
        return;
    const GuiConfig& c = Config();
    const int rowHeight = c.iconHeight + 5;
    const int first = TopIndex();
    const int last = std::min(first + int(c.visibleFishRows), Count());
    const int perRow = EntriesPerRow();
    for (int i = first, y = top; i < last; ++i, y += rowHeight) {
        if (i < last - 1)
            g_SkinPainter.DrawLine(dc, left, y + rowHeight - 1, right, y + rowHeight - 1, kRule);
        g_SkinPainter.DrawLine(
            dc, left + c.markerWidth + 5, y, left + c.markerWidth + 5, y + rowHeight, kRule);
        const Row* row = static_cast<const Row*>(GetItemData(i));
        for (int k = 0; k < perRow && row; ++k)
            PaintEntry(dc, row->entries[k], left + k * ColumnWidth(), y);
    }
}
