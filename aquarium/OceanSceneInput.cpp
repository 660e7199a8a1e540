// The scene director's input and fish following: window messages, the choice of the fish to follow,
// the species cycle that changes the stocked species stage by stage, single-species mode and the
// spawning of fish groups.
//
// Two numbers name a species here. The species number (from the model's file name) drives the
// cycle, the catalogue's choice and GetFollowedSpecies; the species key (the agent's) is what
// counts as "the same species" when the next fish to follow is chosen.

#include "aquarium/BubbleEmitter.h"
#include "aquarium/OceanScene.h"
#include "aquarium/SpeciesNumber.h"
#include "engine/io/PathStrings.h"
#include "engine/io/SceneClock.h"
#include "services/SoundService.h"

#include <boost/lexical_cast.hpp>
#include <crtrand.h>

#include <algorithm>

namespace {

// m_recentSpecies keeps at most this many species keys, oldest at the front.
constexpr size_t kRecentSpecies = 5;
// FollowNextFish makes up to this many random picks before falling back to the least recently
// shown species.
constexpr int kPicks = 9;
// Stages run 1 to 9; passing the ninth wraps the cycle back to 1.
constexpr int kStages = 9;
constexpr int kMaxGroups = 6;
// A release this soon after the press is a click even when the mouse moved.
constexpr float kClickSeconds = 0.1f;
constexpr float kTransitionSeconds = 5.0f;

// Where a click that hits no fish looks again, in normalised screen units, in this order.
const float kPickRetries[4][2] = {{0.0f, -0.03f}, {-0.03f, 0.0f}, {0.0f, 0.03f}, {0.03f, 0.0f}};

// The clock's smoothed frame step, as a float.
float SmoothedDt()
{
    return static_cast<float>(SceneClock::Instance().GetSmoothedDt());
}

// Appends at the back and trims the front, so position 0 is the oldest key. A key already present
// is not removed, so it can appear twice; std::find then sees its older entry first.
void Remember(std::list<int>& recent, int species)
{
    recent.push_back(species);
    while (recent.size() > kRecentSpecies)
        recent.pop_front();
}

} // namespace

// Does nothing and returns false when the fish is already followed, including when both are empty.
// Otherwise it moves the roster's hold from the old fish's group to the new one's. It then starts
// the camera transition and restarts the follow timer, so the next automatic switch waits a whole
// interval.
bool SceneResources::SetFollowedFish(const WeakHandle<Fish>& fish)
{
    Fish* next = fish.Get();
    Fish* current = followedFish.Get();
    if (next == current)
        return false;
    FishRoster& roster = *scene->m_roster;
    if (current)
        roster.ReleaseGroupOf(current);
    if (next)
        roster.HoldGroupOf(next);
    // An expired handle is stored as an empty one.
    followedFish = next ? fish : WeakHandle<Fish>();
    scene->m_camera->StartTransition(kTransitionSeconds);
    scene->m_followTimer = IntervalTimer(0.0, scene->m_followInterval);
    return true;
}

