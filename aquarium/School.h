#pragma once
// The school view's model: a target box ahead of the camera that the camera watches while the
// scene is not touring single fish, and the fish that stay together inside it.
//
// PLACEHOLDER until the school controller exists: nothing adds fish to a school yet, so this one
// only holds its target box. The members, their centre and the steering of strays come with the
// school controller, which replaces this file.

#include "engine/math/Matrix4.h"

#include <memory>

class SceneCamera;

class School {
public:
    explicit School(int argument);

    // The target box becomes a copy of matrix.
    void SetTarget(const Matrix4& matrix);
    // Drops the target box.
    void Release();
    // The target becomes the school box ahead of the camera.
    void Retarget(const SceneCamera& camera);
    // One frame of the school; true would ask the scene for free roam (never).
    bool Update(const SceneCamera& camera);

    // The target box, or null when there is none.
    const Matrix4* Target() const { return m_target.get(); }

private:
    std::unique_ptr<Matrix4> m_target;
};
