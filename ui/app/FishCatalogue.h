#pragma once
// The fish species installed in the "Fish\" folder and the tank: the 24 slots of the settings
// record that hold the species shown. The saver application owns the one catalogue.
//
// PLACEHOLDER until the fish catalogue exists: the operations below are the ones the saver
// application calls. The device hook makes the scene's device objects as the catalogue will; the
// scan takes the species of the fish folder's packages as the tank ids; the rest does nothing.

#include <d3d9.h>

#include <cstdint>

class FishCatalogue {
public:
    static constexpr int kSlotCount = 24;

    FishCatalogue();
    virtual ~FishCatalogue();

    void ScanFishFolder(void* owner);
    // When a scene is shown: the scene's device hook on the published device.
    void OnCreateDevice(const D3DSURFACE_DESC& backBuffer);
    void RestoreTank();
    // The ids of the first 24 entries (0 beyond the entries).
    const int32_t* GetTankIds();

private:
    int32_t m_tankIds[kSlotCount] = {};
};

// The program's catalogue (set by its constructor).
extern FishCatalogue* g_FishCatalogue;
