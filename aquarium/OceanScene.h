#pragma once
// The scene director: the one global object that owns and drives the 3D aquarium. It owns the world
// with its fish, the user camera, the school, the fish roster and the scene resources (sand, water,
// fog and the scene-wide effect). The saver application forwards its device hooks, its frame and
// its window messages to it; the overlay panels and the fish catalogue call its setters.
//
// Each frame runs Update then Render. Update steps the school, the roster and the world, then moves
// the camera (touring single fish in free roam, watching the school otherwise), then lets the sand
// and the water follow the camera. Render sets the camera, the light, the fog and the scene-wide
// effect parameters every effect of the pool shares, then draws sand, water, fish and fog.

#include "aquarium/FishRoster.h"
#include "aquarium/OceanWorld.h"
#include "aquarium/SceneResources.h"
#include "aquarium/School.h"
#include "aquarium/UserCamera.h"
#include "engine/math/IntervalTimer.h"

#include <d3d9.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>

class OceanScene {
public:
    // Called with each new species-cycle stage (1-9).
    using StageCallback = std::function<void(int stage)>;

    // Builds the world, the camera (placed at random 300 below the surface within 800 of the
    // centre), the resources, the school (aimed ahead of the camera) and the roster. Touches no
    // device and no file.
    OceanScene();
    ~OceanScene();
    OceanScene(const OceanScene&) = delete;
    OceanScene& operator=(const OceanScene&) = delete;

    // Device hooks, each answering 0 whatever the parts answer. Creation makes the effect pool the
    // world loads every effect into, loads the roster and the scenery textures and starts free
    // roam; rosterArgument is not used. Reset sets the fixed-function fog when there are no pixel
    // shaders, and the light.
    HRESULT OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC& backBuffer, int rosterArgument);
    HRESULT OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC& backBuffer);
    HRESULT OnLostDevice();
    HRESULT OnDestroyDevice();

    void Update();
    void Render(IDirect3DDevice9* device);

    // ---- scene input and fish following
    void HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // True when the followed fish changed.
    bool FollowNextFish();
    // Food ahead of the camera; the school view starts its minute afresh. Always true.
    bool DropFood();
    int SetFishList(const int32_t* ids, int count, int species, bool setPresent);
    void SetSingleSpeciesMode(int on);

    // ---- setters
    // The clear and fog colour (0xAARRGGBB); the light intensity follows its brightness, 0.7 for
    // white.
    void SetWaterColour(D3DCOLOR colour);
    // Switching off counts the current follow time as over.
    void SetAutoSwitchFish(bool on);
    // How long the camera stays with a fish, brought into the options slider's range; the follow
    // time starts again.
    void SetFollowInterval(float seconds);
    // On: the camera tours single fish and the school lets go of its target; off: the school takes
    // the box ahead of the camera as its target and the camera watches it.
    void SetFreeRoam(bool on);
    // Direct3D light 0, and its direction and colours on the scene-wide effect.
    void ApplyLight(IDirect3DDevice9* device);
    // The camera's view-projection and inverse view on the scene-wide effect.
    void SetViewParameters();
    void SetSoundEnabled(bool on);
    void SetStageCallback(StageCallback callback);

    // The device kept by OnCreateDevice (null before it and after OnDestroyDevice).
    IDirect3DDevice9* Device() const { return m_device; }
    bool FreeRoam() const { return m_freeRoam; }
    bool Wireframe() const { return m_wireframe; }
    bool AutoSwitchFish() const { return m_autoSwitchFish; }
    D3DCOLOR WaterColour() const { return m_waterColour; }
    float LightIntensity() const { return m_lightIntensity; }
    float FollowInterval() const { return m_followInterval; }
    int SingleSpeciesMode() const { return m_singleSpeciesMode; }
    const IntervalTimer& FollowTimer() const { return m_followTimer; }
    const IntervalTimer& SchoolViewTimer() const { return m_schoolViewTimer; }
    const IntervalTimer& CycleTimer() const { return m_cycleTimer; }
    UserCamera& Camera() { return *m_camera; }
    OceanWorld& World() { return *m_world; }
    SceneResources& Resources() { return *m_resources; }
    const School& GetSchool() const { return *m_school; }

private:
    // The two camera modes of a frame.
    void UpdateCameraTour();
    void UpdateSchoolView();
    // The next stage of the species cycle; false when no stage has species.
    bool AdvanceSpeciesCycle();
    // Now and then a new fish group; its first fish, or null.
    Fish* SpawnMaybe();
    // PLACEHOLDER until fish exist: the camera tour follows a stand-in swimmer (never drawn, not in
    // the world) that cruises over the sand, so the tour shows the tank.
    void FollowStandIn();
    void SwimStandIn();

    bool m_wireframe = false;
    bool m_freeRoam = false;
    bool m_autoSwitchFish = true;
    std::unique_ptr<OceanWorld> m_world;
    std::unique_ptr<UserCamera> m_camera;
    IDirect3DDevice9* m_device = nullptr;
    IntervalTimer m_followTimer;
    IntervalTimer m_schoolViewTimer;
    IntervalTimer m_cycleTimer;
    std::unique_ptr<School> m_school;
    std::unique_ptr<FishRoster> m_roster;
    D3DCOLOR m_waterColour = 0x001939A0;
    uint32_t m_backBufferHeight = 0;
    uint32_t m_backBufferWidth = 0;
    float m_lightIntensity = 0.6f;
    std::unique_ptr<SceneResources> m_resources;
    int m_singleSpeciesMode = 0;
    StageCallback m_stageCallback;
    float m_followInterval;
    // The species cycle starts with the first frame drawn outside single-species mode.
    bool m_firstFrame = true;
    // PLACEHOLDER until fish exist.
    StrongHandle<Fish> m_standIn;
};

// The program's scene director.
extern OceanScene g_OceanScene;
