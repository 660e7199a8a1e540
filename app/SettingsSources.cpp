/*
 * Fills the settings record's sources with lambdas that read the program's state each time the
 * record asks, not when they are connected: the screen size from the system, the catalogue's tank
 * ids and the data folder's text.
 */
#include "app/SettingsSources.h"

#include "app/ProgramEntry.h"
#include "services/UserSetRecord.h"
#include "ui/app/FishCatalogue.h"

#include <windows.h>

#include <cstdint>

void ConnectSettingsSources()
{
    UserSetSources sources;
    sources.screenSize = [](int* width, int* height) {
        *width = GetSystemMetrics(SM_CXSCREEN);
        *height = GetSystemMetrics(SM_CYSCREEN);
    };
    sources.tankIds = [](int32_t ids[UserSetRecord::kTankSlots]) {
        // The default tank holds the catalogue's first species.
        const int32_t* tank = g_FishCatalogue ? g_FishCatalogue->GetTankIds() : nullptr;
        // When there is no catalogue, or it gives no ids, every slot gets 0; otherwise all
        // kTankSlots entries are read from the catalogue's array.
        for (int i = 0; i < UserSetRecord::kTankSlots; ++i)
            ids[i] = tank ? tank[i] : 0;
    };
    sources.dataFolder = [] { return std::string(g_DataFolder.Text()); };
    SetUserSetSources(sources);
}
