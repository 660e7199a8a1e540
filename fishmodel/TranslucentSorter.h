#pragma once
// The draw order of a mesh node's subsets for alpha blending: the opaque subsets first in mesh
// order, then the translucent ones (diffuse alpha below 1), farthest from the eye first. The
// order lives in the mesh's subset records, so it holds for every fish sharing the mesh.

#include "engine/math/Matrix4.h"
#include "engine/math/StrongHandle.h"
#include "engine/math/Vector3.h"
#include "fishmodel/MeshNode.h"

#include <vector>

class TranslucentSorter {
public:
    // Writes the opaque subsets (and a single translucent one) into the draw order and computes
    // every subset centre.
    explicit TranslucentSorter(MeshNode& node);

    // With two or more translucent subsets: orders them by the distance of their centres under
    // objectToEye (row vectors, with translation), farthest first, equal distances keeping their
    // order, into the draw order's last places.
    void SortBackToFront(const Matrix4& objectToEye);

    const std::vector<uint32_t>& Translucent() const { return m_translucent; }

private:
    StrongHandle<MeshWrapper> m_mesh;
    std::vector<uint32_t> m_translucent;
};
