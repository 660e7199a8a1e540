/*
 * Splits a mesh node's subsets into opaque and translucent by diffuse alpha and writes the opaque
 * ones to the front of the mesh's shared draw order. Each sort then rewrites the tail with the
 * translucent ones by falling eye distance.
 */
#include "fishmodel/TranslucentSorter.h"

#include <algorithm>

TranslucentSorter::TranslucentSorter(MeshNode& node) : m_mesh(node.Mesh())
{
    if (!m_mesh)
        return;
    std::vector<SubsetRecord>& subsets = m_mesh->Subsets();
    size_t slot = 0;
    for (size_t s = 0; s < subsets.size(); ++s) {
        // A subset whose attribute names no material record counts as opaque.
        const MaterialRecord* record = node.RecordOfSubset(s);
        if (record && record->material.Diffuse.a < 1.0f)
            m_translucent.push_back(static_cast<uint32_t>(s));
        else
            subsets[slot++].index = static_cast<uint32_t>(s);
    }
    // A lone translucent subset needs no sorting, so it takes its place here once; SortBackToFront
    // leaves it alone.
    if (m_translucent.size() == 1)
        subsets[slot].index = m_translucent.front();
    for (size_t s = 0; s < subsets.size(); ++s)
        m_mesh->GetSubsetCenter(s);
}

void TranslucentSorter::SortBackToFront(const Matrix4& objectToEye)
{
    if (m_translucent.size() < 2 || !m_mesh)
        return;
    struct Far {
        uint32_t subset;
        float distance;
    };
    std::vector<Far> order;
    for (uint32_t s : m_translucent) {
        const Vector3* centre = m_mesh->GetSubsetCenter(s);
        // A subset without a centre gets distance 0, so it sorts last and is drawn last.
        Vector3 eye(0, 0, 0);
        if (centre)
            TransformPoint(eye, *centre, objectToEye);
        order.push_back({s, eye.Length()});
    }
    std::stable_sort(
        order.begin(), order.end(), [](const Far& a, const Far& b) { return a.distance > b.distance; });
    std::vector<SubsetRecord>& subsets = m_mesh->Subsets();
    // The translucent subsets fill the last places, after the opaque slots the constructor wrote.
    const size_t first = subsets.size() - order.size();
    for (size_t i = 0; i < order.size(); ++i)
        subsets[first + i].index = order[i].subset;
}
