#include "fishmodel/HingeController.h"

#include "engine/io/XFileNode.h"
#include "fishmodel/AttributeTemplates.h"

#include <cstring>

void HingeController::Scale(float factor)
{
    m_control.min *= factor;
    m_control.max *= factor;
    m_control.vHingePoint *= factor;
}

bool HingeController::Load(XFileNode& node)
{
    const GUID* type = node.GetType();
    if (type && *type == AttributeTemplates::HingeControl) {
        HingeControl loaded = m_control;
        if (!partcontrol::CopyData(node, &loaded, HingeControl::kShortSize))
            return false;
        // The short record's sleep time is no stop time; its speed is the frequency.
        loaded.fStopTime = 0.0f;
        loaded.fInitPhase = 0.0f;
        loaded.fFrequency = loaded.fSpeed;
        m_control = loaded;
        return true;
    }
    return partcontrol::CopyData(node, &m_control, sizeof(m_control));
}

void HingeController::Save(std::string& text) const
{
    using partcontrol::Float;
    const HingeControl& c = m_control;
    text += "HingeControl1 {\n " + Float(c.fWaveNumber) + ";" + Float(c.fSpeed) + ";" + Float(c.fUpFrom) + ";"
        + Float(c.fUpTo) + ";" + Float(c.fDownFrom) + ";" + Float(c.fDownTo) + ";\n "
        + std::to_string(c.iHingeAxis) + ";" + Float(c.fStopTime) + ";" + Float(c.fInitPhase) + ";\n "
        + partcontrol::Vector(&c.min.x) + "\n " + partcontrol::Vector(&c.max.x) + "\n "
        + partcontrol::Vector(&c.vHingePoint.x) + "\n " + std::to_string(c.iStopAt) + ";\n ";
    uint32_t words[11];
    std::memcpy(words, &c.fFrequency, sizeof(words));
    for (int i = 0; i < 11; ++i)
        text += std::to_string(words[i]) + (i < 10 ? "," : ";\n}\n");
}

void HingeController::FitToBox(const Vector3& min, const Vector3& max)
{
    m_control.min = min;
    m_control.max = max;
    if (m_control.iHingeAxis != 3)
        return;
    const float extent[3] = {max.x - min.x, max.y - min.y, max.z - min.z};
    // Of the list x, y, z the largest axis (x before y, z only when strictly larger) and the
    // smallest (x before y, z only when strictly smaller) go; the first one left is the hinge.
    int largest = extent[1] > extent[0] ? 1 : 0;
    if (extent[2] > extent[largest])
        largest = 2;
    int smallest = extent[1] < extent[0] ? 1 : 0;
    if (extent[2] < extent[smallest])
        smallest = 2;
    for (int axis = 0; axis < 3; ++axis) {
        if (axis != largest && axis != smallest) {
            m_control.iHingeAxis = static_cast<uint32_t>(axis);
            return;
        }
    }
}
