/*
 * Repairs a freshly read attribute block. Zero or near-zero fields that would leave a fish without
 * speed, size or spine limits get working values, and a mixed-schooling species is switched to a
 * vertical wave.
 */
#include "fishmodel/AttributeBlock.h"

#include <cmath>

void AttributeBlock::ApplyCorrections()
{
    if (reserve56 == 0.0f)
        reserve56 = 1.0f;
    if (fHeadRatio == 0.0f)
        fHeadRatio = 0.5f;
    if (fDrag == 0.0f)
        fDrag = 0.1f;
    if (iGroupCount == 0)
        iGroupCount = 1;
    if (vBoxFactor[0] == 0.0f)
        vBoxFactor[0] = vBoxFactor[1] = vBoxFactor[2] = 1.0f;
    if (fPitchLimit == 0.0f)
        fPitchLimit = 0.6f;
    // A drag within 0.001 of 0.9 counts as the normal drag too.
    if (std::fabs(fDrag - 0.9f) < 0.001f)
        fDrag = 0.1f;
    if (fWaveScale == 0.0f)
        fWaveScale = 1.0f;
    // An offset shorter than 0.001 counts as unset and becomes (0, 0, 0.5).
    const float* m = vMouthOffset;
    if (std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]) < 0.001f) {
        vMouthOffset[0] = 0.0f;
        vMouthOffset[1] = 0.0f;
        vMouthOffset[2] = 0.5f;
    }
    // This runs before the stroke-rate default, which also reads the mixed-schooling byte.
    if (bMixedSchooling != 0)
        bVerticalWave = 1;
    if (fStrokeRate < 0.00001f)
        fStrokeRate = bMixedSchooling != 0 ? 0.2f : 0.5f;
}
