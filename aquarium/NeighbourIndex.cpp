/*
 * Buckets a scene group's fish into a uniform grid for radius queries. Refresh rebuilds the grid
 * at most once per scene-clock time unless the group's size changes, and stores each fish's
 * position at that moment. Collect scans only the cells that overlap the query box and returns
 * matching agents in serial order, skipping fish that no longer exist. Query and QuerySchool
 * differ only in the filter they give Collect.
 */
#include "aquarium/NeighbourIndex.h"

#include "aquarium/Fish.h"
#include "aquarium/FishAgent.h"
#include "engine/io/SceneClock.h"
#include "fishmodel/Finite.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// At most this many cells per member (and a few more for small groups): sparse fish spread over the
// whole tank get larger cells rather than a grid of empty ones.
constexpr std::size_t kCellsPerMember = 4;
constexpr std::size_t kSpareCells = 64;

} // namespace

void NeighbourIndex::Refresh(const SceneGroup& group)
{
    const double now = SceneClock::Instance().GetTime();
    // Every caller within the same clock time and group size shares one build.
    if (m_built && now == m_time && group.size() == m_groupSize)
        return;
    m_built = true;
    m_time = now;
    m_groupSize = group.size();

    m_entries.clear();
    m_maxLength = 0;
    Vector3 low(FLT_MAX, FLT_MAX, FLT_MAX), high(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const StrongHandle<Fish>& fish : group) {
        if (!fish)
            continue;
        const Vector3 position = fish->GetMatrix().Row(3);
        // A fish lost to a broken position is nobody's neighbour.
        if (!IsFinite(position))
            continue;
        FishAgent& agent = fish->Agent();
        m_entries.push_back({&agent, WeakHandle<Fish>(fish), agent.Serial(), position, agent.SpeciesKey(),
            agent.Block().bMixedSchooling != 0});
        if (agent.Length() > m_maxLength)
            m_maxLength = agent.Length();
        low = Vector3(std::min(low.x, position.x), std::min(low.y, position.y), std::min(low.z, position.z));
        high = Vector3(
            std::max(high.x, position.x), std::max(high.y, position.y), std::max(high.z, position.z));
    }
    // Sorting by serial makes each entry's index follow serial order, which Collect's bitmask
    // relies on to return sorted results.
    std::sort(m_entries.begin(), m_entries.end(),
        [](const Entry& a, const Entry& b) { return a.serial < b.serial; });

    // Cells as wide as the reach of the neighbour force, or wider when that would make too many.
    m_cell = std::max(2.2f * m_maxLength, 1.0f);
    m_origin = low;
    const Vector3 extent = m_entries.empty() ? Vector3(0, 0, 0) : high - low;
    const std::size_t most = kCellsPerMember * m_entries.size() + kSpareCells;
    // Grows the cell by half until the grid fits. For 10 fish with a longest length of 2, cells
    // start at 4.4 with room for 104; a 100 × 20 × 50 extent then needs 1380 cells, then 512, then
    // 198, and at cells of 14.85 only 56.
    for (;;) {
        m_columns = static_cast<int>(extent.x / m_cell) + 1;
        m_rows = static_cast<int>(extent.y / m_cell) + 1;
        m_layers = static_cast<int>(extent.z / m_cell) + 1;
        if (static_cast<std::size_t>(m_columns) * m_rows * m_layers <= most)
            break;
        m_cell *= 1.5f;
    }

    // Counting sort by cell: each cell keeps its members in creation order.
    const std::size_t cells = static_cast<std::size_t>(m_columns) * m_rows * m_layers;
    m_cellStart.assign(cells + 1, 0);
    std::vector<uint32_t> cellOf(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Vector3& p = m_entries[i].position;
        const int x = CellOf(p.x, m_origin.x, m_columns), y = CellOf(p.y, m_origin.y, m_rows),
                  z = CellOf(p.z, m_origin.z, m_layers);
        cellOf[i] = static_cast<uint32_t>((static_cast<std::size_t>(z) * m_rows + y) * m_columns + x);
        ++m_cellStart[cellOf[i] + 1];
    }
    for (std::size_t c = 0; c < cells; ++c)
        m_cellStart[c + 1] += m_cellStart[c];
    m_cellEntries.resize(m_entries.size());
    // next holds each cell's fill position. Entries go in by index, so each cell lists them in
    // serial order.
    std::vector<uint32_t> next(m_cellStart.begin(), m_cellStart.end() - 1);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_cellEntries[next[cellOf[i]]++] = static_cast<uint32_t>(i);
}

