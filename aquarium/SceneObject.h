#pragma once
// A named volume of the scene that fish live in: its matrix (the box it spans), its member fish
// and its timed events. The world's "OceanBox" is the default parent of every fish.
//
// Placeholder: holds the matrix, a private member set and an event list that stays empty. Member
// sets shared by name prefix, the home spots given to members and the events themselves come with
// the full scene object, which replaces this file.

#include "engine/math/Matrix4.h"
#include "engine/math/StrongHandle.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

class Fish;

// Fish handles ordered by the fish they hold.
struct FishHandleLess {
    bool operator()(const StrongHandle<Fish>& a, const StrongHandle<Fish>& b) const
    {
        return std::less<Fish*>()(a.Get(), b.Get());
    }
};

// The members of a scene object.
using SceneGroup = std::set<StrongHandle<Fish>, FishHandleLess>;

// Events placed in the scene object's volume, moved and retired each world step.
class TimedEventList {
public:
    virtual ~TimedEventList() = default;
    // Moves the events and retires those finished or below threshold. Always 0.
    int Tick(float threshold);
    void Clear();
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

    // Adds the fish to the members; a fish already there is not added twice.
    void AddChild(const StrongHandle<Fish>& fish);
    // Removes the fish from the members.
    void RemoveChild(const StrongHandle<Fish>& fish);
    // Empties the events and the members.
    void Clear();

    const std::string& GetName() const { return m_name; }
    const SceneGroup& Group() const { return *m_group; }
    TimedEventList& Events() { return m_events; }

private:
    std::unique_ptr<Matrix4> m_matrix;
    std::shared_ptr<SceneGroup> m_group;
    std::string m_name;
    TimedEventList m_events;
};
