#include "ui/app/FishCatalogue.h"

#include "app/CursorSurface.h"
#include "app/ProgramEntry.h"
#include "aquarium/OceanScene.h"
#include "aquarium/SpeciesNumber.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// PLACEHOLDER until the fish catalogue exists.

FishCatalogue* g_FishCatalogue = nullptr;

FishCatalogue::FishCatalogue()
{
    g_FishCatalogue = this;
}

FishCatalogue::~FishCatalogue()
{
    if (g_FishCatalogue == this)
        g_FishCatalogue = nullptr;
}

// Placeholder: the species of the fish folder's packages in name order (but 2302 and 3404), so
// that the tank and the scene have species until the catalogue reads its files.
void FishCatalogue::ScanFishFolder(void*)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("fish", error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 6 && (name[0] == 'K' || name[0] == 'k') && name.substr(name.size() - 4) == ".kmf")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    int slot = 0;
    for (const std::string& name : names) {
        const int number = SpeciesNumberFromName(name);
        if (number != 0 && number != 2302 && number != 3404 && slot < kSlotCount)
            m_tankIds[slot++] = number;
    }
}

void FishCatalogue::OnCreateDevice(const D3DSURFACE_DESC& backBuffer)
{
    if (g_SaverMode != SaverMode::Configure) {
        g_OceanScene.OnCreateDevice(g_PublishedDevice, backBuffer, 2);
        g_OceanScene.SetStageCallback(nullptr);
    }
}

void FishCatalogue::RestoreTank() { }

const int32_t* FishCatalogue::GetTankIds()
{
    return m_tankIds;
}
