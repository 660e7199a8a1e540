/*
 * Builds the scene's global effect, sand and water, publishes the sand through g_SandGround, and
 * on destruction clears that pointer only if it still names this sand and releases any pool still
 * held.
 */
#include "aquarium/SceneResources.h"

SandGround* g_SandGround = nullptr;

SceneResources::SceneResources(OceanScene* scene_)
    : globalEffect("GlobalParameter.fx"), lightDirection(0.0f, -1.0f, 0.0f),
      sand(20, 20, 2000.0f, 2000.0f, -1200.0f), water(10, 10, 2000.0f, 2000.0f, 0.0f), scene(scene_)
{
    g_SandGround = &sand;
}

SceneResources::~SceneResources()
{
    // A later SceneResources overwrites g_SandGround, so clearing only a pointer to this sand
    // leaves the newer ground reachable.
    if (g_SandGround == &sand)
        g_SandGround = nullptr;
    if (effectPool) {
        effectPool->Release();
        effectPool = nullptr;
    }
}
