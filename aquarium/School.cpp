#include "aquarium/School.h"

#include "aquarium/ViewVolumes.h"

// PLACEHOLDER until the school controller exists.

School::School(int) { }

void School::SetTarget(const Matrix4& matrix)
{
    m_target = std::make_unique<Matrix4>(matrix);
}

void School::Release()
{
    m_target.reset();
}

void School::Retarget(const SceneCamera& camera)
{
    SetTarget(BuildSchoolVolume(camera));
}

bool School::Update(const SceneCamera&)
{
    return false;
}
