/*
 * Presses, moves and releases reach the gizmo through HandleEvent. A press first tries the arms of
 * the handle on the selected corner, then tries to select a corner, and only a press on an arm
 * starts a drag. Each move turns the pointer offset since that press into a step along the grabbed
 * arm and moves whole sides of the corners by it. When the gizmo is bound, UpdateControl then
 * rebuilds the controller's box and ratios from the corners. SetFromControl runs the other way,
 * skewing the corners so that UpdateControl reads the same ratios back. The camera and viewport
 * stored at each press serve both the drag and the handle's size.
 */
#include "fishmodel/BoxGizmo.h"

#include "fishmodel/BoxWaveControl.h"
#include "fishmodel/PickRay.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The corner bit of an axis: x 4, y 2, z 1.
int Bit(uint32_t axis)
{
    // An axis of 3 would give 0, a bit no corner tests, so callers check that the axis is 0 to 2
    // first.
    return 4 >> axis;
}

float& Coordinate(Vector3& v, uint32_t axis)
{
    // Any axis above 1 maps to z.
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// A box as 24 vertices (4 per face, with the face normal) and 36 indices.
struct BoxVertex {
    float x, y, z;
    float nx, ny, nz;
};

void BoxFaces(const Vector3 corners[8], BoxVertex vertices[24], WORD indices[36])
{
    // Each face: its axis and side, and its four corners in winding order seen from outside.
    static const int kFaces[6][4] = {
        {0, 1, 3, 2}, // x min
        {4, 6, 7, 5}, // x max
        {0, 4, 5, 1}, // y min
        {2, 3, 7, 6}, // y max
        {0, 2, 6, 4}, // z min
        {1, 5, 7, 3}, // z max
    };
    for (int f = 0; f < 6; ++f) {
        const Vector3& a = corners[kFaces[f][0]];
        const Vector3& b = corners[kFaces[f][1]];
        const Vector3& c = corners[kFaces[f][2]];
        // The normal is the cross product of the face's first two edges, and the kFaces order
        // makes it point outward: corners 0, 1, 3 of the x-min face give edges along +z and +y+z,
        // whose cross product points along -x.
        Vector3 normal = Vector3(b - a).Cross(c - a);
        normal.Normalize();
        for (int k = 0; k < 4; ++k) {
            const Vector3& p = corners[kFaces[f][k]];
            vertices[f * 4 + k] = {p.x, p.y, p.z, normal.x, normal.y, normal.z};
        }
        const WORD base = static_cast<WORD>(f * 4);
        // Two triangles per face, 0-1-2 and 0-2-3, fan out from the face's first corner, so the
        // six faces fill the 36 indices and the 12 triangles that DrawBox draws.
        const WORD face[6] = {base, WORD(base + 1), WORD(base + 2), base, WORD(base + 2), WORD(base + 3)};
        std::memcpy(indices + f * 6, face, sizeof(face));
    }
}

void DrawBox(IDirect3DDevice9* device, const Vector3 corners[8], float r, float g, float b)
{
    D3DMATERIAL9 material = {};
    material.Diffuse = {r, g, b, 1.0f};
    material.Ambient = {r, g, b, 1.0f};
    device->SetMaterial(&material);
    BoxVertex vertices[24];
    WORD indices[36];
    BoxFaces(corners, vertices, indices);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    // Drawn from user memory with 24 vertices, 12 triangles and 16-bit indices.
    device->DrawIndexedPrimitiveUP(
        D3DPT_TRIANGLELIST, 0, 24, 12, indices, D3DFMT_INDEX16, vertices, sizeof(BoxVertex));
}

void BoxCorners(const BoundingBox& box, const Vector3& offset, Vector3 corners[8])
{
    for (int c = 0; c < 8; ++c) {
        // Corner 5 (bits 4 and 1) is (max.x, min.y, max.z), shifted by offset.
        corners[c] = Vector3((c & 4) ? box.max.x : box.min.x, (c & 2) ? box.max.y : box.min.y,
                         (c & 1) ? box.max.z : box.min.z)
            + offset;
    }
}

} // namespace

BoxGizmo::BoxGizmo(BoxWaveControl* control) : m_control(control)
{
    // Until a box is set, every corner sits at the origin, and a press there selects corner 0.
    SetBox(Vector3(0, 0, 0), Vector3(0, 0, 0));
}

void BoxGizmo::SetBox(const Vector3& min, const Vector3& max)
{
    BoxCorners(BoundingBox(min, max), Vector3(0, 0, 0), m_corners);
}

