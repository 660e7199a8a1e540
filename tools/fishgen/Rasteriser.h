#pragma once
// The generator's own software renderer: draws a model with its diffuse texture and normal map,
// lit from above, in orthographic projection, for the catalogue pictures and the contact sheet.
// Tagged subsets (texture "0000-...") are hidden as the program hides them; subsets whose material
// is translucent are blended back to front over the opaque ones.

#include "tools/fishgen/FishModel.h"
#include "tools/fishgen/Picture.h"

namespace fishgen {

struct RenderView {
    int width = 296;
    int height = 112;
    int supersample = 4;
    float yaw = 0.0f; // turn about the up axis; 0 shows the right side with the snout to the left
    float pitch = 0.0f; // tilt towards the viewer: positive shows the back
    float margin = 0.06f; // share of the picture left free around the fish
    float zoom = 1.0f; // > 1 leaves more room (the fish drawn smaller)
};

// The model drawn over a transparent background: alpha is the fish's coverage.
Picture RenderFish(
    const FishModel& model, const Picture* diffuse, const Picture* normal, const RenderView& view);

// A picture laid over a background of soft aquarium water.
Picture OverWater(const Picture& fish, unsigned seed);

} // namespace fishgen
