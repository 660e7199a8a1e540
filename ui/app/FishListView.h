#pragma once
// The fish panel's list of the catalogue's species: a marker box (the shown species), the icon (in
// colour while the species is in the tank) and the name of each. A click on the icon or name puts
// the species into the tank or takes it out; holding the button repeats that every third repeat of
// the held button; a click in the marker box of a species in the tank makes it the shown species.
// The rows lie straight on the layout's background. A list item's data is its row of entries.

#include "ui/app/GuiConfig.h"
#include "ui/toolkit/GdiBitmap.h"
#include "ui/toolkit/ListBox.h"
#include "ui/toolkit/SpriteStrip.h"

#include <memory>
#include <vector>

class FishCatalogue;
struct FishCatalogueEntry;

class FishListView : public ListBox {
public:
    static constexpr int kMaxColumns = 3;

    FishListView();

    // The list's width and height for the configuration.
    static int ListWidth(const GuiConfig& config);
    static int ListHeight(const GuiConfig& config);

    // The list box, the grey-icon scratch, the "SF" mark, then Rebuild.
    void Create(int x, int y, int width, int height) override;
    // Every catalogue entry in order, padded with empty entries to six rows and a whole last row;
    // the selected species' row is selected and shown.
    void Rebuild();
    void AddRowEntry(const FishCatalogueEntry* entry);
    // The entry under the point (list coordinates) and whether the point is on its icon or name.
    // A point in a marker box answers null and may make that row's species the shown one.
    const FishCatalogueEntry* HitEntry(int x, int y, bool* inEntryArea);
    // Entries per row in use: the configured count with settings flag 0x800, else 1.
    int EntriesPerRow() const;

    void OnHover(int x, int y, bool pressed) override;
    void OnItemPress(int x, int y) override;
    // 17 (the held list area) counts towards the next toggle; the rest goes to the list box.
    void OnCommand(uint32_t id, int code) override;
    void OnItemRelease(int x, int y) override;
    void OnItemDoubleClick(int x, int y) override;
    // Adds or removes the hovered species by the last decision; the panel's count follows.
    void ToggleEntry();
    void PaintChild(Widget* widget, HDC dc, int left, int top, int right, int bottom) override;

    // The grey of a pixel's channels for species outside the tank.
    static uint8_t GreyLevel(uint8_t r, uint8_t g, uint8_t b);

    GdiBitmap iconScratch;
    uint8_t* scratchPixels = nullptr;
    SpriteStrip shownMark;
    const FishCatalogueEntry* hovered = nullptr;
    int32_t inEntryArea = 0;
    int32_t inMarker = 0;
    int32_t addDecision = 0; // 1 add, 0 remove
    int32_t toggled = 0;
    int32_t holdCount = 0;

private:
    struct Row {
        const FishCatalogueEntry* entries[kMaxColumns];
    };
    const GuiConfig& Config() const;
    int ColumnWidth() const;
    void PaintEntry(HDC dc, const FishCatalogueEntry* entry, int left, int top);

    std::vector<std::unique_ptr<Row>> m_rows; // the items' rows, owned here
    std::unique_ptr<Row> m_building;
    int m_fill = 0;
};
