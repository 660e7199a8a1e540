#pragma once
// The height of the ground under a point, for things that must stay above it.

class GroundHeight {
public:
    virtual ~GroundHeight() = default;
    // The ground's y at (x, z), or -FLT_MAX where there is no ground.
    virtual float Height(float x, float z) const = 0;
};
