/*
 * Advances one bubble by simple integration: a noise drift that grows with age, an early upward
 * kick, acceleration with drag, and a life that climbs to 1.
 */
#include "aquarium/BubbleParticle.h"

#include "aquarium/NoiseValue.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kFrameSeconds = 0.05f;

} // namespace

bool BubbleParticle::Step(float dt)
{
    velocity += NoiseVector(noiseIndex, 3.0f) * (0.3f * life);
    // Pushed up while young, braked a little just after.
    if (life < 0.2f)
        velocity.y -= 3.0f * std::sin((life - 0.1f) * kPi);
    position += velocity * dt + acceleration * (0.5f * dt * dt);
    velocity += acceleration * dt;
    velocity *= 1.0f - dt;
    life = std::min(life + dt * rate, 1.0f);
    frameTimer += dt;
    if (frameTimer > kFrameSeconds) {
        frameV -= 0.25f;
        if (frameV < -10.0f)
            frameV = 0.0f;
        frameTimer -= kFrameSeconds;
    }
    return life >= 1.0f;
}

float BubbleParticle::HalfSize() const
{
    // For example, life 0.25 gives scale 0.85, and life 0.75 gives 0.5.
    const float scale = life < 0.5f ? 0.2f * life + 0.8f : 2.0f * (1.0f - life);
    return scale * size;
}
