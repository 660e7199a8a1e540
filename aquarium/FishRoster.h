#pragma once
// Which species swim in the tank. The roster scans the fish folder for model packages, keeps the
// lists of present, enabled and currently eligible species (by species number), spawns groups of
// one species at a time beside the camera, sends the groups after the food the user drops and
// stops them eating when it is gone. The scene director owns one roster and calls it each frame;
// the roster owns the scene's food manager.
//
// Species are matched to packages by their number: a package found as ".\fish\kq1203.kmf" is
// species 1203, whose model path is "fish\KQ1203.kmf", and every load of a species goes through
// that one path, so its model is read once and then copied.

#include "aquarium/FishGroup.h"
#include "aquarium/FoodManager.h"
#include "engine/math/WeakHandle.h"

#include <d3d9.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class CollisionObject;
class Fish;
class OceanWorld;
class UserCamera;

class FishRoster {
public:
    using GroupList = std::list<std::unique_ptr<FishGroup>>;

    // No species, no groups; the food manager on world.
    explicit FishRoster(OceanWorld* world);
    ~FishRoster();
    FishRoster(const FishRoster&) = delete;
    FishRoster& operator=(const FishRoster&) = delete;

    // Scans "./fish" (telling the standard output what it looked at), makes every found species
    // present and reads each one's model once, so that its fish are copies from then on.
    void ScanAndLoad(IDirect3DDevice9* device);
    // The packages found: "kq*kmf" files of the fish folder (any case) as ".\fish\<name>", sorted;
    // a name too long for a path is left out.
    static std::vector<std::string> ScanFishFolder(const char* folder);

    // The present species: those of numbers that were found; the enabled ones become the same.
    void SetPresentList(const int32_t* numbers, int count);
    // The enabled and eligible species: those of numbers that were found, or every present species
    // for no numbers (null or count 0).
    void SetEnabledList(const int32_t* numbers, int count);
    // The eligible species become the enabled ones whose hundreds digit is at least minStage and
    // whose thousands digit is at most maxClass; their count.
    int CountEligible(int minStage, int maxClass);

    // A new group of the species (one not eligible, or 0, lets the roster choose an eligible
    // species, avoiding the five shown last); forced sets it right beside the camera. The group's
    // first fish, or an empty handle when nothing is eligible or no fish could be made.
    WeakHandle<Fish> Spawn(IDirect3DDevice9* device, const UserCamera& camera, int species, bool forced);
    // One frame of every group (empty ones go) and of the food; when no pellet is left, every
    // group stops eating.
    void Update(const UserCamera& camera, const CollisionObject& frustum);
    // Food ahead of the camera, and every group after it, but for groups of a species that
    // refuses pellets.
    void DropFood(IDirect3DDevice9* device, const UserCamera& camera);

    // A random fish longer than minLength: one random member of each group with members in turn,
    // from a random group on. Empty when none qualifies.
    WeakHandle<Fish> PickRandomFish(float minLength);
    // A fish of the species key: one random member of each group with members in turn.
    WeakHandle<Fish> PickFishOfSpecies(int key);
    // The group of the fish stays until released; released, it stays another 10 s.
    void HoldGroupOf(const Fish* fish);
    void ReleaseGroupOf(const Fish* fish);
    // Every group leaves.
    void ExpireAllGroups();
    // Lets go of every group and pellet: the device, and every fish with it, is gone.
    void Clear();

    // The group holding the fish among its members or leaving fish, or null.
    FishGroup* GroupOf(const Fish* fish) const;

    const GroupList& Groups() const { return m_groups; }
    const std::vector<std::string>& Names() const { return m_names; }
    const std::vector<int>& Present() const { return m_present; }
    const std::vector<int>& Enabled() const { return m_enabled; }
    const std::vector<int>& Eligible() const { return m_eligible; }
    const std::list<int>& Recent() const { return m_recent; }
    FoodManager& Food() { return *m_foodManager; }

private:
    // Whether a package of the species was found.
    bool Found(int number) const;
    // The non-zero numbers of found species, once each, in the given order.
    std::vector<int> FoundOf(const int32_t* numbers, int count) const;
    // The eligible species to spawn: avoiding the ones shown lately.
    int ChooseSpecies();

    GroupList m_groups;
    OceanWorld* m_world;
    std::vector<std::string> m_names;
    std::vector<int> m_enabled;
    std::vector<int> m_eligible;
    std::list<int> m_recent;
    std::vector<int> m_present;
    std::unique_ptr<FoodManager> m_foodManager;
};
