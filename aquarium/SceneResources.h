#pragma once
// What the scene director draws besides the fish: the effect pool every effect of the scene is
// loaded into, the effect that carries the scene-wide parameters, the light's direction, the sand
// ground, the water surface and the water fog; and the fish the camera follows.

#include "aquarium/Fish.h"
#include "aquarium/SandGround.h"
#include "aquarium/WaterFog.h"
#include "aquarium/WaterSurface.h"
#include "engine/math/Vector3.h"
#include "engine/math/WeakHandle.h"
#include "engine/render/EffectRef.h"

#include <d3dx9.h>

class OceanScene;

class SceneResources {
public:
    // The sand ground of 20 x 20 quads per 2000 x 2000 tile at -1200, the water surface of 10 x 10
    // quads per tile at 0, the fog; it becomes the ground g_SandGround names.
    explicit SceneResources(OceanScene* scene);
    // Lets go of the followed fish, the fog, the water, the sand and then the global effect (the
    // members' reverse order); a pool still held is released.
    ~SceneResources();
    SceneResources(const SceneResources&) = delete;
    SceneResources& operator=(const SceneResources&) = delete;

    // Made at device creation, released at device destruction.
    ID3DXEffectPool* effectPool = nullptr;
    EffectRef globalEffect;
    // The direction the scene light shines in.
    Vector3 lightDirection;
    SandGround sand;
    WaterSurface water;
    WaterFog fog;
    // Empty while no fish is followed.
    WeakHandle<Fish> followedFish;
    // Follows the fish (a gone one counts as none): its group stays while it is followed and the
    // group of the fish followed before goes on living 10 s; the camera turns to it over 5 s and
    // the follow time starts again. False when it is the fish followed already.
    bool SetFollowedFish(const WeakHandle<Fish>& fish);
    OceanScene* scene;
};

// The scene's sand ground, for height queries; null while no scene exists.
extern SandGround* g_SandGround;
