#pragma once
// The school view's model: a target box ahead of the camera that the camera watches while the scene
// is not touring single fish, and the member fish that stay together inside it. Members take the
// box as the box they keep to; every frame the school works out their centre and mean heading,
// sends a member that has strayed far back to the school, and hurries or turns back one that
// drifts off.
//
// Which fish join is open: the fish of the tank belong to their groups, whose boxes they keep to,
// so the scene adds none and the school holds its target box; Join adds a fish, and the school lets
// its members go when it lets go of its target.

#include "aquarium/Fish.h"
#include "engine/math/Matrix4.h"
#include "engine/math/StrongHandle.h"
#include "engine/math/WeakHandle.h"

#include <list>

class SceneCamera;

class School {
public:
    using FishList = std::list<WeakHandle<Fish>>;

    // No members, no target; argument is not used.
    explicit School(int argument);
    ~School();
    School(const School&) = delete;
    School& operator=(const School&) = delete;

    // The target box becomes a copy of matrix, which every live member keeps to.
    void SetTarget(const Matrix4& matrix);
    // Every live member goes back to the scene's box, and the school lets go of its members and
    // its target.
    void Release();
    // Members stop going for food; the target becomes the school box ahead of the camera.
    void Retarget(const SceneCamera& camera);
    // The fish joins (once, and only while it lives); it keeps to the target when there is one.
    void Join(const WeakHandle<Fish>& fish);
    // One frame: the centre and heading, then the strays. False (the school never asks for free
    // roam).
    bool Update(const SceneCamera& camera);

    // The target box, or null when there is none.
    const Matrix4* Target() const { return m_target.Get(); }
    // Rows 0-2 the members' mean heading, row 3 their mean position.
    const Matrix4& Frame() const { return m_frame; }
    const FishList& Members() const { return m_members; }
    // Live members at the last centre update.
    unsigned Count() const { return m_count; }

private:
    // The centre and heading of the live members (dead ones leave the list); a member farther
    // than ten lengths from the last centre, once the school had two, is sent back on stage.
    void UpdateCentre();
    // A member beyond the school's reach is hurried when it already heads in, else turned in.
    void SteerStrays();

    FishList m_members;
    Matrix4 m_frame;
    StrongHandle<Matrix4> m_target;
    unsigned m_count = 0;
};
