#pragma once
// A frame that draws: the SceneFrame with a list of shared Renderable parts, itself a Renderable,
// so a whole tree is drawn and bounded through its root. Every frame the program makes is one.

#include "engine/math/BoundingBox.h"
#include "engine/math/StrongHandle.h"
#include "engine/render/Renderable.h"
#include "engine/render/SceneFrame.h"

#include <memory>
#include <vector>

class MeshFrame : public SceneFrame, public Renderable {
public:
    MeshFrame() = default;
    ~MeshFrame() override;

    void Accept(FrameVisitor& visitor) override;

    void AddRenderable(const StrongHandle<Renderable>& part) { m_parts.push_back(part); }
    const std::vector<StrongHandle<Renderable>>& Renderables() const { return m_parts; }

    // Draws the sibling chain after this frame first (the last sibling first), each frame's
    // children before the frame itself, and each frame's own parts right after setting the world
    // transform to its combined matrix. The parts' results are ignored: S_OK.
    HRESULT Draw(IDirect3DDevice9* device) override;
    // The children's boxes turned into this frame's space, united with the parts' boxes; computed
    // on the first call and kept for good. Null (and nothing kept) without either.
    const BoundingBox* GetBoundingBox() override;

private:
    // This frame's children, then its own parts.
    void DrawOwn(IDirect3DDevice9* device);

    std::vector<StrongHandle<Renderable>> m_parts;
    std::unique_ptr<BoundingBox> m_box;
};
