#pragma once
// A named node of a model's frame tree: a local matrix relative to its parent and the combined
// (world) matrix. Children form a first-child / next-sibling chain; a frame owns its first child
// and its next sibling, so destroying a root destroys its whole tree and the rest of its sibling
// chain. Matrices are row-vector matrices: local x parent's combined = combined.

#include "engine/math/Matrix4.h"

#include <string>

class FrameVisitor;

class SceneFrame {
public:
    // No child, no sibling, empty name; both matrices identity until the creator sets them.
    SceneFrame() = default;
    virtual ~SceneFrame();
    SceneFrame(const SceneFrame&) = delete;
    SceneFrame& operator=(const SceneFrame&) = delete;

    virtual void Accept(FrameVisitor& visitor);

    // Appends frame (taking ownership) at the end of this frame's child chain.
    void AddChild(SceneFrame* frame);
    // Appends frame (taking ownership) at the end of this frame's sibling chain.
    void AddSibling(SceneFrame* frame);
    // combined = local x parent, then the same for every child with this frame's combined matrix.
    // Siblings are left alone.
    void UpdateCombined(const Matrix4& parent);
    // Depth first from this frame (its children before its following siblings) for the first frame
    // named exactly name; parentOut (when given) receives the found frame's parent, null when it
    // is this frame or one of its siblings.
    SceneFrame* Find(const char* name, SceneFrame** parentOut);

    const Matrix4& LocalMatrix() const { return m_local; }
    void SetLocalMatrix(const Matrix4& local) { m_local = local; }
    const Matrix4& CombinedMatrix() const { return m_combined; }
    void SetCombinedMatrix(const Matrix4& combined) { m_combined = combined; }
    const std::string& Name() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    SceneFrame* FirstChild() const { return m_firstChild; }
    SceneFrame* NextSibling() const { return m_nextSibling; }

private:
    Matrix4 m_local;
    SceneFrame* m_firstChild = nullptr;
    SceneFrame* m_nextSibling = nullptr;
    // The frame AddChild appended last (not owned): the end of the child chain, or a frame before it
    // when siblings were added to the chain since. Appending walks on from here, so a frame given
    // many children one by one takes no time growing with the square of their number.
    SceneFrame* m_lastAppended = nullptr;
    Matrix4 m_combined;
    std::string m_name;
};
