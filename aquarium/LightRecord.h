#pragma once
// Filling a Direct3D light record.

#include <d3d9.h>

// type and white diffuse (alpha untouched); a point or spot light at (x, y, z) that reaches every
// distance; a directional light shining along (x, y, z) normalised, or straight down when that has
// no usable length (a directional light without a direction lights nothing, or with NaNs).
void MakeLight(D3DLIGHT9* light, D3DLIGHTTYPE type, float x, float y, float z);
