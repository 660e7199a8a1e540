// The scene director's input and fish following: window messages, the choice of the fish to follow,
// the species cycle and the spawning of fish groups.
//
// PLACEHOLDER until scene input and fish following exist. The tank has no fish yet, so nothing is
// picked, cycled or spawned, and messages only start the sound output (which stays). Where the
// scene would follow a fish (a new species stage, single-species mode, the next fish), it follows a
// stand-in swimmer instead: a fish without a model, not in the world, that cruises 100 to 800 units
// over the sand, turning slowly, so that the camera tour shows the floor, the surface and the water
// between. The whole of this file, and the stand-in with it, is replaced with the real operations.

#include "app/SoundService.h"
#include "aquarium/NoiseValue.h"
#include "aquarium/OceanScene.h"
#include "engine/io/SceneClock.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr float kStandInLength = 200.0f;
constexpr float kStandInSpeed = 90.0f;
// How far the stand-in keeps from the origin before it turns back.
constexpr float kStandInRange = 6000.0f;

} // namespace

void OceanScene::HandleMessage(HWND window, UINT, WPARAM, LPARAM)
{
    SoundService::Instance().StartOutput(window);
}

bool OceanScene::FollowNextFish()
{
    return false;
}

int OceanScene::SetFishList(const int32_t*, int, int, bool)
{
    return 0;
}

void OceanScene::SetSingleSpeciesMode(int on)
{
    m_singleSpeciesMode = on ? 1 : 0;
    FollowStandIn();
}

bool OceanScene::AdvanceSpeciesCycle()
{
    FollowStandIn();
    return false;
}

Fish* OceanScene::SpawnMaybe()
{
    SwimStandIn();
    return nullptr;
}

void OceanScene::FollowStandIn()
{
    if (!m_standIn) {
        m_standIn = StrongHandle<Fish>(new Fish);
        m_standIn->SetModelStandIn(
            BoundingBox(Vector3(-30, -30, -kStandInLength / 2), Vector3(30, 30, kStandInLength / 2)),
            nullptr);
        // It sets off 500 ahead of the camera, heading the way the camera looks.
        Matrix4 start;
        start.SetOrientation(m_camera->GetForward(), Vector3(0, 1, 0), true);
        start.SetRow(3, m_camera->GetPosition() + m_camera->GetForward() * 500.0f);
        m_standIn->SetMatrix(start);
    }
    if (m_resources->followedFish.Get() == m_standIn.Get())
        return;
    m_resources->followedFish = m_standIn;
    m_camera->StartTransition(5.0f);
    m_camera->ResetMotion();
    m_followTimer = IntervalTimer(0, m_followInterval);
}

void OceanScene::SwimStandIn()
{
    if (!m_standIn)
        return;
    const float dt = static_cast<float>(SceneClock::Instance().GetSmoothedDt());
    Matrix4 m = m_standIn->GetMatrix();
    Vector3 position = m.Row(3);
    Vector3 heading = m.Row(2);
    heading.y = 0;
    if (heading.Length() < 1e-3f)
        heading = Vector3(0, 0, 1);
    heading.Normalize();

    // A slow wandering turn; far out it turns back towards the middle of the tank.
    float turn = NoiseValue(51, 0.05f) * 0.6f;
    const Vector3 home(-position.x, 0, -position.z);
    if (home.Length() > kStandInRange)
        turn = heading.Cross(home).y > 0 ? 0.4f : -0.4f;
    const float angle = turn * dt;
    heading = Vector3(heading.x * std::cos(angle) + heading.z * std::sin(angle), 0,
        -heading.x * std::sin(angle) + heading.z * std::cos(angle));

    // It cruises 100 to 800 over the sand, never nearer the surface than 250.
    const float ground = m_resources->sand.Height(position.x, position.z);
    const float floor = ground > -FLT_MAX ? ground : OceanWorld::FloorHeight();
    const float cruise = std::min(floor + 450.0f + NoiseValue(87, 0.08f) * 350.0f, -250.0f);
    const float climb = std::clamp((cruise - position.y) * 0.5f, -40.0f, 40.0f);

    const Vector3 velocity = heading * kStandInSpeed + Vector3(0, climb, 0);
    position += velocity * dt;
    m.SetOrientation(velocity, Vector3(0, 1, 0), true);
    m.SetRow(3, position);
    m_standIn->SetMatrix(m);
}