void OceanScene::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    SoundService::Instance().StartOutput(window);

    switch (message) {
    case WM_MOUSEMOVE:
        m_movedSincePress = true;
        // m_movedSincePress is set on every move, but only free roam passes moves to the camera. A
        // move the camera uses also restarts the follow timer.
        if (m_freeRoam && m_camera->HandleInput(wParam, lParam))
            m_followTimer = IntervalTimer(0.0, m_followInterval);
        return;
    case WM_MOUSEWHEEL:
        if (m_freeRoam) {
            // HIWORD is the signed wheel delta. With delta 120 and radius 1000, the new radius is
            // 1000 - 1000 * 120 * 0.001 = 880; a delta of -120 gives 1120.
            const float delta = static_cast<float>(static_cast<short>(HIWORD(wParam)));
            const float radius = m_camera->GetRadius();
            m_camera->SetRadius(radius - radius * delta * 0.001f);
        }
        return;
    case WM_LBUTTONDOWN:
        if (m_freeRoam) {
            m_movedSincePress = false;
            m_pressTime = static_cast<float>(SceneClock::Instance().GetTime());
        }
        return;
    case WM_LBUTTONUP: {
        if (!m_freeRoam)
            return;
        // A release within 0.1 s of the press counts as a click even if the mouse moved.
        if (static_cast<float>(SceneClock::Instance().GetTime()) - m_pressTime < kClickSeconds)
            m_movedSincePress = false;
        // A zero-sized back buffer would divide by zero below.
        if (m_movedSincePress || m_backBufferWidth == 0 || m_backBufferHeight == 0)
            return;
        const float x = static_cast<float>(LOWORD(lParam));
        const float y = static_cast<float>(static_cast<short>(HIWORD(lParam)));
        // This maps the pixel to -1..1 with y up. With width 800, x 600 gives 0.5; with height
        // 600, y 150 gives 0.5.
        const float nx = 2.0f * x / static_cast<float>(m_backBufferWidth) - 1.0f;
        const float ny = 1.0f - 2.0f * y / static_cast<float>(m_backBufferHeight);
        StrongHandle<Fish> hit = m_world->PickFish(nx, ny, *m_camera);
        // Up to four retries at the offsets in kPickRetries, stopping at the first hit.
        for (int i = 0; i < 4 && !hit; ++i)
            hit = m_world->PickFish(nx + kPickRetries[i][0], ny + kPickRetries[i][1], *m_camera);
        if (hit)
            m_resources->SetFollowedFish(WeakHandle<Fish>(hit));
        return;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The low byte of the key code indexes m_keyDown.
        m_keyDown[wParam & 0xFF] = true;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        m_keyDown[wParam & 0xFF] = false;
        break;
    // Other messages return before the key checks.
    default:
        return;
    }
    // After every key message, so a held W flips the wireframe again with each key that comes.
    if (m_keyDown['W'])
        m_wireframe = !m_wireframe;
    // Like W, a held D reapplies the light on every key message.
    if (m_keyDown['D'])
        ApplyLight(m_device);
}

// Returns nothing when there are six or more groups, or when the step is 0.1 s or longer.
// Otherwise it spawns with chance p * dt. With 2 groups p = 0.58, and at dt 0.02 the chance is
// about 1.2% per call.
Fish* OceanScene::SpawnMaybe()
{
    const int groups = static_cast<int>(m_roster->Groups().size());
    const float dt = SmoothedDt();
    if (groups >= kMaxGroups)
        return nullptr;
    const float p = 0.9f - 0.16f * static_cast<float>(groups);
    if (!(p * dt > static_cast<float>(rand()) / 32767.0f && dt < 0.1f))
        return nullptr;
    return m_roster->Spawn(m_device, *m_camera, 0, false).Get();
}

// Each pick ends the search if it spawns a new group, finds the roster empty, or hits a species
// not in the recent list. Otherwise the pick's position in the recent list is noted, keeping the
// oldest.
bool OceanScene::FollowNextFish()
{
    bool haveBest = false;
    int best = 0;
    // Larger than any position in a five-entry list, so the first recorded pick always wins.
    int bestPosition = 100;
    WeakHandle<Fish> candidate;
    bool chosen = false;
    for (int pick = 0; pick < kPicks && !chosen; ++pick) {
        // A group that has just come in is the first choice.
        if (Fish* spawned = SpawnMaybe()) {
            candidate = WeakHandle<Fish>(m_world->FindHandle(spawned));
            chosen = true;
            continue;
        }
        candidate = m_roster->PickRandomFish(-1.0f);
        Fish* fish = candidate.Get();
        if (!fish) {
            chosen = true;
            continue;
        }
        const int key = fish->Agent().SpeciesKey();
        const auto found = std::find(m_recentSpecies.begin(), m_recentSpecies.end(), key);
        if (found == m_recentSpecies.end()) {
            chosen = true;
            continue;
        }
        // With recent keys [3, 7, 9], picks of keys 7 and 9 give positions 1 and 2, so 7 is kept.
        const int position = static_cast<int>(std::distance(m_recentSpecies.begin(), found));
        if (position < bestPosition) {
            bestPosition = position;
            best = key;
            haveBest = true;
        }
        // Cleared so that a rejected pick is not followed when the loop runs out.
        candidate = WeakHandle<Fish>();
    }
    // Every pick was of a species shown lately: the one shown longest ago among them.
    if (!chosen && haveBest)
        candidate = m_roster->PickFishOfSpecies(best);

    Fish* fish = candidate.Get();
    if (!fish)
        return false;
    // Recorded even when the fish is already followed, which moves its species to the back of the
    // list.
    Remember(m_recentSpecies, fish->Agent().SpeciesKey());
    if (fish == m_resources->followedFish.Get())
        return false;
    m_resources->SetFollowedFish(candidate);
    m_camera->ResetMotion();
    return true;
}

