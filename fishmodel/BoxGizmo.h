#pragma once
// An on-screen editor for a box: its eight corners, one of which can be selected with the mouse,
// and a move handle on the selected corner whose arms drag that side of the box along an axis.
// Bound to a wave controller's fields, the gizmo edits the wave box: dragging along the main axis
// moves an end, along the wave-size axis it tapers the selected falloff side symmetrically, along
// the falloff axis it slants the box (with Shift) or moves a side, and the controller takes the
// box and its two ratios back after every move.
//
// Corner c has bit 4 set on the x max side, bit 2 on the y max side, bit 1 on the z max side.

#include "engine/render/CameraView.h"
#include "fishmodel/MoveHandle.h"

#include <d3d9.h>

struct BoxWaveControl;

struct GizmoEvent {
    enum Kind { Press = 0, Move = 1, Release = 2 };
    int kind = Press;
    float x = 0.0f, y = 0.0f; // normalised device coordinates, y up
    float width = 0.0f, height = 0.0f; // viewport, pixels
    CameraView* camera = nullptr;
};

class BoxGizmo {
public:
    // A plain gizmo, or one bound to a controller's fields (not owned; they outlive the gizmo).
    explicit BoxGizmo(BoxWaveControl* control = nullptr);
    virtual ~BoxGizmo() = default;

    // True when the event changed the gizmo.
    virtual bool HandleEvent(const GizmoEvent& event);
    // The box as a wireframe and, with a corner selected, the handle, in the coordinates of the
    // world transform the caller has set. The fill mode is put back.
    virtual HRESULT Draw(IDirect3DDevice9* device);

    // Corners on the fields' box, skewed so that the move rule gives the two ratios back.
    void SetFromControl(const BoxWaveControl& fields);
    // Corners on the box min .. max.
    void SetBox(const Vector3& min, const Vector3& max);

    const Vector3& Corner(int c) const { return m_corners[c]; }
    bool HasSelection() const { return m_selected; }
    int SelectedCorner() const { return m_selectedCorner; }
    const MoveHandle& Handle() const { return m_handle; }

private:
    bool Press(const GizmoEvent& event);
    bool Move(const GizmoEvent& event);
    void MoveCorners(int axis, const Vector3& d);
    // The controller's box and ratios from the corners.
    void UpdateControl();
    // The scale at which the handle is 10 pixels thick at its depth in the last press's view.
    float HandleScale();

    MoveHandle m_handle;
    Vector3 m_corners[8];
    int m_selectedCorner = 0;
    bool m_selected = false;
    CameraView m_camera;
    float m_width = 0.0f, m_height = 0.0f;
    BoxWaveControl* m_control;
};
