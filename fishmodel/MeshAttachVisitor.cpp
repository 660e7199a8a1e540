/*
 * For each non-null node, searches the tree depth first for the first mesh frame that lists it
 * among its renderables, and binds the node with that frame's combined matrix.
 */
#include "fishmodel/MeshAttachVisitor.h"

#include "engine/render/MeshFrame.h"

void MeshAttachVisitor::Run(SceneFrame* root)
{
    for (const StrongHandle<MeshNode>& node : m_meshes) {
        if (!node)
            continue;
        m_looking = node.Get();
        // Reset for each node, so a miss binds nothing.
        m_found = nullptr;
        Search(root);
        if (m_found)
            node->BindToFrame(m_found->CombinedMatrix());
    }
    m_looking = nullptr;
}

void MeshAttachVisitor::Search(SceneFrame* frame)
{
    for (; frame && !m_found; frame = frame->NextSibling()) {
        frame->Accept(*this);
        if (!m_found)
            Search(frame->FirstChild());
    }
}

void MeshAttachVisitor::VisitMeshFrame(MeshFrame& frame)
{
    const Renderable* wanted = m_looking;
    for (const StrongHandle<Renderable>& part : frame.Renderables()) {
        if (part.Get() == wanted) {
            m_found = &frame;
            return;
        }
    }
}
