#pragma once
// A spot on the sand that lets bubbles rise for a while: a few at a time, now and then, each rising
// to about the surface before its life ends. The scene keeps a few vents in view ahead of the
// camera (PlaceVentAhead).
//
// Vents draw their chances from a generator of their own, so bubbles never change the sequence of
// rand() the fish side draws from.

#include "aquarium/BubbleSource.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <memory>

class GroundHeight;
class SceneCamera;

// A small generator of uniform numbers in [0, 1).
class VentRandom {
public:
    explicit VentRandom(uint32_t seed) : m_state(seed) { }
    float Next();
    float Between(float low, float high) { return low + (high - low) * Next(); }

private:
    uint32_t m_state;
};

class BubbleVent : public BubbleSource {
public:
    // Bubbles from position for lifetime seconds.
    BubbleVent(const Vector3& position, float lifetime, uint32_t seed);

    // Every 0.2 .. 0.9 s one to three bubbles; finished when the lifetime is over.
    bool Update(float dt, BubbleEmitter& emitter) override;

    const Vector3& Position() const { return m_position; }

private:
    Vector3 m_position;
    float m_remaining;
    float m_untilNext = 0.0f;
    VentRandom m_random;
};

// A vent on the ground (the floor where there is none) 300 .. 1500 ahead of the camera, within 35
// degrees of its heading, lasting 15 .. 45 s.
std::unique_ptr<BubbleVent> PlaceVentAhead(
    const SceneCamera& camera, const GroundHeight* ground, VentRandom& random);
