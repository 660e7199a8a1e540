/*
 * Pellets are fish of the food package, held strongly in two lists. Falling pellets follow the
 * food box set by SetVolume; settled pellets follow the scene's frame. DropFood starts a 30 s
 * drop, and when its timer runs out, or the next drop starts, FinishDrop moves the falling pellets
 * to the settled list. Update takes settled pellets out of the world once they leave the view.
 */
#include "aquarium/FoodManager.h"

#include "aquarium/OceanWorld.h"
#include "aquarium/SceneCamera.h"
#include "engine/collide/CollisionObject.h"
#include "engine/io/PackSource.h"
#include "engine/io/SceneClock.h"

#include <crtrand.h>

#include <cmath>

namespace {

constexpr double kFallingSeconds = 30.0;

float Random()
{
    return static_cast<float>(rand()) / 32767.0f;
}

float SmoothedDt()
{
    return static_cast<float>(SceneClock::Instance().GetSmoothedDt());
}

// The world holds its own handle to every fish in it: a pellet only this manager holds has left
// the world.
bool InWorld(const StrongHandle<Fish>& pellet)
{
    return pellet && pellet.Counts().strong > 1;
}

} // namespace

FoodManager::FoodManager(OceanWorld* world) : m_world(world) { }

FoodManager::~FoodManager() = default;

bool FoodManager::DropFood(IDirect3DDevice9* device, const SceneCamera& camera)
{
    const float dt = SmoothedDt();
    // At low frame rates a drop is smaller and the cap lower. At dt 0.02 a drop makes 50 of at
    // most 150 pellets; at dt 0.06, 30 of at most 30. With 120 pellets out at dt 0.02, room 30
    // gives n = 30.
    const int batch = dt < 0.03f ? 50 : 30;
    const int limit = dt > 0.05f ? 30 : 150;
    const int room = limit - static_cast<int>(m_falling.size()) - static_cast<int>(m_settled.size());
    const int n = room < batch ? room : batch;
    if (n < 1)
        return false;

    // The previous drop's pellets settle first, so only the new ones get the next food box.
    FinishDrop();
    m_dropTimer = std::make_unique<IntervalTimer>(0.0, kFallingSeconds);

    const Matrix4& M = camera.GetPlacement();
    const Vector3 right = M.Row(0), up = M.Row(1), forward = M.Row(2);
    const float side = Random() < 0.5f ? 50.0f : -50.0f;
    const Vector3 centre = M.Row(3) + right * side;
    // The cloud grows with the cube root of the count. Example: 27 pellets give spread 1.5, so
    // pellets land within ±1.5 L sideways and up, and up to 1.5 L against the forward row.
    const float spread = 0.5f * std::cbrt(static_cast<float>(n));

    PackSource source("media\\food.kmf");
    for (int i = 0; i < n; ++i) {
        StrongHandle<Fish> pellet = m_world->CreateFishes(source, device, 1, 0);
        if (!pellet)
            continue;
        const float L = pellet->Agent().Length();
        const float r1 = Random();
        const float r2 = Random();
        const float r3 = Random();
        const Vector3 p = centre + right * ((2 * r1 - 1) * L * spread) + up * ((2 * r2 - 1) * L * spread)
            - forward * (r3 * L * spread);
        // Each pellet takes the camera's orientation; only its position row is its own.
        Matrix4 placed = M;
        placed.SetRow(3, p);
        pellet->SetMatrix(placed);
        m_falling.push_back(pellet);
    }
    return true;
}

void FoodManager::SetVolume(const Matrix4& matrix)
{
    m_volume = matrix;
    for (const StrongHandle<Fish>& pellet : m_falling) {
        // Pellets already out of the world are not given the box.
        if (InWorld(pellet))
            pellet->Agent().SetReferenceFrame(&m_volume);
    }
}

void FoodManager::Update(const CollisionObject& viewVolume)
{
    if (m_dropTimer) {
        m_dropTimer->Advance(SmoothedDt());
        if (m_dropTimer->Expired())
            FinishDrop();
    }
    for (auto it = m_settled.begin(); it != m_settled.end();) {
        // Pellets the world has let go of are only dropped from the list.
        if (!InWorld(*it)) {
            it = m_settled.erase(it);
            continue;
        }
        Vector3 direction(0.0f, 0.0f, 1.0f);
        if (!(*it)->Agent().BodyObject().Intersects(viewVolume, &direction)) {
            m_world->RemoveFish(it->Get());
            it = m_settled.erase(it);
            continue;
        }
        ++it;
    }
}

void FoodManager::FinishDrop()
{
    for (const StrongHandle<Fish>& pellet : m_falling) {
        if (pellet)
            pellet->Agent().RestoreSceneFrame();
    }
    m_settled.splice(m_settled.end(), m_falling);
    m_dropTimer.reset();
}

void FoodManager::Clear()
{
    m_falling.clear();
    m_settled.clear();
    m_dropTimer.reset();
}

bool FoodManager::RemovePellet(Fish* pellet)
{
    if (!pellet)
        return false;
    bool listed = false;
    for (PelletList* list : {&m_falling, &m_settled}) {
        for (auto it = list->begin(); it != list->end();) {
            if (it->Get() == pellet) {
                it = list->erase(it);
                listed = true;
            } else {
                ++it;
            }
        }
    }
    // The world drops its handle last: the lists' handles are gone by then, so the pellet dies here
    // and not in the middle of a list walk.
    if (listed && m_world)
        m_world->RemoveFish(pellet);
    return listed;
}
