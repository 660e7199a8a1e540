/*
 * Keeps the record and its gizmo in step: Load and FitToBox reset the gizmo from the record, while
 * gizmo drags write into the same record. Save writes the fields in record order.
 */
#include "fishmodel/BoxWaveController.h"

#include <algorithm>

void BoxWaveController::Scale(float factor)
{
    // Only lengths scale; the ratios and the axes stay as they are.
    m_control.fMainLength *= factor;
    m_control.fWaveSize *= factor;
    m_control.min *= factor;
    m_control.max *= factor;
}

bool BoxWaveController::Load(XFileNode& node)
{
    // The node's data is copied byte for byte over the 60-byte record, so the file's layout must
    // match the record's.
    if (!partcontrol::CopyData(node, &m_control, sizeof(m_control)))
        return false;
    // The gizmo shows the box just read.
    m_gizmo.SetFromControl(m_control);
    return true;
}

void BoxWaveController::Save(std::string& text) const
{
    using partcontrol::Float;
    const BoxWaveControl& c = m_control;
    text += "BoxWaveControl {\n " + Float(c.fSecondRatio) + ";" + Float(c.fFalloffRatio) + ";"
        + Float(c.fMainLength) + ";" + Float(c.fWaveSize) + ";" + Float(c.fSpeed) + ";" + Float(c.fFreq)
        + ";\n " + std::to_string(c.iMainAxie) + ";" + std::to_string(c.iFalloffAxie) + ";"
        + std::to_string(c.iWaveSizeAxie) + ";\n " + partcontrol::Vector(&c.min.x) + "\n "
        + partcontrol::Vector(&c.max.x) + "\n}\n";
}

void BoxWaveController::FitToBox(Vector3 min, Vector3 max)
{
    const float extent[3] = {max.x - min.x, max.y - min.y, max.z - min.z};
    const int smallest = static_cast<int>(std::min_element(extent, extent + 3) - extent);
    const float largest = *std::max_element(extent, extent + 3);
    // For example, a 10 x 4 x 0 box is flat along z and becomes 10 x 4 x 2.
    if (extent[smallest] < 0.001f) {
        float& low = smallest == 0 ? min.x : (smallest == 1 ? min.y : min.z);
        float& high = smallest == 0 ? max.x : (smallest == 1 ? max.y : max.z);
        low -= 0.1f * largest;
        high += 0.1f * largest;
    }
    const float fitted[3] = {max.x - min.x, max.y - min.y, max.z - min.z};
    // x wins a tie with y; z only when strictly larger.
    uint32_t main = fitted[1] > fitted[0] ? 1 : 0;
    if (fitted[2] > fitted[main])
        main = 2;
    m_control.iMainAxie = main;
    if (m_control.iFalloffAxie == main)
        m_control.iFalloffAxie = BoxWaveControl::kAutomatic;
    // Once on the empty box, which settles an automatic falloff axis, then on the part's box.
    m_control.RecomputeAxes();
    m_control.min = min;
    m_control.max = max;
    // The falloff axis is settled now, so this call only refreshes fMainLength and fWaveSize from
    // the part's box.
    m_control.RecomputeAxes();
    m_gizmo.SetFromControl(m_control);
}
