#include "aquarium/SceneObject.h"

#include "aquarium/Fish.h"
#include "aquarium/NeighbourIndex.h"
#include "aquarium/NoiseValue.h"

int TimedEventList::Tick(float threshold)
{
    for (auto it = m_events.begin(); it != m_events.end();) {
        TimedEvent& event = **it;
        const Vector3 drift = NoiseVector(event.noiseIndex, 1.0f) * event.amplitude;
        event.position[0] += drift.x;
        event.position[1] += drift.y;
        event.position[2] += drift.z;
        if (event.finished || event.position[1] < threshold)
            it = m_events.erase(it);
        else
            ++it;
    }
    return 0;
}

void TimedEventList::Clear()
{
    m_events.clear();
}

SceneObject::SceneObject(const std::string& name)
    : m_group(std::make_shared<SceneGroup>()), m_name(name), m_neighbours(std::make_unique<NeighbourIndex>())
{
}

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
    m_neighbours->Invalidate();
    if (fish)
        m_homeSpots.Assign(fish->Agent());
}

void SceneObject::RemoveChild(const StrongHandle<Fish>& fish)
{
    m_group->erase(fish);
    m_neighbours->Invalidate();
    if (fish)
        m_homeSpots.Release(fish->Agent());
}

void SceneObject::Clear()
{
    m_events.Clear();
    m_homeSpots.Clear();
    m_group->clear();
    m_neighbours->Invalidate();
}
