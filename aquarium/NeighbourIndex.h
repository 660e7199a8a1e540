#pragma once
// The members of a scene group sorted into a grid of cells by position, so that a fish looking for
// its neighbours visits the cells around it instead of every fish of the tank. It is rebuilt once
// per frame, on the first question of the frame (and again whenever the members change);
// fish that move during the frame are still found, since a question reaches half a cell further
// than asked. The answers come in the order the fish were made, so that forces summed over them
// come out the same on every run.

#include "aquarium/SceneObject.h"
#include "engine/math/Vector3.h"
#include "engine/math/WeakHandle.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Fish;
class FishAgent;

class NeighbourIndex {
public:
    // Rebuilt from group when the scene time or the number of members changed since the last build,
    // or the index was told that the members changed.
    void Refresh(const SceneGroup& group);
    // The members changed: the next Refresh rebuilds.
    void Invalidate() { m_built = false; }
    // out = the members still alive whose position at the build lies within radius of point,
    // widened by the slack; in the order the fish were made.
    void Query(const Vector3& point, float radius, std::vector<FishAgent*>& out) const;
    // The same, of the members that school with a fish of the species key: those of the species,
    // and those that school with any species when mixed is set.
    void QuerySchool(
        const Vector3& point, float radius, int species, bool mixed, std::vector<FishAgent*>& out) const;

    // The longest member's length at the build.
    float MaxLength() const { return m_maxLength; }
    float CellSize() const { return m_cell; }
    // How far a question reaches beyond its radius.
    float Slack() const { return 0.5f * m_cell; }
    std::size_t Size() const { return m_entries.size(); }

private:
    struct Entry {
        FishAgent* agent;
        WeakHandle<Fish> fish;
        int serial;
        Vector3 position;
        int species;
        bool mixed;
    };

    // The cell column, row or layer of a coordinate along one axis, clamped to the grid.
    int CellOf(float value, float origin, int count) const;
    // The members near point that take (Entry) accepts, into out in creation order.
    template <class Take>
    void Collect(const Vector3& point, float radius, Take take, std::vector<FishAgent*>& out) const;

    std::vector<Entry> m_entries;
    // Cell c holds m_cellEntries[m_cellStart[c] .. m_cellStart[c + 1]).
    std::vector<uint32_t> m_cellStart;
    std::vector<uint32_t> m_cellEntries;
    Vector3 m_origin {0, 0, 0};
    float m_cell = 1;
    int m_columns = 0, m_rows = 0, m_layers = 0;
    float m_maxLength = 0;
    double m_time = 0;
    std::size_t m_groupSize = 0;
    bool m_built = false;
    // One bit per entry: the members found by the current question.
    mutable std::vector<uint64_t> m_found;
};
