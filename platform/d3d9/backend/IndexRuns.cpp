/*
 * Plans the draw of an indexed triangle list as runs. It reads each triangle's corners,
 * stable-sorts the triangles by their lowest corner, slices them into runs of up to 1365
 * triangles, and rewrites each run's indices as 16-bit offsets from the run's lowest vertex.
 */
#include "platform/d3d9/backend/IndexRuns.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace platform::d3d9 {

namespace {

// memcpy reads the index whatever the alignment of data.
unsigned IndexAt(const uint8_t* data, unsigned indexSize, size_t i)
{
    if (indexSize == 2) {
        uint16_t value;
        std::memcpy(&value, data + i * 2, sizeof value);
        return value;
    }
    uint32_t value;
    std::memcpy(&value, data + i * 4, sizeof value);
    return value;
}

} // namespace

bool PlanIndexRuns(const uint8_t* data, unsigned indexSize, unsigned count, IndexRunPlan* plan)
{
    plan->indices.clear();
    plan->runs.clear();
    // Only whole triangles are accepted, so bad input fails before any index is read.
    if (count == 0 || count % 3 != 0 || (indexSize != 2 && indexSize != 4))
        return false;
    const unsigned triangles = count / 3;
    std::vector<unsigned> corners(count);
    std::vector<unsigned> lowest(triangles);
    for (unsigned t = 0; t < triangles; ++t) {
        for (unsigned c = 0; c < 3; ++c)
            corners[t * 3 + c] = IndexAt(data, indexSize, t * 3 + c);
        lowest[t] = std::min({corners[t * 3], corners[t * 3 + 1], corners[t * 3 + 2]});
    }
    // Stable, so that triangles on one lowest vertex keep their order.
    std::vector<unsigned> order(triangles);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(
        order.begin(), order.end(), [&lowest](unsigned a, unsigned b) { return lowest[a] < lowest[b]; });

    // 4095 / 3 gives 1365 triangles, or 4095 indices, per run; only the last run may be shorter.
    const unsigned perRun = kMaxRunIndices / 3;
    plan->indices.reserve(count);
    for (unsigned start = 0; start < triangles; start += perRun) {
        const unsigned n = std::min(perRun, triangles - start);
        IndexRun run;
        run.first = plan->indices.size();
        run.count = n * 3;
        run.lowest = lowest[order[start]];
        for (unsigned k = 0; k < n; ++k) {
            const unsigned t = order[start + k];
            // highest starts at 0 and ends as the largest corner in the run. A full run with
            // lowest 1000 and highest 4000 spans 3000, which is under 4095, and keeps indices 0 to
            // 3000; a highest of 5200 would fail.
            run.highest = std::max({run.highest, corners[t * 3], corners[t * 3 + 1], corners[t * 3 + 2]});
        }
        // Also keeps every rebased index within 16 bits.
        if (run.highest - run.lowest >= run.count) {
            // A failing run also discards the runs already planned, so the caller never gets a
            // partial plan.
            plan->indices.clear();
            plan->runs.clear();
            return false;
        }
        for (unsigned k = 0; k < n; ++k) {
            const unsigned t = order[start + k];
            for (unsigned c = 0; c < 3; ++c)
                plan->indices.push_back(static_cast<uint16_t>(corners[t * 3 + c] - run.lowest));
        }
        plan->runs.push_back(run);
    }
    return true;
}

} // namespace platform::d3d9
