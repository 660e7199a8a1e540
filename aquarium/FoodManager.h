#pragma once
// The food the user drops: pellets made from the model package "media\food.kmf" and kept in the
// world like fish, so they move and are drawn as fish are. The latest batch counts as falling for
// 30 s (or until the next drop), then as settled; settled pellets leave the world once they are
// out of the camera's view, or once a fish has eaten them. How many pellets a drop makes, and how
// many there may be at once, shrinks when frames are slow.
//
// The fish roster owns one manager and forwards the user's drop and the frame's update to it.

#include "aquarium/Fish.h"
#include "engine/math/IntervalTimer.h"
#include "engine/math/Matrix4.h"
#include "engine/math/StrongHandle.h"

#include <d3d9.h>

#include <list>
#include <memory>

class CollisionObject;
class OceanWorld;
class SceneCamera;

class FoodManager {
public:
    using PelletList = std::list<StrongHandle<Fish>>;

    // No pellets, no batch falling.
    explicit FoodManager(OceanWorld* world);
    ~FoodManager();
    FoodManager(const FoodManager&) = delete;
    FoodManager& operator=(const FoodManager&) = delete;

    // A new batch 50 units to the camera's right or left (the previous batch settles): 50 pellets
    // at a smoothed step below 0.03 s, else 30, but never more than there is room for beside the
    // pellets already there (150 at once, 30 when steps exceed 0.05 s). False when there is no room.
    bool DropFood(IDirect3DDevice9* device, const SceneCamera& camera);
    // The falling pellets take matrix as the box they keep to.
    void SetVolume(const Matrix4& matrix);
    // One frame: the falling batch settles when its time is up; settled pellets out of the view
    // volume (or gone from the world) are let go.
    void Update(const CollisionObject& viewVolume);
    // The falling batch settles: its pellets go back to the scene's box.
    void FinishDrop();
    // Lets go of every pellet (the world has let go of them already: the device went).
    void Clear();
    // An eaten pellet leaves the world and both lists. False when it is in neither list (another
    // fish ate it first).
    bool RemovePellet(Fish* pellet);

    PelletList& Falling() { return m_falling; }
    PelletList& Settled() { return m_settled; }
    const PelletList& Falling() const { return m_falling; }
    const PelletList& Settled() const { return m_settled; }
    const Matrix4& Volume() const { return m_volume; }
    // The time the falling batch has left; null while none falls.
    const IntervalTimer* DropTimer() const { return m_dropTimer.get(); }

private:
    OceanWorld* m_world;
    Matrix4 m_volume;
    std::unique_ptr<IntervalTimer> m_dropTimer;
    PelletList m_falling;
    PelletList m_settled;
};
