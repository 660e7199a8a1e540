#pragma once
// The bones of a simulated spine: a chain from the head, each bone the only child of the one
// before it, walked head first. Every bone but the head is pulled by a spring towards its rest
// place relative to its parent, moves with its own velocity and is kept near its rest distance
// from the parent.

#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"

#include <vector>

struct Bone {
    Matrix4 world; // current placement; row 3 is the bone position
    Matrix4 restLocal; // rest placement relative to the parent (the head: its build-time world)
    float mass = 1.0f;
    float stiffness = 1.0f;
    Vector3 velocity {0, 0, 0};
    Vector3 force {0, 0, 0};
};

class BoneTree {
public:
    // Per-axis bounds of how far a bone may stray from its rest place, in rest lengths, in the rest
    // place's own axes; a negative bound leaves its axis free.
    struct Limits {
        float x, y, z;
    };

    // Appends a bone as the child of the last one.
    Bone& Append(const Bone& bone);
    int Count() const { return static_cast<int>(m_bones.size()); }
    bool Empty() const { return m_bones.empty(); }
    Bone& operator[](int i) { return m_bones[i]; }
    const Bone& operator[](int i) const { return m_bones[i]; }
    std::vector<Bone>::iterator begin() { return m_bones.begin(); }
    std::vector<Bone>::iterator end() { return m_bones.end(); }

    // Every bone after the head gathers the pull of its spring.
    void ApplySprings();
    // Moves every bone after the head by one step of dt and turns it to face its parent; limits
    // (when given) hold it near its rest place.
    void IntegrateBones(float dt, const Limits* limits);
    // Every bone after the head at its rest place under its parent.
    void ResetChain();

private:
    std::vector<Bone> m_bones;
};
