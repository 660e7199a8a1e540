/*
 * A vent emits bursts of bubbles at random intervals until its lifetime runs out, taking every
 * random number from its own linear congruential generator so that equal seeds give equal vents.
 * PlaceVentAhead seeds and places a new vent on the ground somewhere ahead of the camera.
 */
#include "aquarium/BubbleVent.h"

#include "aquarium/BubbleEmitter.h"
#include "aquarium/GroundHeight.h"
#include "aquarium/OceanWorld.h"
#include "aquarium/SceneCamera.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

float VentRandom::Next()
{
    m_state = m_state * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^24 give a float in [0, 1).
    return static_cast<float>(m_state >> 8) / 16777216.0f;
}

BubbleVent::BubbleVent(const Vector3& position, float lifetime, uint32_t seed)
    : m_position(position), m_remaining(lifetime), m_random(seed)
{
}

bool BubbleVent::Update(float dt, BubbleEmitter& emitter)
{
    m_remaining -= dt;
    // Returning true makes the emitter destroy the vent.
    if (m_remaining <= 0.0f)
        return true;
    m_untilNext -= dt;
    if (m_untilNext > 0.0f)
        return false;
    m_untilNext = m_random.Between(0.2f, 0.9f);
    // This gives 1 to 3 bubbles, since Next() * 3 truncates to 0, 1 or 2.
    const int count = 1 + static_cast<int>(m_random.Next() * 3.0f);
    for (int i = 0; i < count; ++i) {
        BubbleParticle bubble;
        bubble.position = m_position + Vector3(m_random.Between(-4, 4), 0.0f, m_random.Between(-4, 4));
        bubble.velocity = Vector3(0.0f, 5.0f, 0.0f);
        bubble.acceleration = Vector3(0.0f, m_random.Between(45.0f, 75.0f), 0.0f);
        // Against the water's drag a bubble rises at about its acceleration: its life ends near the
        // surface.
        const float rise = std::max(OceanWorld::SurfaceHeight() - m_position.y, 100.0f);
        // For example, acceleration 60 and a rise of 300 give rate 0.2, a five-second life; the
        // 100 floor keeps the rate bounded for vents near the surface.
        bubble.rate = bubble.acceleration.y / rise;
        bubble.size = m_random.Between(2.5f, 7.0f);
        bubble.noiseIndex = static_cast<int32_t>(m_random.Next() * 256.0f);
        emitter.Emit(bubble);
    }
    return false;
}

std::unique_ptr<BubbleVent> PlaceVentAhead(
    const SceneCamera& camera, const GroundHeight* ground, VentRandom& random)
{
    Vector3 heading = camera.GetForward();
    heading.y = 0.0f;
    // Looking straight up or down leaves no horizontal heading, so +z is used.
    if (heading.Length() < 1e-6f)
        heading = Vector3(0.0f, 0.0f, 1.0f);
    heading.Normalize();
    const float turn = random.Between(-0.6f, 0.6f);
    const float distance = random.Between(300.0f, 1500.0f);
    // This is the heading turned by up to 0.6 radians about the vertical axis.
    const Vector3 direction(heading.x * std::cos(turn) + heading.z * std::sin(turn), 0.0f,
        -heading.x * std::sin(turn) + heading.z * std::cos(turn));
    Vector3 spot = camera.GetPosition() + direction * distance;
    const float height = ground ? ground->Height(spot.x, spot.z) : -FLT_MAX;
    // Without ground data, or where it gives no height, the world's floor height is used.
    spot.y = height > -FLT_MAX ? height : OceanWorld::FloorHeight();
    const float lifetime = random.Between(15.0f, 45.0f);
    // The product stays below 2^32, so the cast to uint32_t cannot overflow.
    const uint32_t seed = static_cast<uint32_t>(random.Next() * 4294967040.0f);
    return std::make_unique<BubbleVent>(spot, lifetime, seed);
}
