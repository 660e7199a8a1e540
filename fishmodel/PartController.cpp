/*
 * Creates the controller matching a record's template GUID. Also gives controllers shared helpers
 * for Save and Load: Float and Vector write numbers in the text X form, and CopyData copies a
 * record's bytes while the node is locked.
 */
#include "fishmodel/PartController.h"

#include "engine/io/XFileNode.h"
#include "fishmodel/AttributeTemplates.h"
#include "fishmodel/BoxWaveController.h"
#include "fishmodel/HingeController.h"
#include "fishmodel/MorphController.h"

#include <cmath>
#include <cstdio>
#include <cstring>

PartController* PartController::Create(const GUID& type)
{
    if (type == AttributeTemplates::BoxWaveControl)
        return new BoxWaveController;
    // Both hinge templates make the same controller kind.
    if (type == AttributeTemplates::HingeControl || type == AttributeTemplates::HingeControl1)
        return new HingeController;
    if (type == AttributeTemplates::MorphControl)
        return new MorphController;
    return nullptr;
}

namespace partcontrol {

std::string Float(float value)
{
    // "-0" would read back as the integer 0, which has no sign.
    if (value == 0.0f && std::signbit(value))
        return "-0.0";
    char text[32];
    // Nine significant digits are enough to read any float back exactly; for example, 0.1f prints
    // as 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string Vector(const float* v)
{
    // For example, {1, 0.5, -2} gives "1;0.5;-2;;".
    return Float(v[0]) + ";" + Float(v[1]) + ";" + Float(v[2]) + ";;";
}

bool CopyData(XFileNode& node, void* out, size_t size)
{
    SIZE_T held = 0;
    LPCVOID data = nullptr;
    if (FAILED(node.Lock(&held, &data)))
        return false;
    // A short record copies nothing, so out keeps its previous contents.
    const bool enough = data && held >= size;
    if (enough)
        std::memcpy(out, data, size);
    // Once Lock has succeeded, Unlock runs whether or not the copy happened.
    node.Unlock();
    return enough;
}

} // namespace partcontrol
