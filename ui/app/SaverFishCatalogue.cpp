/*
 * Accepts as species only the numbers whose model pack passes the probe, and lets only those into
 * the tank. Tank ids list the entries' ids by slot, with 0 for each slot past the entry count.
 */
#include "ui/app/SaverFishCatalogue.h"

#include "services/UserSetRecord.h"

#include <algorithm>

constexpr int SaverFishCatalogue::kExcludedSpecies[2];

SaverFishCatalogue::SaverFishCatalogue()
{
    m_prefix = "KQ";
    g_FishCatalogue = this;
}

SaverFishCatalogue::~SaverFishCatalogue()
{
    // Clears the global pointer only while it still names this catalogue.
    if (g_FishCatalogue == this)
        g_FishCatalogue = nullptr;
}

bool SaverFishCatalogue::AddSpecies(int number)
{
    if (number <= 0 || number == kRandomSpecies)
        return false;
    for (int excluded : kExcludedSpecies)
        if (number == excluded)
            return false;
    uint8_t mask = 0;
    if (!ResourcePack::Probe(BuildModelPath(number).c_str(), &mask))
        return false;
    m_speciesList.push_back(number);
    return true;
}

bool SaverFishCatalogue::AddToTank(int number, int, ResourcePack*)
{
    // Slot and pack play no part; the answer is whether the number was accepted as a species.
    return std::find(m_speciesList.begin(), m_speciesList.end(), number) != m_speciesList.end();
}

void SaverFishCatalogue::FillTankIds()
{
    int32_t* ids = Settings()->tankIds;
    for (int i = 0; i < kSlotCount; ++i)
        ids[i] = i < Count() ? Entry(i).id : 0;
}

const int32_t* SaverFishCatalogue::GetTankIds()
{
    for (int i = 0; i < kSlotCount; ++i)
        m_tankIdTable[i] = i < Count() ? Entry(i).id : 0;
    return m_tankIdTable;
}
