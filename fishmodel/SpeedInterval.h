#pragma once
// One stretch of a model's swim cycle in which the fish speeds up: start and end in seconds within
// the period of animation sequence "A", strength the relative speed increase inside it (the body's
// speed factor becomes 1 + strength).

namespace kiv {
namespace sev {

struct SpeedInterval {
    float start = 0.0f;
    float end = 0.0f;
    float strength = 0.0f;
};

} // namespace sev
} // namespace kiv
