#pragma once
// The scene director: the one global object that owns and drives the 3D aquarium. The saver
// application forwards its device hooks, its frame and its window messages to it; the overlay
// panels and the fish catalogue call its setters.
//
// PLACEHOLDER until the scene director exists: the operations below are the ones the application
// calls; they keep the few values the application reads back and otherwise do nothing.

#include <d3d9.h>
#include <windows.h>

#include <cstdint>
#include <functional>

class OceanScene {
public:
    // Called with each new species-cycle stage (1-9).
    using StageCallback = std::function<void(int stage)>;

    OceanScene();

    // Device hooks, each answering 0.
    HRESULT OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC& backBuffer, int rosterArgument);
    HRESULT OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC& backBuffer);
    HRESULT OnLostDevice();
    HRESULT OnDestroyDevice();

    void Update();
    void Render(IDirect3DDevice9* device);
    void HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // True when the followed fish changed.
    bool FollowNextFish();
    bool DropFood();
    void SetWaterColour(D3DCOLOR colour);
    int SetFishList(const int32_t* ids, int count, int species, bool setPresent);
    void SetSingleSpeciesMode(int on);
    void SetFreeRoam(bool on);
    void SetAutoSwitchFish(bool on);
    void SetFollowInterval(float seconds);
    void SetSoundEnabled(bool on);
    void SetStageCallback(StageCallback callback);

    // The device kept by OnCreateDevice (null before it and after OnDestroyDevice).
    IDirect3DDevice9* Device() const { return m_device; }
    bool FreeRoam() const { return m_freeRoam; }
    D3DCOLOR WaterColour() const { return m_waterColour; }

private:
    IDirect3DDevice9* m_device = nullptr;
    bool m_freeRoam = true;
    D3DCOLOR m_waterColour = 0x001939A0;
    StageCallback m_stageCallback;
};

// The program's scene director.
extern OceanScene g_OceanScene;
