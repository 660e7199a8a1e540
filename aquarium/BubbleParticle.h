#pragma once
// One rising bubble: it drifts with the scene's noise, is pushed up at first and braked a little
// after, rises by its acceleration against the water's drag, grows and then shrinks over its life
// and steps through the four frames of the bubble strip.

#include "engine/math/Vector3.h"

#include <cstdint>

struct BubbleParticle {
    float rate = 0.0f; // life gained per second
    float life = 0.0f; // 0 .. 1; the bubble is gone at 1
    Vector3 position {0, 0, 0};
    Vector3 velocity {0, 0, 0};
    Vector3 acceleration {0, 0, 0};
    int32_t noiseIndex = 0;
    float size = 0.0f; // half the quad's side at full scale
    float frameV = 0.0f; // v offset of the strip frame shown
    float frameTimer = 0.0f; // seconds since the last frame step

    // One step of dt seconds; true when the bubble's life is over.
    bool Step(float dt);
    // Half the quad's side now: the bubble grows from 0.8 to full size over the first half of its
    // life and shrinks to nothing over the second.
    float HalfSize() const;
};
