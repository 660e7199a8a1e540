#pragma once

#include "tools/scenerygen/Image.h"

// The procedural textures of the aquarium's scenery. Every one tiles seamlessly; the caustic
// frames also loop in time.
namespace scenery {

// Warm beige sand: fine grain, a few coloured specks and soft wind ripples.
Image MakeSand(int size);
// Rock of one of the three species-cycle stage groups (variant 1, 2 or 3), each visibly different.
Image MakeRock(int variant, int size);
// Frame `frame` of `frames` of the caustic light: a bright web of lines on black; colour and
// alpha both carry the light, so the texture can be added or blended.
Image MakeCausticFrame(int frame, int frames, int size);
// The sea surface seen from below: blue water with lighter wave crests.
Image MakeWaterSurface(int size);
// Distortion map: red and green hold signed texture-coordinate offsets (128 = none) taken
// from the slopes of a wave field; blue stays 128, alpha 255.
Image MakeWaterDudv(int size);
// A bubble in four slightly different shapes, frames of frameSize x frameSize stacked from the
// top down; colour is a pale blue-white and alpha shapes the bubble.
Image MakeBubbleStrip(int frameSize);

} // namespace scenery
