#pragma once
// A named volume of the scene that fish live in: its matrix (the box it spans), its member fish,
// the home spots it gives them and its timed events. The world's "OceanBox" is the default parent
// of every fish.
//
// Placeholder: holds the matrix, a private member set, the home spots and the event list (which
// nothing fills yet). Member sets shared by name prefix come with the full scene object, which
// replaces this file.

#include "aquarium/HomeSpotRegistry.h"
#include "engine/math/Matrix4.h"
#include "engine/math/StrongHandle.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>

class Fish;
class NeighbourIndex;

// Fish handles ordered by the fish they hold.
struct FishHandleLess {
    bool operator()(const StrongHandle<Fish>& a, const StrongHandle<Fish>& b) const
    {
        return std::less<Fish*>()(a.Get(), b.Get());
    }
};

// The members of a scene object.
using SceneGroup = std::set<StrongHandle<Fish>, FishHandleLess>;

// A place in the scene object's volume that drifts with the noise; fish treat it as food.
struct TimedEvent {
    float position[3] = {};
    // Set once the event has been eaten; the next tick retires it.
    bool finished = false;
    float amplitude = 0;
    int32_t noiseIndex = 0;
    // The behaviour items swimming to it.
    std::set<const void*> eaters;
};

// Events placed in the scene object's volume, moved and retired each world step.
class TimedEventList {
public:
    virtual ~TimedEventList() = default;
    // Moves the events by their noise and retires those finished or below threshold. Always 0.
    int Tick(float threshold);
    void Clear();

    std::list<std::shared_ptr<TimedEvent>>& Events() { return m_events; }
    const std::list<std::shared_ptr<TimedEvent>>& Events() const { return m_events; }

private:
    std::list<std::shared_ptr<TimedEvent>> m_events;
};

class SceneObject {
public:
    explicit SceneObject(const std::string& name);
    virtual ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // Stores the matrix (the first call makes room for it) and returns the stored one.
    const Matrix4* SetMatrix(const Matrix4& matrix);
    // The matrix, or null before the first SetMatrix.
    const Matrix4* GetMatrix() const { return m_matrix.get(); }

    // Adds the fish to the members (a fish already there is not added twice) and offers it a home
    // spot.
    void AddChild(const StrongHandle<Fish>& fish);
    // Removes the fish from the members; a home spot it held is given back.
    void RemoveChild(const StrongHandle<Fish>& fish);
    // Empties the events, the home spots and the members.
    void Clear();

    const std::string& GetName() const { return m_name; }
    const SceneGroup& Group() const { return *m_group; }
    TimedEventList& Events() { return m_events; }
    HomeSpotRegistry& HomeSpots() { return m_homeSpots; }
    // The members by place, for the fish's neighbour searches.
    NeighbourIndex& Neighbours() { return *m_neighbours; }

private:
    std::unique_ptr<Matrix4> m_matrix;
    std::shared_ptr<SceneGroup> m_group;
    std::string m_name;
    HomeSpotRegistry m_homeSpots;
    TimedEventList m_events;
    std::unique_ptr<NeighbourIndex> m_neighbours;
};
