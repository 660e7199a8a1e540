#pragma once
// A few fish of one species that enter the view together, live a while and then leave it. For the
// first half of its life a group keeps all its fish; in the second half a fish that drifts beyond
// the far plane, or behind the camera and away from it, is taken out at once. When its life is
// over every member leaves: it swims on in the scene's box and is taken out as soon as it is out
// of the view. The roster destroys a group once it has neither members nor leaving fish.

#include "aquarium/Fish.h"
#include "engine/math/IntervalTimer.h"
#include "engine/math/Matrix4.h"
#include "engine/math/WeakHandle.h"

#include <d3d9.h>

#include <list>
#include <string>

class CollisionObject;
class OceanWorld;
class UserCamera;

class FishGroup {
public:
    using FishList = std::list<WeakHandle<Fish>>;

    // A group on world living lifetime seconds; no fish yet.
    FishGroup(OceanWorld* world, double lifetime);
    // Fish still in the group go back to the scene's box (the group's box goes with the group).
    ~FishGroup();
    FishGroup(const FishGroup&) = delete;
    FishGroup& operator=(const FishGroup&) = delete;

    // Makes the group's fish of the package at modelPath and sets them beside the camera: right
    // beside it, just out of sight, when forced, else on the side it moves towards. How many: the
    // species' group count, give or take half (at most 64); a species with young comes as a mother
    // with two to four small young following her. When the user is leaving (Esc, the window's
    // close or the quit request waiting in the queue) no further fish is made. The first fish, or
    // an empty handle when the package gives none.
    WeakHandle<Fish> Fill(
        IDirect3DDevice9* device, const UserCamera& camera, const std::string& modelPath, bool forced);
    // One frame: the life timer, the group's box ahead of the camera for its members, members
    // taken out or brought back towards the middle of the world, leaving fish taken out once out of
    // view (frustum).
    void Update(const UserCamera& camera, const CollisionObject& frustum);
    // Every member leaves now.
    void ExpireNow();
    // Every fish stops going for food.
    void EndEating();

    // Whether the fish is a member or a leaving fish of this group.
    bool Holds(const Fish* fish) const;
    // No members and no leaving fish.
    bool IsEmpty() const { return m_members.empty() && m_leaving.empty(); }

    int SpeciesNumber() const { return m_speciesNumber; }
    const std::string& ModelPath() const { return m_modelPath; }
    IntervalTimer& LifeTimer() { return m_lifeTimer; }
    const IntervalTimer& LifeTimer() const { return m_lifeTimer; }
    const FishList& Members() const { return m_members; }
    const FishList& Leaving() const { return m_leaving; }
    const Matrix4& Volume() const { return m_volume; }

    // The most fish a group holds, whatever its species' attribute file asks for.
    static constexpr int kMaxFish = 64;

private:
    // Takes the dead handles out of the members.
    void DropDeadMembers();

    int m_speciesNumber = 0;
    std::string m_modelPath;
    OceanWorld* m_world;
    IntervalTimer m_lifeTimer;
    FishList m_members;
    FishList m_leaving;
    Matrix4 m_volume;
};
