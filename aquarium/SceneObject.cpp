/*
 * Builds each object's member set from its name, then keeps the members, home spots and neighbour
 * index in step as fish come and go.
 */
#include "aquarium/SceneObject.h"

#include "aquarium/Fish.h"
#include "aquarium/NeighbourIndex.h"

namespace {

std::shared_ptr<SceneGroup> GroupFor(const std::string& name)
{
    // For "A_left" the key is "A_", so "A_left" and "A_right" share a set.
    if (name.size() >= 2 && name[1] == '_')
        return SceneGroupRegistry::Get(name.substr(0, 2));
    return std::make_shared<SceneGroup>();
}

} // namespace

SceneObject::SceneObject(const std::string& name)
    : m_group(GroupFor(name)), m_name(name), m_homeSpots(std::make_unique<HomeSpotRegistry>()),
      m_events(std::make_unique<TimedEventList>()), m_neighbours(std::make_unique<NeighbourIndex>())
{
}

SceneObject::~SceneObject()
{
    m_matrix.reset();
    m_homeSpots.reset();
    m_events.reset();
    // A shared member set goes with the last object of its prefix.
    m_group.reset();
}

const Matrix4* SceneObject::SetMatrix(const Matrix4& matrix)
{
    // Reusing the storage keeps any pointer returned earlier valid.
    if (m_matrix)
        *m_matrix = matrix;
    else
        m_matrix = std::make_unique<Matrix4>(matrix);
    return m_matrix.get();
}

void SceneObject::AddChild(const StrongHandle<Fish>& fish)
{
    m_group->insert(fish);
    // The neighbour index is invalidated on every call, even when the insert added nothing.
    m_neighbours->Invalidate();
    if (fish)
        m_homeSpots->Assign(fish->Agent());
}

void SceneObject::RemoveChild(const StrongHandle<Fish>& fish)
{
    m_group->erase(fish);
    m_neighbours->Invalidate();
    // An empty handle still goes through erase, but no home spot is released for it.
    if (fish)
        m_homeSpots->Release(fish->Agent());
}

void SceneObject::Clear()
{
    m_events->Clear();
    m_homeSpots->Clear();
    m_group->clear();
    m_neighbours->Invalidate();
}
