/*
 * Swings each vertex of a hinged part. Apply reads the scene time once and has Write move every
 * position through Displace. Displace refreshes the controller's period and active share, finds
 * the stroke phase, and turns the point about the hinge point.
 */
#include "fishmodel/HingeDeformer.h"

#include "engine/io/SceneClock.h"
#include "engine/math/Matrix4.h"
#include "fishmodel/HingeController.h"

#include <cmath>

bool HingeDeformer::Setup(const std::vector<Vector3>& positions, MeshNode& mesh, const FaceSorter& sorter,
    const StrongHandle<PartController>& controller, const std::string& name)
{
    return SetupFitted<HingeController>(positions, mesh, sorter, controller, name, 0.01f);
}

void HingeDeformer::Displace(Vector3& p, HingeController& controller, double time)
{
    const HingeControl& c = controller.Control();
    const uint32_t h = c.iHingeAxis;
    // No frequency, no stroke; an unsettled axis has nothing to turn about.
    if (h > 2 || !(c.fFrequency > 0.0f) || !std::isfinite(c.fFrequency))
        return;
    const float base = 1.0f / c.fFrequency;
    // E.g. fFrequency 0.2 and fStopTime 1 give base 5, period 6 and active share 5/6; with no rest
    // the share keeps its last value.
    if (c.iStopAt != 0) {
        const float stop = std::isfinite(c.fStopTime) && c.fStopTime > 0.0f ? c.fStopTime : 0.0f;
        controller.period = base + stop;
        controller.activeFraction = base / controller.period;
    } else {
        controller.period = base;
    }
    const float period = controller.period;
    const float pi = 3.1415927f;
    const int axis = static_cast<int>(h);
    const float extent = c.max.Component(axis) - c.min.Component(axis);
    // 0 at the box's min and 1 at its max; a flat box puts every point at 0.
    const float f = extent != 0.0f ? (p.Component(axis) - c.min.Component(axis)) / extent : 0.0f;
    // Phase in [0, 1) after the lag; e.g. time 7, period 5 and f 0 give 0.4.
    float g
        = static_cast<float>(std::fmod(static_cast<double>(f * c.fWaveNumber * pi) + time, period)) / period;
    // fmod keeps a negative sign.
    if (g < 0.0f)
        g += 1.0f;
    if (c.iStopAt == 1) {
        // Rest after the stroke; within the stroke, e.g. with share 5/6, g 0.5 becomes 0.6.
        if (g > controller.activeFraction)
            return;
        g /= controller.activeFraction;
    } else if (c.iStopAt != 0) {
        // Mid-stroke rest: g holds 0.5 between the first and the last half shares.
        const float l = controller.activeFraction * 0.5f;
        if (g < l)
            g = g / l * 0.5f;
        else if (g > 1.0f - l)
            g = ((g - (1.0f - l)) / l + 1.0f) * 0.5f;
        else
            g = 0.5f;
    }
    const float s = std::pow(g - 0.5f, 5.0f);
    // Stroke is 0 at g 0 or 1 and 0.5 at g 0.5, so the angles go From, To, From; a mid-stroke rest
    // holds To.
    const float stroke = 0.5f - std::fabs(16.0f * s);
    const float down = c.fDownFrom + 2.0f * stroke * (c.fDownTo - c.fDownFrom);
    const float up = c.fUpFrom + 2.0f * stroke * (c.fUpTo - c.fUpFrom);
    const float angle = -(down + f * (up - down));
    // A turn about one of the axes, worked out as the turn about that unit axis would be (the
    // same products and sums that are not zero): only the other two components change.
    const float cosine = std::cos(angle), sine = std::sin(angle);
    const Vector3 offset = p - c.vHingePoint;
    const float o[3] = {offset.x, offset.y, offset.z};
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    float turned[3];
    // The hinge axis component is kept.
    turned[axis] = o[axis] * (cosine + (1.0f - cosine));
    turned[i] = o[i] * cosine - o[j] * sine;
    turned[j] = o[i] * sine + o[j] * cosine;
    p = Vector3(turned[0], turned[1], turned[2]) + c.vHingePoint;
}

bool HingeDeformer::Apply(MeshNode& mesh)
{
    auto* hinge = dynamic_cast<HingeController*>(m_controller.Get());
    if (!hinge)
        return Restore(mesh);
    const double time = SceneClock::Instance().GetTime();
    return Write(mesh, [&](Vector3& p) { Displace(p, *hinge, time); });
}
