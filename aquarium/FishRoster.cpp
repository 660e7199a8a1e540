/*
 * Keeps the species lists and the live groups of one world. ScanAndLoad fills m_names from the
 * folder and m_present from their numbers. SetPresentList, SetEnabledList and CountEligible narrow
 * these to m_enabled and m_eligible. Spawn draws from m_eligible and remembers the latest species
 * in m_recent. Groups stay in m_groups until Update finds them empty. The roster also ties the
 * groups to its FoodManager: it pushes eating items on a drop and pops them when no pellet
 * remains.
 */
#include "aquarium/FishRoster.h"

#include "aquarium/Fish.h"
#include "aquarium/ItEatingFish.h"
#include "aquarium/OceanWorld.h"
#include "aquarium/SpeciesNumber.h"
#include "aquarium/UserCamera.h"
#include "aquarium/ViewVolumes.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem.hpp>
#include <crtrand.h>
#include <windows.h>

#include <algorithm>
#include <cfloat>
#include <iostream>

namespace {

// How many of the latest spawned species ChooseSpecies tries to avoid; m_recent is kept oldest
// first.
constexpr size_t kRecentSpecies = 5;
// The life a released group gets: its members may go after half of it, 5 s.
constexpr double kReleasedSeconds = 10.0;

} // namespace

FishRoster::FishRoster(OceanWorld* world)
    : m_world(world), m_foodManager(std::make_unique<FoodManager>(world))
{
}

FishRoster::~FishRoster() = default;

std::vector<std::string> FishRoster::ScanFishFolder(const char* folder)
{
    namespace fs = boost::filesystem;
    std::vector<std::string> names;
    const fs::path path(folder);
    boost::system::error_code error;
    if (!fs::exists(path, error)) {
        std::cout << "\nNot found: " << path.string() << "\n";
        return names;
    }
    if (!fs::is_directory(path, error)) {
        std::cout << "\nFound: " << path.string() << "\n";
        return names;
    }
    std::cout << "\nIn directory: " << (fs::current_path(error) / path).string() << "\n\n";
    // The scan stops at the first error of the iterator itself and keeps the names found so far.
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        // A fish package is a file. An entry whose status cannot be read (a link loop, a target
        // the user may not read) is no more a package than a folder, a socket or a dangling link,
        // and must not end the scan.
        boost::system::error_code statusError;
        if (!fs::is_regular_file(it->status(statusError)) || statusError)
            continue;
        const std::string file = it->path().filename().string();
        if (!boost::algorithm::istarts_with(file, "kq") || !boost::algorithm::iends_with(file, "kmf"))
            continue;
        std::string name = it->path().string();
        std::replace(name.begin(), name.end(), '/', '\\');
        // A path has room for MAX_PATH characters with its end: a longer name would be cut into
        // another one.
        if (name.size() >= MAX_PATH)
            continue;
        names.push_back(name);
    }
    // The folder's own order differs from machine to machine; a run should not.
    std::sort(names.begin(), names.end());
    return names;
}

void FishRoster::ScanAndLoad(IDirect3DDevice9* device)
{
    m_names = ScanFishFolder("./fish");
    m_present.clear();
    for (const std::string& name : m_names) {
        const int number = SpeciesNumberFromName(name);
        // Number 0 is skipped, and a species with several packages is listed once.
        if (number != 0 && std::find(m_present.begin(), m_present.end(), number) == m_present.end())
            m_present.push_back(number);
    }
    // Through the species' model path, the one every later fish of it is made from: the model is
    // read here once and kept.
    for (int number : m_present) {
        // The fish itself is taken out at once; only the load matters.
        const StrongHandle<Fish> fish = m_world->CreateFish(SpeciesModelPath(number).c_str(), device);
        if (fish)
            m_world->RemoveFish(fish.Get());
    }
}

bool FishRoster::Found(int number) const
{
    if (number == 0)
        return false;
    for (const std::string& name : m_names) {
        if (SpeciesNumberFromName(name) == number)
            return true;
    }
    return false;
}