// Does nothing in single-species mode. It tries at most nine stages, skipping those with no
// eligible species, and returns false after a full lap finds none.
bool OceanScene::AdvanceSpeciesCycle()
{
    if (m_singleSpeciesMode)
        return false;
    for (int attempt = 0; attempt < kStages; ++attempt) {
        // Wrapping past the last stage drops the followed fish and expires every group, so the new
        // lap starts from an empty tank.
        if (++m_cycleStage > kStages) {
            m_resources->SetFollowedFish(WeakHandle<Fish>());
            m_roster->ExpireAllGroups();
            m_cycleStage = 1;
        }
        if (m_device)
            m_resources->sand.SetRockStage(m_cycleStage, m_device);
        const int species = m_roster->CountEligible(m_cycleStage, m_cycleStage);
        if (species == 0)
            continue;
        if (m_stageCallback)
            m_stageCallback(m_cycleStage);
        const float r = static_cast<float>(rand()) / 32767.0f;
        // The stage lasts followInterval × species × a factor in 0.75..1.25. With interval 20 and
        // 3 species, r = 0.5 gives 60, r = 0 gives 45 and r = 1 gives 75.
        m_cycleTimer = IntervalTimer(
            0.0, m_followInterval * static_cast<float>(species) * (1.0f + 0.25f * (2.0f * r - 1.0f)));
        const WeakHandle<Fish> first = m_roster->Spawn(m_device, *m_camera, 0, true);
        if (first.Get())
            m_resources->SetFollowedFish(first);
        return true;
    }
    return false;
}

// Stage 0 makes the advance land on stage 1, or on the first later stage that has eligible
// species.
void OceanScene::RestartSpeciesCycle()
{
    m_resources->SetFollowedFish(WeakHandle<Fish>());
    m_roster->ExpireAllGroups();
    m_roster->SetEnabledList(nullptr, 0);
    m_cycleStage = 0;
    AdvanceSpeciesCycle();
}

// Any nonzero value turns the mode on, and the last requested species is shown. Turning it off
// restarts the cycle.
void OceanScene::SetSingleSpeciesMode(int on)
{
    m_singleSpeciesMode = on ? 1 : 0;
    if (m_singleSpeciesMode) {
        m_roster->SetEnabledList(nullptr, 0);
        ShowSpecies(m_requestedSpecies);
    } else {
        RestartSpeciesCycle();
    }
}

// n is stored in either mode, so a later switch to single-species mode shows it. A new group is
// spawned only when the followed fish is not already of species n. Always returns 0.
int OceanScene::ShowSpecies(int n)
{
    m_requestedSpecies = n;
    if (!m_singleSpeciesMode)
        return 0;
    if (const Fish* followed = m_resources->followedFish.Get()) {
        if (SpeciesNumberFromName(followed->GetName()) == n)
            return 0;
    }
    const WeakHandle<Fish> first = m_roster->Spawn(m_device, *m_camera, n, true);
    if (first.Get())
        m_resources->SetFollowedFish(first);
    return 0;
}

// Outside single-species mode, species is neither shown nor stored.
int OceanScene::SetFishList(const int32_t* ids, int count, int species, bool setPresent)
{
    if (setPresent)
        m_roster->SetPresentList(ids, count);
    if (m_singleSpeciesMode) {
        m_roster->SetEnabledList(ids, count);
        ShowSpecies(species);
    }
    return 0;
}

// The digits after the name stem's first two characters; a stem "ab12" gives 12. Returns 0 with no
// followed fish, or when the rest is empty or not a number.
unsigned OceanScene::GetFollowedSpecies() const
{
    const Fish* fish = m_resources->followedFish.Get();
    if (!fish)
        return 0;
    const std::string stem = GetStem(fish->GetName().c_str());
    if (stem.size() < 2)
        return 0;
    try {
        return boost::lexical_cast<unsigned>(stem.substr(2));
    } catch (const boost::bad_lexical_cast&) {
        return 0;
    }
}

// Only adds vents until the emitter has three sources; extra sources are never removed.
void OceanScene::KeepBubbleVents()
{
    constexpr size_t kVents = 3;
    BubbleEmitter& emitter = BubbleEmitter::Instance();
    while (emitter.Store().sources.size() < kVents)
        emitter.AddSource(PlaceVentAhead(*m_camera, &m_resources->sand, m_ventRandom));
}
