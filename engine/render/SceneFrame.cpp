#include "engine/render/SceneFrame.h"

#include "engine/render/FrameVisitor.h"

#include <cstring>

namespace {

// The chain from first on, each frame before its children, the whole chain before what follows.
SceneFrame* FindInChain(SceneFrame* first, const char* name, SceneFrame** parentOut)
{
    // Sibling chains are walked in a loop: a model with many frames side by side needs no deep stack.
    for (SceneFrame* frame = first; frame; frame = frame->NextSibling()) {
        if (frame->Name() == name)
            return frame;
        if (SceneFrame* found = FindInChain(frame->FirstChild(), name, parentOut)) {
            if (parentOut && !*parentOut)
                *parentOut = frame;
            return found;
        }
    }
    return nullptr;
}

} // namespace

SceneFrame::~SceneFrame()
{
    delete m_firstChild;
    // The sibling chain goes one frame at a time (each keeps no sibling of its own any more), in the
    // order the chain gives.
    SceneFrame* sibling = m_nextSibling;
    while (sibling) {
        SceneFrame* next = sibling->m_nextSibling;
        sibling->m_nextSibling = nullptr;
        delete sibling;
        sibling = next;
    }
}

void SceneFrame::Accept(FrameVisitor& visitor)
{
    visitor.VisitFrame(*this);
}

void SceneFrame::AddChild(SceneFrame* frame)
{
    if (!m_firstChild)
        m_firstChild = frame;
    else
        (m_lastAppended ? m_lastAppended : m_firstChild)->AddSibling(frame);
    m_lastAppended = frame;
}

void SceneFrame::AddSibling(SceneFrame* frame)
{
    SceneFrame* last = this;
    while (last->m_nextSibling)
        last = last->m_nextSibling;
    last->m_nextSibling = frame;
}

void SceneFrame::UpdateCombined(const Matrix4& parent)
{
    MultiplyMatricesAliasSafe(m_combined, m_local, parent);
    for (SceneFrame* child = m_firstChild; child; child = child->m_nextSibling)
        child->UpdateCombined(m_combined);
}

SceneFrame* SceneFrame::Find(const char* name, SceneFrame** parentOut)
{
    if (parentOut)
        *parentOut = nullptr;
    if (!name)
        return nullptr;
    return FindInChain(this, name, parentOut);
}
