#pragma once
// Every fish of the aquarium and the ocean box they live in. The world makes fish from model
// sources (the first fish of a model is set up from the source and kept as a prototype; every
// further fish of that model is a clone of it), keeps them in a list, advances them once per frame
// at a paced rate, draws them back to front, picks the fish under a screen point and passes the
// device events on to the device event hub and to every fish.
//
// The scene director owns the world and calls its device hooks; the fish roster, the school and the
// food manager create and remove fish through it.

#include "engine/math/Matrix4.h"
#include "engine/math/StrongHandle.h"
#include "engine/math/Vector3.h"
#include "engine/render/EffectRef.h"

#include <d3d9.h>
#include <d3dx9.h>

#include <list>
#include <map>
#include <memory>
#include <string>

class DataSource;
class Fish;
class SceneCamera;
class SceneObject;

class OceanWorld {
public:
    using FishList = std::list<StrongHandle<Fish>>;

    // Registers the caches (RegisterCaches), makes the bubble emitter, seeds rand with
    // timeGetTime, gives the ocean box its default matrix and sets the effect manager's shader
    // folder.
    OceanWorld();
    // Clears the world, empties the effect and texture caches.
    ~OceanWorld();
    OceanWorld(const OceanWorld&) = delete;
    OceanWorld& operator=(const OceanWorld&) = delete;

    // Registers the effect cache and the texture cache with the device event hub, once for the
    // program however often it is called, so they hear each device event once.
    static void RegisterCaches();

    // The water's floor and surface heights and the half width of the tank.
    static float FloorHeight() { return -1200.0f; }
    static float SurfaceHeight() { return 0.0f; }
    static float Extent() { return 30000.0f; }

    // Device events, from the scene director. Creation lowers the effect levels to what the device's
    // shader profiles allow, hands pool to the effect cache, tells the hub and keeps the device; its
    // result is GetDeviceCaps'. Reset and loss go to the hub, then to each fish in list order (0).
    // Destruction goes to the hub, forgets the device and clears the world (0).
    HRESULT OnCreateDevice(IDirect3DDevice9* device, ID3DXEffectPool* pool);
    HRESULT OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
    HRESULT OnLostDevice();
    HRESULT OnDestroyDevice();

    // The paced world step: waits (Sleep (1) at a time) until the scene clock ticks with more than
    // 0.01 s passed, then steps every fish in list order, the bubbles and the ocean box's events. 0.
    HRESULT Update();
    // Sorts the fish back to front along the camera's forward axis (fish at equal depth keep their
    // order), poses each and draws each with its own copy of the camera in that order wherever two
    // may overlap on the screen (FishDrawOrder), then the bubbles while a device is kept. 0.
    HRESULT Render(IDirect3DDevice9* device, const SceneCamera& camera);

    // A fish of the model at path: a ".kmf" package or a loose ".x" file (either without regard to
    // case); any other name gives an empty handle. The fish lives in the ocean box.
    StrongHandle<Fish> CreateFish(const char* path, IDirect3DDevice9* device);
    // count fish of the source's model in the ocean box; the fish when count is 1, else empty.
    StrongHandle<Fish> CreateFishes(DataSource& source, IDirect3DDevice9* device, int count, int mode);
    // A fish of the source's model (its prototype is set up on first use and kept only when set-up
    // succeeds), held when mode is not 0, added under parent; empty when the model cannot be built.
    StrongHandle<Fish> CreateFishFromSource(
        DataSource& source, IDirect3DDevice9* device, SceneObject* parent, int mode);
    // Places the fish in parent (the ocean box when null), adds it to parent's members and to the
    // fish list; returns the same handle.
    StrongHandle<Fish> AddFish(const StrongHandle<Fish>& fish, SceneObject* parent = nullptr);
    // Takes the fish out of the ocean box and the list; false (nothing changed) when it is not in
    // the world.
    bool RemoveFish(Fish* fish);
    // The world's handle for the fish, or empty.
    StrongHandle<Fish> FindHandle(Fish* fish) const;
    // The nearest fish whose box the ray from the camera through the screen point (nx, ny, in
    // -1..1, y up) meets before the far plane; on equal distances the earlier fish in the list.
    // Fish without a box are never picked. Empty when none is hit.
    StrongHandle<Fish> PickFish(float nx, float ny, const SceneCamera& camera) const;

    // The ocean box's matrix. True.
    bool SetBoxMatrix(const Matrix4& matrix);
    // The scene light on the global effect: "g_vLightDir1" = -direction; "g_cAmbientColor1" and
    // "g_cDiffuseColor1" from 0xAARRGGBB as (r, g, b, a) / 255. Nothing while no effect is loaded.
    void SetLightDirection(const Vector3& direction);
    void SetAmbientColour(D3DCOLOR colour);
    void SetDiffuseColour(D3DCOLOR colour);

    // Removes every fish (each is detached from its scene object first), empties the ocean box and
    // forgets the prototypes.
    void Clear();

    const FishList& Fishes() const { return m_fishList; }
    SceneObject* OceanBox() const { return m_oceanBox.Get(); }
    IDirect3DDevice9* Device() const { return m_device; }

private:
    FishList m_fishList;
    std::map<std::string, StrongHandle<Fish>> m_modelCache;
    IDirect3DDevice9* m_device;
    EffectRef m_globalEffect;
    StrongHandle<SceneObject> m_oceanBox;
};

// The data source for a model path by its extension, compared without regard to case: a pack
// source for "kmf", a file source for "x", null for anything else.
std::unique_ptr<DataSource> MakeModelSource(const char* path);
