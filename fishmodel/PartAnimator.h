#pragma once
// Moves one part of a fish mesh (a fin, the tail, the mouth, the eyes) before the fish is drawn:
// it owns the part's vertices, found by matching the part's tagged positions against the body
// mesh, and rewrites their positions from their rest positions every frame. Four kinds exist:
// 1 WaveDeformer, 2 HingeDeformer, 3 MorphDeformer, 4 WobbleDeformer.
//
// The animators of the fishes of one species share their vertex lists and controllers; each
// writes the shared mesh right before its own fish is drawn.

#include "engine/math/BoundingBox.h"
#include "engine/math/StrongHandle.h"
#include "engine/math/Vector3.h"
#include "fishmodel/PartController.h"

#include <d3d9.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FaceSorter;
class MeshNode;
struct GizmoEvent;

// A vertex the part moves and its rest position.
struct PartVertex {
    uint16_t index;
    float x, y, z;
};

class PartAnimator {
public:
    PartAnimator() : m_vertices(std::make_shared<std::vector<PartVertex>>()) { }
    virtual ~PartAnimator() = default;

    // Finds the part's vertices among the sorter's vertex list and takes controller, or (when it
    // is empty) makes a default one fitted to the part. False when nothing can be moved.
    virtual bool Setup(const std::vector<Vector3>& positions, MeshNode& mesh, const FaceSorter& sorter,
        const StrongHandle<PartController>& controller, const std::string& name)
        = 0;
    // Poses the part in mesh's vertex buffer. False when the buffer cannot be written.
    virtual bool Apply(MeshNode& mesh) = 0;
    // Writes the rest positions back.
    virtual bool Restore(MeshNode& mesh);
    virtual HRESULT DrawGizmo(IDirect3DDevice9* device) { return S_OK; }
    virtual StrongHandle<PartController> GetController() const { return m_controller; }
    // A new animator (the caller owns it) sharing this one's vertices and controller.
    virtual PartAnimator* Clone() const = 0;
    virtual bool HandleGizmoInput(const GizmoEvent& event) { return false; }

    // The animator of a type number 1..4, null for any other.
    static PartAnimator* Create(int type);

    const std::vector<PartVertex>& Vertices() const { return *m_vertices; }
    const std::string& Name() const { return m_name; }

protected:
    PartAnimator(const PartAnimator&) = default;

    // Every (position, vertex) pair of the sorter's list closer than tolerance in each axis, in
    // that order, as the animator's vertices; places (when given) receives each one's position
    // index. False when the mesh cannot be read.
    bool Match(const std::vector<Vector3>& positions, MeshNode& mesh, const FaceSorter& sorter,
        float tolerance, std::vector<uint32_t>* places = nullptr);
    // Writes each vertex's rest position, moved by move, into the mesh. False when the mesh
    // cannot be written.
    bool Write(MeshNode& mesh, const std::function<void(Vector3&)>& move);
    // Setup for an animator whose default controller is a Fitted fitted to the box of the part's
    // rest positions: matches within tolerance, then takes controller or makes that default one.
    template <class Fitted>
    bool SetupFitted(const std::vector<Vector3>& positions, MeshNode& mesh, const FaceSorter& sorter,
        const StrongHandle<PartController>& controller, const std::string& name, float tolerance);

    std::string m_name;
    std::shared_ptr<std::vector<PartVertex>> m_vertices;
    StrongHandle<PartController> m_controller;
};

template <class Fitted>
bool PartAnimator::SetupFitted(const std::vector<Vector3>& positions, MeshNode& mesh,
    const FaceSorter& sorter, const StrongHandle<PartController>& controller, const std::string& name,
    float tolerance)
{
    m_name = name;
    if (!Match(positions, mesh, sorter, tolerance))
        return false;
    if (controller) {
        m_controller = controller;
        return true;
    }
    auto* fitted = new Fitted;
    m_controller = StrongHandle<PartController>(fitted);
    if (m_vertices->empty())
        return false;
    BoundingBox box;
    for (const PartVertex& v : *m_vertices)
        box.Extend(Vector3(v.x, v.y, v.z));
    fitted->FitToBox(box.min, box.max);
    return true;
}
