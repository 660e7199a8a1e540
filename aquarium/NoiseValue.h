#pragma once
// Slow random motion shared by everything that drifts in the scene: the scene's noise rings read
// at the scene time, linearly interpolated between neighbouring samples. offset picks a phase so
// that different users move differently; frequency is in samples per second.

#include "engine/math/Vector3.h"

// The first ring.
float NoiseValue(int offset, float frequency);
// The first ring as x, the third as y and the second as z, at the same point of the loop.
Vector3 NoiseVector(int offset, float frequency);
