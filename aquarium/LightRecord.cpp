/*
 * Fills a light record for one type: always a white diffuse, then a position and range for point
 * and spot lights or a unit direction for directional ones.
 */
#include "aquarium/LightRecord.h"

#include <cmath>

void MakeLight(D3DLIGHT9* light, D3DLIGHTTYPE type, float x, float y, float z)
{
    if (!light)
        return;
    light->Type = type;
    light->Diffuse.r = 1.0f;
    light->Diffuse.g = 1.0f;
    light->Diffuse.b = 1.0f;
    if (type == D3DLIGHT_POINT || type == D3DLIGHT_SPOT) {
        light->Position = D3DVECTOR {x, y, z};
        light->Range = 1.8446743e19f; // the square root of FLT_MAX
    } else if (type == D3DLIGHT_DIRECTIONAL) {
        // For example, (0, -2, 0) has length 2 and becomes (0, -1, 0).
        const float length = std::sqrt(x * x + y * y + z * z);
        if (std::isfinite(length) && length > 1e-12f)
            light->Direction = D3DVECTOR {x / length, y / length, z / length};
        else
            light->Direction = D3DVECTOR {0.0f, -1.0f, 0.0f};
    }
}
