/*
 * Animates a part with a travelling sine wave that a BoxWaveController describes. Apply reads the
 * scene clock and hands Displace to Write for the part's positions, or calls Restore when the
 * controller is not a BoxWaveController. Displace depends only on the position, the control and
 * the time. ConfigureForPart presets the axes and the falloff by part name, and gizmo calls go to
 * the controller.
 */
#include "fishmodel/WaveDeformer.h"

#include "engine/io/SceneClock.h"
#include "fishmodel/BoxWaveController.h"

#include <algorithm>
#include <cmath>

namespace {

float& At(Vector3& v, uint32_t axis)
{
    // Axis 0 is x and 1 is y; any other value gives z.
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

} // namespace

BoxWaveController* WaveDeformer::Wave() const
{
    return dynamic_cast<BoxWaveController*>(m_controller.Get());
}

bool WaveDeformer::Setup(const std::vector<Vector3>& positions, MeshNode& mesh, const FaceSorter& sorter,
    const StrongHandle<PartController>& controller, const std::string& name)
{
    return SetupFitted<BoxWaveController>(positions, mesh, sorter, controller, name, 0.001f);
}

void WaveDeformer::Displace(Vector3& p, const BoxWaveControl& c, double time)
{
    const uint32_t m = c.iMainAxie, f = c.iFalloffAxie, w = c.iWaveSizeAxie;
    // Axes out of range (a damaged record) move nothing.
    if (m > 2 || w > 2)
        return;
    const float along = At(p, m) - c.min.Component(static_cast<int>(m));
    // t is the fraction of the main length from the box's min, so 0.5 is mid-part; with zero
    // length every vertex gets the same phase.
    const float t = c.fMainLength != 0.0f ? along / c.fMainLength : 0.0f;
    const float pi = 3.1415927f;
    // Example: time 1, fSpeed 2, t 0.5 and fFreq 1 give sin(2 + pi/2) times fWaveSize.
    float d = std::sin(static_cast<float>(time) * c.fSpeed + t * c.fFreq * pi) * c.fWaveSize;
    // A falloff axis above 2 disables both the fade and the pinch, but the wave still moves the
    // vertex.
    const bool hasFalloff = f <= 2;
    const float span = hasFalloff ? c.Extent(f) : 0.0f;
    const float a = c.fFalloffRatio;
    if (a != 0.0f && hasFalloff) {
        const float b = c.fSecondRatio;
        const float across = At(p, f) - c.min.Component(static_cast<int>(f));
        float denominator = span;
        float numerator = across;
        // A nonzero second ratio slants the falloff edge along the main axis: a positive b shifts
        // it by b per unit along, a negative b by the length remaining.
        if (b > 0.0f) {
            numerator = across - b * along;
            denominator = span - b * c.fMainLength;
        } else if (b < 0.0f) {
            numerator = across + b * (c.fMainLength - along);
            denominator = span + b * c.fMainLength;
        }
        // A falloff edge of no width leaves the wave whole.
        if (denominator != 0.0f) {
            const float cc = numerator / denominator;
            // With a = 1, k is cc; with a = -1, k is 1 - cc. The wave is scaled by k squared,
            // zeroed below 0 and left whole above 1.
            float k = a * cc + 1.0f;
            if (a >= 0.0f)
                k -= a;
            if (k < 0.0f)
                d = 0.0f;
            else if (k <= 1.0f)
                d *= k * k;
        }
    }
    At(p, w) += d;
    if (hasFalloff && span > 0.0f) {
        // Pinches across the falloff axis, by up to 10% when the swing reaches the span; d =
        // span/2 scales by 0.95.
        const float r = std::min(1.0f, std::fabs(d) / span);
        At(p, f) *= 1.0f - 0.1f * r;
    }
}

bool WaveDeformer::Apply(MeshNode& mesh)
{
    BoxWaveController* wave = Wave();
    if (!wave)
        return Restore(mesh);
    const BoxWaveControl& control = wave->Control();
    const double time = SceneClock::Instance().GetTime();
    return Write(mesh, [&](Vector3& p) { Displace(p, control, time); });
}

HRESULT WaveDeformer::DrawGizmo(IDirect3DDevice9* device)
{
    return m_controller ? m_controller->DrawGizmo(device) : S_OK;
}

bool WaveDeformer::HandleGizmoInput(const GizmoEvent& event)
{
    return m_controller && m_controller->HandleGizmoInput(event);
}

void WaveDeformer::ConfigureForPart(const std::string& name)
{
    BoxWaveController* wave = Wave();
    if (!wave)
        return;
    BoxWaveControl& control = wave->Control();
    // Any other name leaves the controller's axes and falloff unchanged.
    if (name == "py" || name == "ab") {
        control.SetAxes(2, 0);
        control.SetFalloff(-1.0f);
    } else if (name == "ta") {
        control.SetAxes(1, 0);
        control.SetFalloff(-1.0f);
    } else if (name == "do") {
        control.SetAxes(2, 0);
        control.SetFalloff(1.0f);
    }
}
