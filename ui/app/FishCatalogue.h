#pragma once
// The fish species installed in the "Fish\" folder, each with its icon, picture, name and
// description from the files beside its model pack, and the tank: the 24 slots of the settings
// record that hold the species shown, where 9999 stands for a species chosen at random from the
// pool of marked species. Every change of the tank goes to the scene. The fish panel shows the
// catalogue and edits the tank through it; the saver application owns the one catalogue, whose
// class derives from this base and fills the hooks.

#include "engine/io/ResourcePack.h"
#include "ui/toolkit/SpriteStrip.h"

#include <d3d9.h>
#include <d3dx9.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UserSetRecord;

struct FishCatalogueEntry {
    static constexpr int kNameBytes = 64;
    static constexpr int kDescriptionBytes = 4080;

    FishCatalogueEntry() = default;
    ~FishCatalogueEntry();
    FishCatalogueEntry(const FishCatalogueEntry&) = delete;
    FishCatalogueEntry& operator=(const FishCatalogueEntry&) = delete;

    int32_t id = 0; // the species number
    int32_t marked = 1; // may appear in the random pool
    HGLOBAL icon = nullptr; // a packed DIB
    std::unique_ptr<SpriteStrip> picture; // one frame
    char name[kNameBytes] = {};
    char description[kDescriptionBytes] = {};
};

class FishCatalogue {
public:
    static constexpr int kSlotCount = 24;
    static constexpr int32_t kRandomSpecies = 9999;
    // The settings' first flag word as the catalogue reads it: every species is chosen for the
    // random pool, and a random choice leaves the pool so that it does not repeat. (The settings
    // record knows 0x80 only as a fish-list option; this is the one place it has a meaning.)
    static constexpr uint32_t kFlagAllChosen = 0x200;
    static constexpr uint32_t kFlagRandomNoRepeat = 0x80;

    FishCatalogue();
    virtual ~FishCatalogue();
    FishCatalogue(const FishCatalogue&) = delete;
    FishCatalogue& operator=(const FishCatalogue&) = delete;

    // ---- hooks
    // Whether a scanned species number becomes an entry.
    virtual bool AddSpecies(int number);
    // Whether the species may go into the slot (its model pack is open).
    virtual bool AddToTank(int number, int slot, ResourcePack* pack);
    virtual void RemoveFromTank(int number, int slot);
    virtual void ClearTank();
    // The tank ids the "all species" button fills in.
    virtual void FillTankIds();
    // The first 24 entries' ids (0 beyond them).
    virtual const int32_t* GetTankIds();

    // The record whose tank this is (the program's by default).
    void SetSettings(UserSetRecord* settings) { m_settings = settings; }
    UserSetRecord* Settings() const { return m_settings; }

    // install folder + "Fish\" + prefix + number + ".kmf".
    std::string BuildModelPath(int number) const;
    // Lists the "Fish\*.kmf" files by name; the species the hook accepts become entries.
    void ScanFishFolder(void* owner);
    // Icons, pictures, names and descriptions, once per run.
    void LoadEntryFiles();
    // When a scene is shown: the scene's device hook on the published device (with no stage
    // hints); then the entry files.
    void OnCreateDevice(const D3DSURFACE_DESC& backBuffer);

    // Marks the entries the settings chose (or all of them).
    void UpdateSelection();
    // Empties the random choices; the pool is the marked entries' ids.
    void RebuildRandomPool();
    // A species from the pool, 0 when it is empty.
    int PickRandom();
    int FindFreeSlot() const;
    // Slots holding number; with countRandom also random slots whose choice was number.
    int CountInTank(int number, bool countRandom) const;
    // 1 when the species (9999: one from the pool) went into a free slot.
    int AddFish(int number);
    // 1 when a slot of the species was emptied; never the selected species, never the last fish.
    int RemoveFish(int number);
    // Only the selected species stays (clearIds empties the other slots).
    void ResetTank(bool clearIds);
    // Takes the random slots out and puts count new random species in.
    void RandomizeTank(int count);
    // Fills the tank again from the settings' ids (after the device is made).
    void RestoreTank();
    // The tank holds the first 24 species.
    void RefreshTank();

    // The fish-rotation slider's scale.
    int GetRotationSliderMax() const;
    std::string FormatRotationPeriod() const;

    // The followed fish's species name and description, at the lower left of a screen of width x
    // height, faded by alpha.
    void DrawSpeciesCaption(ID3DXFont* font, int width, int height, float alpha) const;

    int Count() const { return int(m_entries.size()); }
    const FishCatalogueEntry& Entry(int index) const { return *m_entries[size_t(index)]; }
    // The entry of a species, null when there is none.
    const FishCatalogueEntry* Find(int id) const;
    int FilledCount() const { return m_filledCount; }
    const std::vector<int32_t>& RandomPool() const { return m_randomPool; }
    int32_t RandomChoice(int slot) const { return m_randomChoices[slot]; }

protected:
    // Tells the scene the tank changed (when a scene is shown).
    void TellScene() const;

    std::string m_prefix;

private:
    UserSetRecord* m_settings;
    std::vector<std::unique_ptr<FishCatalogueEntry>> m_entries;
    void* m_owner = nullptr;
    int m_filledCount = 0;
    std::vector<int32_t> m_randomPool;
    int32_t m_randomChoices[kSlotCount] = {};
    bool m_filesLoaded = false;
};

// The program's catalogue (the saver application's own).
extern FishCatalogue* g_FishCatalogue;
