/*
 * Holds the shared base of the part animators. Create maps a type number to a deformer. Match
 * fills the shared vertex list with rest positions found in the body mesh. Write rewrites those
 * vertices in the vertex buffer through a move callback; Restore calls it with a callback that
 * leaves each position as it is. Until Match has filled m_vertices, Write has nothing to move but
 * still returns true.
 */
#include "fishmodel/PartAnimator.h"

#include "engine/render/FaceSorter.h"
#include "engine/render/MeshWrapper.h"
#include "fishmodel/HingeDeformer.h"
#include "fishmodel/MeshNode.h"
#include "fishmodel/MorphDeformer.h"
#include "fishmodel/VertexPositions.h"
#include "fishmodel/WaveDeformer.h"
#include "fishmodel/WobbleDeformer.h"

#include <cmath>

PartAnimator* PartAnimator::Create(int type)
{
    switch (type) {
    case 1:
        return new WaveDeformer;
    case 2:
        return new HingeDeformer;
    case 3:
        return new MorphDeformer;
    case 4:
        return new WobbleDeformer;
    default:
        return nullptr;
    }
}

bool PartAnimator::Match(const std::vector<Vector3>& positions, MeshNode& mesh, const FaceSorter& sorter,
    float tolerance, std::vector<uint32_t>* places)
{
    // The list is cleared first, so a failed read leaves no vertices rather than stale ones.
    // Because clones share m_vertices, this also empties theirs.
    m_vertices->clear();
    if (places)
        places->clear();
    VertexPositions vertices(mesh.Mesh() ? mesh.Mesh()->Mesh() : nullptr, D3DLOCK_READONLY);
    if (!vertices.IsOpen())
        return false;
    const std::vector<uint16_t>& candidates = sorter.Vertices();
    for (size_t k = 0; k < positions.size(); ++k) {
        const Vector3& p = positions[k];
        // Every candidate is tested against every position. One position may therefore match
        // several vertices, and one vertex may be recorded once for each position within tolerance
        // of it.
        for (uint16_t index : candidates) {
            // Indices at or past the buffer's vertex count are skipped, not read.
            if (index >= vertices.Count())
                continue;
            const Vector3 v = vertices.Get(index);
            if (std::fabs(v.x - p.x) < tolerance && std::fabs(v.y - p.y) < tolerance
                && std::fabs(v.z - p.z) < tolerance) {
                // The stored rest position is the tagged position p, not the mesh vertex v, so it
                // may differ from the mesh by up to tolerance in each axis.
                m_vertices->push_back({index, p.x, p.y, p.z});
                if (places)
                    places->push_back(static_cast<uint32_t>(k));
            }
        }
    }
    return true;
}

bool PartAnimator::Restore(MeshNode& mesh)
{
    return Write(mesh, [](Vector3&) {});
}

bool PartAnimator::Write(MeshNode& mesh, const std::function<void(Vector3&)>& move)
{
    VertexPositions vertices(mesh.Mesh() ? mesh.Mesh()->Mesh() : nullptr, 0);
    if (!vertices.IsOpen())
        return false;
    for (const PartVertex& vertex : *m_vertices) {
        if (vertex.index >= vertices.Count())
            continue;
        // Each write starts from the rest position, so a pose never builds on the previous frame's
        // pose.
        Vector3 p(vertex.x, vertex.y, vertex.z);
        move(p);
        vertices.Set(vertex.index, p);
    }
    return true;
}
