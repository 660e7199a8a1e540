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

#include "aquarium/BubbleVent.h"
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
#include <list>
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
    // The saver's window messages: the first one starts the sound output. In free roam a mouse
    // move turns the camera about the fish (which postpones the next switch), the wheel zooms and
    // a click (a release within 0.1 s of the press, or one without a move between) follows the
    // fish under the cursor or just beside it. Keys: W flips the wireframe, D sets the light.
    void HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Follows another fish, preferring a newly arrived group and species not shown lately. True
    // when the followed fish changed.
    bool FollowNextFish();
    // Food ahead of the camera; the school view starts its minute afresh. Always true.
    bool DropFood();
    // In single-species mode: a fish of species number n comes and is followed, unless one of
    // that species is followed already. Otherwise only remembered. 0.
    int ShowSpecies(int n);
    // setPresent: the species present in the tank become ids. In single-species mode the species
    // shown become ids and a fish of species comes. 0.
    int SetFishList(const int32_t* ids, int count, int species, bool setPresent);
    // On: the catalogue chooses the species (every present species may come); off: the species
    // cycle starts again from its first stage.
    void SetSingleSpeciesMode(int on);
    // The species number of the followed fish's model, 0 when none is followed.
    unsigned GetFollowedSpecies() const;

    // ---- steps of the frame, reachable for tests
    // The next stage of the species cycle that has species: its rocks, its hint, its length and a
    // group of its species right beside the camera, which the camera follows. After stage 9 the
    // cycle starts again at 1 and every group leaves. False when no stage has species (or in
    // single-species mode).
    bool AdvanceSpeciesCycle();
    // All groups leave, every present species is enabled and the cycle starts at its first stage.
    void RestartSpeciesCycle();
    // Now and then a new fish group, more often the fewer groups there are (none with six); its
    // first fish, or null.
    Fish* SpawnMaybe();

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
    FishRoster& Roster() { return *m_roster; }
    int CycleStage() const { return m_cycleStage; }
    int RequestedSpecies() const { return m_requestedSpecies; }
    const std::list<int>& RecentSpecies() const { return m_recentSpecies; }
    bool KeyDown(int key) const { return m_keyDown[key & 0xFF]; }

private:
    friend class SceneResources;

    // The two camera modes of a frame.
    void UpdateCameraTour();
    void UpdateSchoolView();
    // A few bubble vents on the sand ahead of the camera.
    void KeepBubbleVents();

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
    float m_pressTime = 0.0f;
    int m_singleSpeciesMode = 0;
    int m_requestedSpecies = 0;
    StageCallback m_stageCallback;
    int m_cycleStage = 0;
    // Species keys of the fish last chosen to follow, oldest first, at most 5.
    std::list<int> m_recentSpecies;
    bool m_keyDown[256] = {};
    float m_followInterval;
    // The species cycle starts with the first frame drawn outside single-species mode.
    bool m_firstFrame = true;
    // Set by every mouse move, cleared by a press of the left button.
    bool m_movedSincePress = false;
    VentRandom m_ventRandom {0x5EEDB0B5u};
};

// The program's scene director.
extern OceanScene g_OceanScene;
