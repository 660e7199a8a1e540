#include "ui/app/FishCatalogue.h"

#include "app/CursorSurface.h"
#include "app/ProgramEntry.h"
#include "aquarium/OceanScene.h"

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

void FishCatalogue::ScanFishFolder(void*) { }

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