void BoxGizmo::SetFromControl(const BoxWaveControl& fields)
{
    SetBox(fields.min, fields.max);
    const uint32_t main = fields.iMainAxie, falloff = fields.iFalloffAxie, wave = fields.iWaveSizeAxie;
    // Automatic or out-of-range axes leave the plain box, because Bit needs an axis from 0 to 2.
    if (main > 2 || falloff > 2 || wave > 2)
        return;
    // The slant: one end of the main axis shifted along the falloff axis, so that the main edge
    // at corner 7 runs fSecondRatio x fMainLength across.
    if (fields.fSecondRatio != 0.0f) {
        const float shift = std::fabs(fields.fSecondRatio) * fields.fMainLength;
        // With fSecondRatio -0.5 and fMainLength 8, the corners at the main-axis min end move 4
        // along the falloff axis. UpdateControl then reads corner 7 minus its main-axis neighbour
        // as -4 and gives back -4 / 8 = -0.5.
        const int end = fields.fSecondRatio > 0.0f ? Bit(main) : 0;
        for (int c = 0; c < 8; ++c) {
            if ((c & Bit(main)) == end)
                Coordinate(m_corners[c], falloff) += shift;
        }
    }
    // The taper: on the falloff max side, one end of the main axis pinched inward along the wave
    // axis by |fFalloffRatio| x fWaveSize, so that the box keeps its wave extent.
    if (fields.fFalloffRatio != 0.0f) {
        const float shift = std::fabs(fields.fFalloffRatio) * fields.fWaveSize;
        // A positive ratio pinches the main min end and a negative one the max end. With 0.5 and
        // fWaveSize 2 (a wave extent of 4), the pinched corners move 1 inward on each wave side,
        // and UpdateControl reads 2 x 1 / 4 = 0.5 back.
        const int end = fields.fFalloffRatio > 0.0f ? 0 : Bit(main);
        for (int c = 0; c < 8; ++c) {
            if ((c & Bit(falloff)) != 0 && (c & Bit(main)) == end)
                Coordinate(m_corners[c], wave) += (c & Bit(wave)) ? -shift : shift;
        }
    }
}

bool BoxGizmo::HandleEvent(const GizmoEvent& event)
{
    switch (event.kind) {
    case GizmoEvent::Press:
        return Press(event);
    case GizmoEvent::Move:
        return Move(event);
    case GizmoEvent::Release:
        // A release that ends no drag reports no change, and the selected corner stays selected.
        if (!m_handle.grabbed)
            return false;
        m_handle.grabbed = false;
        m_handle.axis = MoveHandle::kNoAxis;
        return true;
    default:
        return false;
    }
}

bool BoxGizmo::Press(const GizmoEvent& event)
{
    if (!event.camera)
        return false;
    // Move measures the drag in this camera and viewport, and HandleScale sizes the handle in
    // them.
    m_camera = *event.camera;
    m_width = event.width;
    m_height = event.height;
    PickRay ray(m_camera);
    ray.Unproject(event.x, event.y);
    // A hit on an arm of the already selected handle wins over corner picking; the arms are tested
    // x, y, z and the first one hit is grabbed.
    if (m_selected) {
        const Vector3 end = ray.Origin() + ray.Direction();
        for (int axis = 0; axis < 3; ++axis) {
            if (BoundingBox::IntersectSegmentTransformed(
                    m_handle.HitBox(axis), ray.Origin(), end, m_handle.matrix, nullptr)) {
                m_handle.grabbed = true;
                m_handle.axis = axis;
                m_handle.grabX = event.x;
                m_handle.grabY = event.y;
                // Each move is measured from this press point and position, so offsets do not pile
                // up.
                m_handle.grabPosition = m_handle.position;
                return true;
            }
        }
    }
    // The first corner in index order that NearPoint accepts is selected, which only places the
    // handle; a press that hits nothing keeps the current selection.
    for (int c = 0; c < 8; ++c) {
        if (ray.NearPoint(event.x, event.y, m_corners[c], event.height, 20.0f)) {
            m_selected = true;
            m_selectedCorner = c;
            m_handle.position = m_corners[c];
            m_handle.matrix.SetRow(3, m_corners[c]);
            m_handle.scale = HandleScale();
            return true;
        }
    }
    return false;
}

bool BoxGizmo::Move(const GizmoEvent& event)
{
    if (!m_handle.grabbed || m_handle.axis > 2)
        return false;
    const float scale = m_handle.scale * 0.042f;
    // The offset in normalised units times the viewport size and scale gives world units along the
    // camera's right and up. For example, scale 0.5, width 800 and an x offset of 0.1 give 0.1 x
    // 800 x 0.021 = 1.68.
    const Vector3 motion = m_camera.GetRight() * ((event.x - m_handle.grabX) * event.width * scale)
        + m_camera.GetUp() * ((event.y - m_handle.grabY) * event.height * scale);
    const Vector3 axis = m_handle.Axis(m_handle.axis);
    const Vector3 position = m_handle.grabPosition + axis * motion.Dot(axis);
    // d is measured from where the selected corner is now, so it is only the step since the last
    // move.
    const Vector3 d = position - m_corners[m_selectedCorner];
    MoveCorners(static_cast<uint32_t>(m_handle.axis), d);
    m_handle.position = position;
    m_handle.matrix.SetRow(3, position);
    if (m_control)
        UpdateControl();
    return true;
}

