#pragma once
// Face adjacency and point representatives: which corners of a mesh count as one point, and
// which face lies across each edge.

#include "platform/d3dx9/mesh/Mesh.h"

#include <cstdint>
#include <vector>

namespace platform::d3dx9 {

constexpr DWORD kNoFace = 0xFFFFFFFF;

// For each vertex the lowest vertex whose position lies within epsilon on every axis.
std::vector<DWORD> PointRepsByPosition(const MeshContents& contents, float epsilon);
// Three entries per face (edges 0-1, 1-2, 2-0): the face sharing that edge between the same two
// points in the other direction, or kNoFace.
std::vector<DWORD> AdjacencyFromPointReps(
    const std::vector<uint32_t>& indices, const std::vector<DWORD>& reps);
// For each vertex the lowest vertex joined to it through the adjacency; false for an adjacency
// that names faces or edges that do not exist.
bool PointRepsFromAdjacency(const std::vector<uint32_t>& indices, DWORD vertexCount, const DWORD* adjacency,
    std::vector<DWORD>* reps);

} // namespace platform::d3dx9
