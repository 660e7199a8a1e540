#pragma once
// The parameters of one moving part of a fish (a fin, the mouth), read from the part's record in
// the attribute file, and whatever state the part's movement keeps over time. Three kinds exist:
// wave (BoxWaveController), hinge (HingeController) and morph (MorphController); the kind names
// the animator that moves the part.

#include <d3d9.h>
#include <unknwn.h>

#include <string>

class XFileNode;
struct GizmoEvent;

class PartController {
public:
    virtual ~PartController() = default;

    // 1 wave, 2 hinge, 3 morph.
    virtual int AnimatorType() const = 0;
    virtual HRESULT DrawGizmo(IDirect3DDevice9* device) { return S_OK; }
    virtual bool HandleGizmoInput(const GizmoEvent& event) { return false; }
    virtual void Scale(float factor) = 0;
    // Copies the record's data. False, leaving the controller as it was, when the record holds
    // fewer bytes than its template promises.
    virtual bool Load(XFileNode& node) = 0;
    // Appends the data, in the text X form, as a nameless object of the controller's template.
    virtual void Save(std::string& text) const = 0;

    // The controller for a record of the template type: BoxWaveControl, HingeControl,
    // HingeControl1 or MorphControl; null for any other.
    static PartController* Create(const GUID& type);
};

namespace partcontrol {
// The text form of one float (shortest exact) and of a vector (three floats and the closing ";").
std::string Float(float value);
std::string Vector(const float* v);
// Locks node, copies exactly size bytes into out when it holds at least that many, unlocks.
bool CopyData(XFileNode& node, void* out, size_t size);
} // namespace partcontrol