std::vector<int> FishRoster::FoundOf(const int32_t* numbers, int count) const
{
    std::vector<int> found;
    // A null numbers array gives an empty list, whatever count is.
    for (int i = 0; numbers && i < count; ++i) {
        const int number = numbers[i];
        if (Found(number) && std::find(found.begin(), found.end(), number) == found.end())
            found.push_back(number);
    }
    return found;
}

void FishRoster::SetPresentList(const int32_t* numbers, int count)
{
    // m_eligible is left as it was until CountEligible or SetEnabledList rebuilds it.
    m_present = FoundOf(numbers, count);
    m_enabled = m_present;
}

void FishRoster::SetEnabledList(const int32_t* numbers, int count)
{
    if (!numbers || count <= 0) {
        m_enabled = m_present;
        m_eligible = m_present;
        return;
    }
    m_enabled = FoundOf(numbers, count);
    m_eligible = m_enabled;
}

int FishRoster::CountEligible(int minStage, int maxClass)
{
    m_eligible.clear();
    for (int n : m_enabled) {
        // Species 1203 has hundreds digit (1203 % 1000) / 100 = 2 and thousands digit 1. It is
        // eligible for minStage 2 and maxClass 1, but not for minStage 3.
        if ((n % 1000) / 100 >= minStage && n / 1000 <= maxClass)
            m_eligible.push_back(n);
    }
    return static_cast<int>(m_eligible.size());
}

int FishRoster::ChooseSpecies()
{
    const int count = static_cast<int>(m_eligible.size());
    int best = 100;
    int fallback = 0;
    // The loop makes up to twice the list's size of random draws, and the first draw not in
    // m_recent wins at once. Example: with m_recent {7, 3, 9} (oldest first), draws of 9 then 3
    // keep 3, at position 1, as the fallback. When every draw is recent, the one shown longest ago
    // among them is returned.
    for (int tries = 0; tries < 2 * count; ++tries) {
        const int number = m_eligible[static_cast<size_t>(rand() % count)];
        const auto found = std::find(m_recent.begin(), m_recent.end(), number);
        const int position = static_cast<int>(std::distance(m_recent.begin(), found));
        // Shown lately, and longer ago than the best so far: kept in mind, and the search goes on.
        if (found != m_recent.end() && position < best) {
            best = position;
            fallback = number;
            continue;
        }
        return number;
    }
    return fallback;
}

WeakHandle<Fish> FishRoster::Spawn(
    IDirect3DDevice9* device, const UserCamera& camera, int species, bool forced)
{
    // ChooseSpecies needs at least one eligible species, as it draws rand() % count.
    if (m_eligible.empty())
        return WeakHandle<Fish>();
    if (std::find(m_eligible.begin(), m_eligible.end(), species) == m_eligible.end())
        species = 0;
    if (species == 0)
        species = ChooseSpecies();
    // The species counts as shown even when its group then fails to load.
    m_recent.push_back(species);
    while (m_recent.size() > kRecentSpecies)
        m_recent.pop_front();

    // rand() / 32767 lies in [0, 1], so the lifetime lies in 20 to 40 s.
    const double lifetime = 30.0 + 10.0 * (static_cast<float>(rand()) / 32767.0f * 2.0f - 1.0f);
    auto group = std::make_unique<FishGroup>(m_world, lifetime);
    const WeakHandle<Fish> first = group->Fill(device, camera, SpeciesModelPath(species), forced);
    // A package that gives no fish gives no group either.
    if (group->IsEmpty())
        return WeakHandle<Fish>();
    m_groups.push_back(std::move(group));
    return first;
}

