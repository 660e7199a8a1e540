#pragma once
// A named volume of the scene that fish live in: its matrix (the box it spans), its member fish,
// the home spots it gives its members and its timed events. The world's "OceanBox" is the default
// parent of every fish.
//
// Objects whose names carry the same two-character prefix before "_" (A_left, A_right) share one
// member set; any other name gets a set of its own.

#include "aquarium/HomeSpotRegistry.h"
#include "aquarium/SceneGroup.h"
#include "aquarium/TimedEventList.h"
#include "engine/math/Matrix4.h"
#include "engine/math/StrongHandle.h"

#include <memory>
#include <string>

class Fish;
class NeighbourIndex;

class SceneObject {
public:
    // No matrix yet; the member set shared by the name's prefix when its second character is "_",
    // else a private one.
    explicit SceneObject(const std::string& name);
    virtual ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // Stores the matrix (the first call makes room for it) and returns the stored one.
    const Matrix4* SetMatrix(const Matrix4& matrix);
    // The matrix, or null before the first SetMatrix.
    const Matrix4* GetMatrix() const { return m_matrix.get(); }

    // Adds the fish to the members (once however often it is added) and, when it lives, gives it
    // a home spot if one is to be had.
    void AddChild(const StrongHandle<Fish>& fish);
    // Removes the fish from the members and, when it lives, takes its home spot back.
    void RemoveChild(const StrongHandle<Fish>& fish);
    // Empties the events, the home spots and the members.
    void Clear();

    const std::string& GetName() const { return m_name; }
    const SceneGroup& Group() const { return *m_group; }
    HomeSpotRegistry& HomeSpots() { return *m_homeSpots; }
    TimedEventList& Events() { return *m_events; }
    // The members by place, for the fish's neighbour searches.
    NeighbourIndex& Neighbours() { return *m_neighbours; }

private:
    std::unique_ptr<Matrix4> m_matrix;
    std::shared_ptr<SceneGroup> m_group;
    std::string m_name;
    std::unique_ptr<HomeSpotRegistry> m_homeSpots;
    std::unique_ptr<TimedEventList> m_events;
    std::unique_ptr<NeighbourIndex> m_neighbours;
};
