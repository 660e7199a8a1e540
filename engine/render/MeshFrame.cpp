/*
 * Draws and bounds a tree of frames. Each MeshFrame draws its sibling chain last-first, its
 * children before itself, and its own parts under its combined world matrix. The bounding box
 * unites the children's boxes, carried into this frame's space through their local matrices, with
 * the parts' boxes, and is cached at the first call that finds any.
 */
#include "engine/render/MeshFrame.h"

#include "engine/render/FrameVisitor.h"

#include <cmath>

MeshFrame::~MeshFrame() = default;

void MeshFrame::Accept(FrameVisitor& visitor)
{
    visitor.VisitMeshFrame(*this);
}

HRESULT MeshFrame::Draw(IDirect3DDevice9* device)
{
    // The chain is drawn from its end back to this frame: the order a draw of each next sibling
    // before its own frame gives, without a stack as deep as the chain is long.
    std::vector<MeshFrame*> chain;
    // Siblings that are not MeshFrames are skipped, but the walk continues past them.
    for (SceneFrame* frame = this; frame; frame = frame->NextSibling()) {
        if (auto* meshFrame = dynamic_cast<MeshFrame*>(frame))
            chain.push_back(meshFrame);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->DrawOwn(device);
    return S_OK;
}

void MeshFrame::DrawOwn(IDirect3DDevice9* device)
{
    // The children are reached through the first child's Draw, which covers that child's whole
    // sibling chain.
    if (auto* child = dynamic_cast<MeshFrame*>(FirstChild()))
        child->Draw(device);
    // Set after the children, whose own draws set the transform to their own matrices.
    device->SetTransform(D3DTS_WORLD, &CombinedMatrix());
    for (const StrongHandle<Renderable>& part : m_parts)
        part->Draw(device);
}

const BoundingBox* MeshFrame::GetBoundingBox()
{
    if (m_box)
        return m_box.get();
    BoundingBox children;
    bool anyChild = false;
    for (SceneFrame* child = FirstChild(); child; child = child->NextSibling()) {
        auto* renderable = dynamic_cast<Renderable*>(child);
        const BoundingBox* box = renderable ? renderable->GetBoundingBox() : nullptr;
        if (!box)
            continue;
        anyChild = true;
        const Matrix4& l = child->LocalMatrix();
        const Vector3 centre = box->Centre();
        const Vector3 half = box->HalfExtents();
        Vector3 placed;
        TransformPoint(placed, centre, l);
        // The axis-aligned bounds of the turned box.
        Vector3 extent;
        // Each extent sums the half sizes weighted by the absolute entries of one matrix column. A
        // quarter turn about z with rows (0,1,0) and (-1,0,0) takes half sizes (2,1,0) to (1,2,0).
        for (int j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (int i = 0; i < 3; ++i)
                sum += half.Component(i) * std::fabs(l.m[i][j]);
            (j == 0 ? extent.x : j == 1 ? extent.y : extent.z) = sum;
        }
        children.Union(BoundingBox(placed - extent, placed + extent));
    }
    // Nothing is cached here, so a later call looks again.
    if (!anyChild && m_parts.empty())
        return nullptr;
    m_box = std::make_unique<BoundingBox>();
    if (anyChild)
        m_box->Union(children);
    for (const StrongHandle<Renderable>& part : m_parts) {
        if (const BoundingBox* box = part->GetBoundingBox())
            m_box->Union(*box);
    }
    return m_box.get();
}
