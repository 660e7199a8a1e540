/*
 * Works out which corners of a mesh count as the same point and which face lies across each edge.
 * Point representatives come from a union-find forest whose root is always the lowest vertex of
 * its set: either by merging vertices whose positions are close, or by merging the corners that an
 * existing adjacency says are shared. AdjacencyFromPointReps then pairs each edge with an
 * opposite-direction edge between the same two representatives. The mesh's GenerateAdjacency,
 * ConvertAdjacencyToPointReps and OptimizeInplace, the normal computation and the skinning
 * conversion all use these functions on copies of mesh contents.
 */
#include "platform/d3dx9/mesh/MeshAdjacency.h"

#include "platform/d3dx9/mesh/VertexElements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

namespace platform::d3dx9 {
namespace {

// Returns the root of v's set. Each step points a vertex at its grandparent (path halving), which
// keeps later lookups short.
DWORD Find(std::vector<DWORD>& parent, DWORD v)
{
    while (parent[v] != v) {
        parent[v] = parent[parent[v]];
        v = parent[v];
    }
    return v;
}

// Merging two vertices already in one set changes nothing, because both roots are equal.
void Join(std::vector<DWORD>& parent, DWORD a, DWORD b)
{
    a = Find(parent, a);
    b = Find(parent, b);
    // The lower index stays the root, so every set's root is its lowest vertex.
    if (a < b)
        parent[b] = a;
    else if (b < a)
        parent[a] = b;
}

// Flattens the forest: every vertex gets its root, which Join keeps as the lowest vertex of its
// set.
std::vector<DWORD> Roots(std::vector<DWORD>& parent)
{
    std::vector<DWORD> reps(parent.size());
    for (DWORD v = 0; v < parent.size(); ++v)
        reps[v] = Find(parent, v);
    return reps;
}

} // namespace

// With no position element, each vertex is its own representative.
std::vector<DWORD> PointRepsByPosition(const MeshContents& contents, float epsilon)
{
    const DWORD count = contents.VertexCount();
    std::vector<DWORD> parent(count);
    std::iota(parent.begin(), parent.end(), 0);
    const D3DVERTEXELEMENT9* position = FindElement(contents.declaration, D3DDECLUSAGE_POSITION, 0);
    if (!position)
        return parent;
    std::vector<std::array<float, 3>> points(count);
    for (DWORD v = 0; v < count; ++v) {
        float value[4];
        ReadElement(contents.vertices.data() + static_cast<size_t>(v) * contents.stride + position->Offset,
            position->Type, value);
        points[v] = {value[0], value[1], value[2]};
    }
    std::vector<DWORD> order(count);
    std::iota(order.begin(), order.end(), 0);
    // Sorting by x lets the inner loop stop at the first point more than epsilon away on x. For
    // example, with epsilon 0.1 and sorted x values 0, 0.05, 0.3, the scan from 0 checks 0.05 and
    // stops at 0.3.
    std::stable_sort(
        order.begin(), order.end(), [&](DWORD a, DWORD b) { return points[a][0] < points[b][0]; });
    // A negative epsilon is treated as zero, so only equal coordinates merge.
    epsilon = std::max(epsilon, 0.0f);
    for (size_t i = 0; i < order.size(); ++i) {
        const auto& p = points[order[i]];
        for (size_t j = i + 1; j < order.size(); ++j) {
            const auto& q = points[order[j]];
            // Written as a negated <= so that a NaN difference also ends the scan.
            if (!(q[0] - p[0] <= epsilon))
                break;
            if (std::fabs(q[1] - p[1]) <= epsilon && std::fabs(q[2] - p[2]) <= epsilon)
                Join(parent, order[i], order[j]);
        }
    }
    return Roots(parent);
}

std::vector<DWORD> AdjacencyFromPointReps(
    const std::vector<uint32_t>& indices, const std::vector<DWORD>& reps)
{
    const size_t faces = indices.size() / 3;
    // Face f's entry for edge e is at f*3+e, where edge 0 runs corner 0 to 1, edge 1 runs corner 1
    // to 2, and edge 2 runs corner 2 to 0. Unmatched edges keep kNoFace.
    std::vector<DWORD> adjacency(faces * 3, kNoFace);
    // Open half edges: (from, to) point -> face * 3 + edge.
    std::multimap<std::pair<DWORD, DWORD>, size_t> open;
    for (size_t face = 0; face < faces; ++face) {
        for (size_t edge = 0; edge < 3; ++edge) {
            const uint32_t a = indices[face * 3 + edge];
            const uint32_t b = indices[face * 3 + (edge + 1) % 3];
            // An index past the end of reps is used as its own representative.
            const DWORD from = a < reps.size() ? reps[a] : a;
            const DWORD to = b < reps.size() ? reps[b] : b;
            if (from == to)
                continue; // a degenerate edge joins nothing
            // Only an edge running the other way matches, so neighbours must have the same
            // winding. For example, face 0 = (0,1,2) leaves 1→2 open, and face 1 = (2,1,3) finds
            // it with its 2→1 edge. A matched edge is erased, so a third face on the same edge is
            // left open.
            const auto match = open.find({to, from});
            if (match != open.end()) {
                const size_t other = match->second;
                adjacency[face * 3 + edge] = static_cast<DWORD>(other / 3);
                adjacency[other] = static_cast<DWORD>(face);
                open.erase(match);
            } else {
                open.insert({{from, to}, face * 3 + edge});
            }
        }
    }
    return adjacency;
}

bool PointRepsFromAdjacency(
    const std::vector<uint32_t>& indices, DWORD vertexCount, const DWORD* adjacency, std::vector<DWORD>* reps)
{
    std::vector<DWORD> parent(vertexCount);
    std::iota(parent.begin(), parent.end(), 0);
    const size_t faces = indices.size() / 3;
    for (size_t face = 0; face < faces; ++face) {
        for (size_t edge = 0; edge < 3; ++edge) {
            const DWORD other = adjacency[face * 3 + edge];
            if (other == kNoFace)
                continue;
            if (other >= faces)
                return false;
            // The other face's edge that leads back here joins the corners crosswise.
            for (size_t back = 0; back < 3; ++back) {
                if (adjacency[other * 3 + back] != face)
                    continue;
                const uint32_t a = indices[face * 3 + edge];
                const uint32_t b = indices[face * 3 + (edge + 1) % 3];
                const uint32_t c = indices[other * 3 + back];
                const uint32_t d = indices[other * 3 + (back + 1) % 3];
                if (a >= vertexCount || b >= vertexCount || c >= vertexCount || d >= vertexCount)
                    return false;
                // The two edges run opposite ways. So this edge's start a is the other edge's end
                // d, and its end b is the other edge's start c.
                Join(parent, a, d);
                Join(parent, b, c);
                break;
            }
        }
    }
    *reps = Roots(parent);
    return true;
}

} // namespace platform::d3dx9