void BoxGizmo::MoveCorners(int grabbed, const Vector3& d)
{
    const int s = m_selectedCorner;
    // Moves the whole face through the selected corner across the given bit.
    const auto moveWhere = [&](int bit, const Vector3& by) {
        for (int c = 0; c < 8; ++c) {
            if ((c & bit) == (s & bit))
                m_corners[c] += by;
        }
    };
    const uint32_t axis = static_cast<uint32_t>(grabbed);
    // When unbound, when dragging along the main axis, or while an axis is still automatic, the
    // face on the selected side of the dragged axis moves, which resizes the box.
    if (!m_control || axis == m_control->iMainAxie || m_control->iWaveSizeAxie > 2
        || m_control->iFalloffAxie > 2) {
        moveWhere(Bit(axis), d);
        return;
    }
    const int main = Bit(m_control->iMainAxie);
    const int falloff = Bit(m_control->iFalloffAxie);
    const int wave = Bit(m_control->iWaveSizeAxie);
    if (axis == m_control->iWaveSizeAxie) {
        // The wave extent changes symmetrically, on the selected falloff side only.
        for (int c = 0; c < 8; ++c) {
            // With the selected corner on the wave max side and d of +1, that falloff side widens
            // by 2.
            if ((c & falloff) == (s & falloff))
                m_corners[c] += ((c & wave) == (s & wave)) ? d : Vector3(-d);
        }
    } else if (GetAsyncKeyState(VK_SHIFT) < 0) {
        moveWhere(main, d);
    } else {
        moveWhere(falloff, d);
    }
}

void BoxGizmo::UpdateControl()
{
    BoxWaveControl& control = *m_control;
    BoundingBox box;
    for (const Vector3& corner : m_corners)
        box.Extend(corner);
    control.min = box.min;
    control.max = box.max;
    if (control.iMainAxie <= 2 && control.iFalloffAxie <= 2 && control.iWaveSizeAxie <= 2) {
        // Corner 7 is on the max side of every axis, and 7 ^ Bit(main) is its neighbour across the
        // main axis, so v is the main edge that SetFromControl skews.
        const Vector3 v = m_corners[7] - m_corners[7 ^ Bit(control.iMainAxie)];
        const float waveExtent = control.Extent(control.iWaveSizeAxie);
        const float mainLength = control.Extent(control.iMainAxie);
        // A flat box has no taper or slant to speak of.
        control.fFalloffRatio = waveExtent != 0.0f
            ? std::clamp(
                2.0f * v.Component(static_cast<int>(control.iWaveSizeAxie)) / waveExtent, -1.0f, 1.0f)
            : 0.0f;
        // Unlike the taper, the slant ratio is not clamped.
        control.fSecondRatio
            = mainLength != 0.0f ? v.Component(static_cast<int>(control.iFalloffAxie)) / mainLength : 0.0f;
    }
    // This runs last, so fMainLength and fWaveSize follow the new box; choosing a falloff axis
    // clears fFalloffRatio.
    control.RecomputeAxes();
}

float BoxGizmo::HandleScale()
{
    // The handle keeps its size on screen: 10 pixels of scale at the handle's depth.
    Vector3 view;
    TransformPoint(view, m_handle.position, m_camera.GetView());
    const float focal = m_camera.GetProjection()._11;
    // With no projection, no viewport, or a handle at or behind the eye, the scale is 1.
    // Otherwise, depth 10, _11 of 1.5 and a height of 600 give 200 / 900, about 0.22.
    if (focal == 0.0f || m_height <= 0.0f || view.z <= 0.0f)
        return 1.0f;
    return 10.0f * 2.0f * view.z / (focal * m_height);
}

HRESULT BoxGizmo::Draw(IDirect3DDevice9* device)
{
    if (!device)
        return E_INVALIDARG;
    DWORD fill = D3DFILL_SOLID;
    // The caller's fill mode is read here and put back after the wireframe box and the solid arms
    // are drawn.
    device->GetRenderState(D3DRS_FILLMODE, &fill);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    DrawBox(device, m_corners, 1.0f, 1.0f, 0.5f);
    if (m_selected) {
        // The scale is renewed each frame, but always in the view of the last press.
        m_handle.scale = HandleScale();
        device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        static const float kColours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int axis = 0; axis < 3; ++axis) {
            // During a drag, only the grabbed arm is drawn.
            if (m_handle.grabbed && m_handle.axis != axis)
                continue;
            Vector3 arm[8];
            BoxCorners(m_handle.DrawBox(axis), m_handle.position, arm);
            DrawBox(device, arm, kColours[axis][0], kColours[axis][1], kColours[axis][2]);
        }
    }
    device->SetRenderState(D3DRS_FILLMODE, fill);
    return S_OK;
}
