#pragma once
// An indexed triangle list cut into runs that a software rasterizer shades once per vertex.
//
// Mesa's llvmpipe runs the vertex stage once per vertex of a draw only when the draw's indices are
// 16 bits wide, start at 0, number at most 4096 and span no more vertices than there are indices;
// any other draw is shaded in pieces of 1024 indices through a small cache keyed by the index, and
// the vertices of a fish were shaded 1.56 times each. A plan sorts the triangles by their lowest
// vertex, so that a run spans few vertices, cuts them into runs of at most kMaxRunIndices indices
// and rebases each run on its lowest vertex. The sort changes the order the triangles are drawn in:
// the backend draws a plan only where that order cannot show.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::d3d9 {

constexpr unsigned kMaxRunIndices = 4095;

struct IndexRun {
    size_t first = 0; // where the run's indices start in IndexRunPlan::indices
    unsigned count = 0;
    unsigned lowest = 0; // the vertex the run's index 0 stands for
    unsigned highest = 0;
};

struct IndexRunPlan {
    std::vector<uint16_t> indices;
    std::vector<IndexRun> runs;
};

// Plans count indices of indexSize (2 or 4) bytes at data as a triangle list. False, the plan left
// empty, for a count that is no whole number of triangles or when a run would span more vertices
// than it holds indices (the rasterizer would take it apart again).
bool PlanIndexRuns(const uint8_t* data, unsigned indexSize, unsigned count, IndexRunPlan* plan);

} // namespace platform::d3d9