void FishRoster::Update(const UserCamera& camera, const CollisionObject& frustum)
{
    for (auto it = m_groups.begin(); it != m_groups.end();) {
        (*it)->Update(camera, frustum);
        if ((*it)->IsEmpty())
            it = m_groups.erase(it);
        else
            ++it;
    }
    m_foodManager->Update(frustum);
    // This is checked each frame. Once the last pellet is gone, every fish of every group, leaving
    // ones too, has its eating item popped.
    if (m_foodManager->Falling().empty() && m_foodManager->Settled().empty()) {
        for (const std::unique_ptr<FishGroup>& group : m_groups)
            group->EndEating();
    }
}

void FishRoster::DropFood(IDirect3DDevice9* device, const UserCamera& camera)
{
    m_foodManager->DropFood(device, camera);
    // The food's box is set after the drop, so the new falling pellets get it.
    m_foodManager->SetVolume(BuildFoodVolume(camera));
    FoodManager* food = m_foodManager.get();
    for (const std::unique_ptr<FishGroup>& group : m_groups) {
        bool refused = false;
        for (const FishGroup::FishList* list : {&group->Members(), &group->Leaving()}) {
            for (const WeakHandle<Fish>& handle : *list) {
                Fish* fish = handle.Get();
                if (!fish)
                    continue;
                // A group is of one species: one fish that refuses pellets speaks for all.
                if (fish->Agent().Block().dwRefusesPellets != 0) {
                    refused = true;
                    break;
                }
                fish->Agent().Controller().PushItem<kiv::sev::ItEatingFish>(&food);
            }
            if (refused)
                break;
        }
    }
}

WeakHandle<Fish> FishRoster::PickRandomFish(float minLength)
{
    // Only groups with members can give one (a group may be all leaving fish).
    std::vector<FishGroup*> withMembers;
    for (const std::unique_ptr<FishGroup>& group : m_groups) {
        if (!group->Members().empty())
            withMembers.push_back(group.get());
    }
    if (withMembers.empty())
        return WeakHandle<Fish>();
    const size_t count = withMembers.size();
    // Groups are tried from start, wrapping round: count 3 and start 2 try groups 2, 0, 1.
    const size_t start = static_cast<size_t>(rand()) % count;
    for (size_t i = 0; i < count; ++i) {
        const FishGroup::FishList& members = withMembers[(start + i) % count]->Members();
        auto pick = members.begin();
        // One random member per group is tried; a dead or too short one moves on to the next
        // group, not to another member.
        std::advance(pick, rand() % static_cast<int>(members.size()));
        Fish* fish = pick->Get();
        if (fish && fish->Agent().Length() > minLength)
            return *pick;
    }
    return WeakHandle<Fish>();
}

WeakHandle<Fish> FishRoster::PickFishOfSpecies(int key)
{
    for (const std::unique_ptr<FishGroup>& group : m_groups) {
        const FishGroup::FishList& members = group->Members();
        if (members.empty())
            continue;
        auto pick = members.begin();
        std::advance(pick, rand() % static_cast<int>(members.size()));
        Fish* fish = pick->Get();
        if (fish && fish->Agent().SpeciesKey() == key)
            return *pick;
    }
    return WeakHandle<Fish>();
}

FishGroup* FishRoster::GroupOf(const Fish* fish) const
{
    for (const std::unique_ptr<FishGroup>& group : m_groups) {
        if (group->Holds(fish))
            return group.get();
    }
    return nullptr;
}

void FishRoster::HoldGroupOf(const Fish* fish)
{
    if (FishGroup* group = GroupOf(fish))
        group->LifeTimer() = IntervalTimer(0.0, FLT_MAX);
}

void FishRoster::ReleaseGroupOf(const Fish* fish)
{
    if (FishGroup* group = GroupOf(fish))
        group->LifeTimer() = IntervalTimer(0.0, kReleasedSeconds);
}

void FishRoster::ExpireAllGroups()
{
    for (const std::unique_ptr<FishGroup>& group : m_groups)
        group->ExpireNow();
}

void FishRoster::Clear()
{
    m_groups.clear();
    m_foodManager->Clear();
}
