#pragma once
// The saver application's fish catalogue: the species are the "KQ<n>" packs of the fish folder
// whose packs can be opened (two numbers excepted), and only those may go into the tank.

#include "ui/app/FishCatalogue.h"

class SaverFishCatalogue : public FishCatalogue {
public:
    // Species numbers that never become entries.
    static constexpr int kExcludedSpecies[2] = {2302, 3404};

    // The prefix "KQ"; the global catalogue pointer names this one.
    SaverFishCatalogue();
    ~SaverFishCatalogue() override;

    // Refuses the excluded numbers, numbers that are no species (0 and below, and 9999, the mark
    // of a random slot) and species whose model pack fails the pack probe.
    bool AddSpecies(int number) override;
    bool AddToTank(int number, int slot, ResourcePack* pack) override;
    void FillTankIds() override;
    const int32_t* GetTankIds() override;

    const std::vector<int32_t>& SpeciesList() const { return m_speciesList; }

private:
    std::vector<int32_t> m_speciesList;
    int32_t m_tankIdTable[kSlotCount] = {};
};
