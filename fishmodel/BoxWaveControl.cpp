/*
 * Keeps the record's three axes distinct and in range, and derives fMainLength and half the wave
 * extent from its box. SetAxes fixes two of the axes and leaves RecomputeAxes to settle the rest.
 */
#include "fishmodel/BoxWaveControl.h"

#include <algorithm>

float BoxWaveControl::Extent(uint32_t axis) const
{
    return axis < 3 ? max.Component(static_cast<int>(axis)) - min.Component(static_cast<int>(axis)) : 0.0f;
}

void BoxWaveControl::RecomputeAxes()
{
    // A main axis out of range would leave no axes to choose from: x it is.
    if (iMainAxie > 2)
        iMainAxie = 0;
    // The falloff axis goes to the larger of the two other extents; ties go to (main + 2) % 3, so
    // with main x and y, z equal, it is z.
    if (iFalloffAxie > 2 || iFalloffAxie == iMainAxie) {
        const uint32_t first = (iMainAxie + 1) % 3;
        const uint32_t second = (iMainAxie + 2) % 3;
        const float a = Extent(first);
        const float b = Extent(second);
        if (a > b)
            iFalloffAxie = first;
        else if (b > a)
            iFalloffAxie = second;
        else
            iFalloffAxie = (iMainAxie + 2) % 3;
        fFalloffRatio = 0.0f;
    }
    if (iWaveSizeAxie > 2 || iWaveSizeAxie == iMainAxie || iWaveSizeAxie == iFalloffAxie)
        iWaveSizeAxie = 3 - iMainAxie - iFalloffAxie;
    fMainLength = Extent(iMainAxie);
    fWaveSize = Extent(iWaveSizeAxie) * 0.5f;
}

void BoxWaveControl::SetAxes(uint32_t mainAxis, uint32_t waveAxis)
{
    iMainAxie = mainAxis;
    iWaveSizeAxie = waveAxis;
    for (uint32_t axis = 0; axis < 3; ++axis) {
        if (axis != mainAxis && axis != waveAxis) {
            if (iFalloffAxie != axis)
                fFalloffRatio = 0.0f;
            iFalloffAxie = axis;
            break;
        }
    }
    RecomputeAxes();
}

void BoxWaveControl::SetFalloff(float value)
{
    fFalloffRatio = std::clamp(value, -1.0f, 1.0f);
}
