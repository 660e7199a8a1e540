#include "aquarium/SceneObject.h"

#include "aquarium/Fish.h"

int TimedEventList::Tick(float)
{
    return 0;
}

void TimedEventList::Clear() { }

SceneObject::SceneObject(const std::string& name) : m_group(std::make_shared<SceneGroup>()), m_name(name) { }

SceneObject::~SceneObject() = default;

const Matrix4* SceneObject::SetMatrix(const Matrix4& matrix)
{
    if (m_matrix)
        *m_matrix = matrix;
    else
        m_matrix = std::make_unique<Matrix4>(matrix);
    return m_matrix.get();
}

void SceneObject::AddChild(const StrongHandle<Fish>& fish)
{
    m_group->insert(fish);
}

void SceneObject::RemoveChild(const StrongHandle<Fish>& fish)
{
    m_group->erase(fish);
}

void SceneObject::Clear()
{
    m_events.Clear();
    m_group->clear();
}
