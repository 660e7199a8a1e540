#pragma once
// Which species swim in the tank: the fish folder's model packages, the present, enabled and
// eligible species, and the groups of one species that enter beside the camera, live a while and
// leave. The scene director owns one roster and calls it each frame.
//
// PLACEHOLDER until the fish roster exists: it scans nothing and never spawns, so the tank stays
// empty; the operations below are the ones the scene director calls. The folder scan, the species
// lists, the groups, spawning and feeding come with the fish roster, which replaces this file.

#include <d3d9.h>

#include <cstdint>

class CollisionObject;
class OceanWorld;
class UserCamera;

class FishRoster {
public:
    explicit FishRoster(OceanWorld* world);

    // Scans the fish folder and loads each species' model once.
    void ScanAndLoad(IDirect3DDevice9* device);
    // The species shown: count numbers, or every present species with none.
    void SetEnabledList(const int32_t* numbers, int count);
    // One frame of every group and of the food; frustum is the camera's view volume.
    void Update(const UserCamera& camera, const CollisionObject& frustum);
    // Drops food ahead of the camera and sends the groups after it.
    void DropFood(IDirect3DDevice9* device, const UserCamera& camera);

private:
    OceanWorld* m_world;
};