int NeighbourIndex::CellOf(float value, float origin, int count) const
{
    const float cell = std::floor((value - origin) / m_cell);
    // Negative or NaN offsets fall into cell 0 and those past the far edge into the last cell.
    // With origin 0 and cells of 4.4, the value 10 falls in cell 2.
    if (!(cell > 0))
        return 0;
    return cell >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(cell);
}

void NeighbourIndex::Query(const Vector3& point, float radius, std::vector<FishAgent*>& out) const
{
    Collect(
        point, radius, [](const Entry&) { return true; }, out);
}

void NeighbourIndex::QuerySchool(
    const Vector3& point, float radius, int species, bool mixed, std::vector<FishAgent*>& out) const
{
    Collect(
        point, radius,
        [species, mixed](const Entry& e) { return e.species == species || (mixed && e.mixed); }, out);
}

template <class Take>
void NeighbourIndex::Collect(
    const Vector3& point, float radius, Take take, std::vector<FishAgent*>& out) const
{
    out.clear();
    // out is cleared first, so an empty index, a non-finite point, or a negative or NaN radius
    // returns nothing.
    if (m_entries.empty() || !IsFinite(point) || !(radius >= 0))
        return;
    const float reach = radius + Slack();
    const Vector3 low = point - Vector3(reach, reach, reach), high = point + Vector3(reach, reach, reach);
    const Vector3 gridHigh = m_origin
        + Vector3(static_cast<float>(m_columns), static_cast<float>(m_rows), static_cast<float>(m_layers))
            * m_cell;
    if (high.x < m_origin.x || high.y < m_origin.y || high.z < m_origin.z || low.x > gridHigh.x
        || low.y > gridHigh.y || low.z > gridHigh.z)
        return;
    const int x0 = CellOf(low.x, m_origin.x, m_columns), x1 = CellOf(high.x, m_origin.x, m_columns);
    const int y0 = CellOf(low.y, m_origin.y, m_rows), y1 = CellOf(high.y, m_origin.y, m_rows);
    const int z0 = CellOf(low.z, m_origin.z, m_layers), z1 = CellOf(high.z, m_origin.z, m_layers);

    // Marked by entry number, which is creation order: reading the marks in order sorts the answer.
    m_found.assign((m_entries.size() + 63) / 64, 0);
    const float reachSquared = reach * reach;
    for (int z = z0; z <= z1; ++z) {
        for (int y = y0; y <= y1; ++y) {
            const std::size_t row = (static_cast<std::size_t>(z) * m_rows + y) * m_columns;
            // Because x varies fastest in the cell index, cells x0 to x1 of one row form one
            // contiguous range of m_cellEntries.
            const uint32_t begin = m_cellStart[row + x0], end = m_cellStart[row + x1 + 1];
            for (uint32_t k = begin; k < end; ++k) {
                const uint32_t i = m_cellEntries[k];
                const Entry& entry = m_entries[i];
                // Distance is tested against the positions stored at the last Refresh, not the
                // fish's current ones.
                if (Vector3(entry.position - point).LengthSquared() <= reachSquared && take(entry))
                    m_found[i >> 6] |= uint64_t(1) << (i & 63);
            }
        }
    }
    for (std::size_t word = 0; word < m_found.size(); ++word) {
        // bits &= bits - 1 clears the lowest set bit, and the trailing-zero count gives its index,
        // so entries come out in ascending order.
        for (uint64_t bits = m_found[word]; bits != 0; bits &= bits - 1) {
            const std::size_t i = word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
            // A fish destroyed since the rebuild has an invalid weak handle and is left out.
            if (m_entries[i].fish.IsValid())
                out.push_back(m_entries[i].agent);
        }
    }
}
