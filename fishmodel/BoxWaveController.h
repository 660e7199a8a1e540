#pragma once
// A wave part's controller: the BoxWaveControl record and the gizmo that edits its box.

#include "fishmodel/BoxGizmo.h"
#include "fishmodel/BoxWaveControl.h"
#include "fishmodel/PartController.h"

class BoxWaveController : public PartController {
public:
    // The record's defaults; the gizmo bound to them.
    BoxWaveController() : m_gizmo(&m_control) { }
    BoxWaveController(const BoxWaveController&) = delete;
    BoxWaveController& operator=(const BoxWaveController&) = delete;

    int AnimatorType() const override { return 1; }
    HRESULT DrawGizmo(IDirect3DDevice9* device) override { return m_gizmo.Draw(device); }
    bool HandleGizmoInput(const GizmoEvent& event) override { return m_gizmo.HandleEvent(event); }
    // Main length, wave size and the box.
    void Scale(float factor) override;
    // The record from the node; the gizmo then sits on its box.
    bool Load(XFileNode& node) override;
    void Save(std::string& text) const override;

    // Fits the controller to a part's box: the main axis along the largest extent, the other axes
    // settled from the box, the gizmo on the new box. A box flat along some axis is first widened
    // there by a tenth of its largest extent on each side.
    void FitToBox(Vector3 min, Vector3 max);

    BoxWaveControl& Control() { return m_control; }
    const BoxWaveControl& Control() const { return m_control; }
    BoxGizmo& Gizmo() { return m_gizmo; }

private:
    BoxWaveControl m_control;
    BoxGizmo m_gizmo;
};
