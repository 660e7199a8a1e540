#pragma once
// Where a model may reach the frame, and which of the frame's gathered batches its draw joins:
// what a draw order needs to tell whether two models may swap places. Two models whose extents do
// not meet touch no pixel in common (on the frame, its depth, or the layers and glow images), so
// either may draw first and the picture stays the same.

#include "engine/render/ScreenRect.h"

struct DrawExtent {
    enum Batch : unsigned {
        kNone = 0,
        kLayers = 1, // the multi-texture layers, bound as the targets while gathered
        kPeel = 2, // the depth-peeled layers
        kGlow = 4, // the glow images
    };
    // In normalised device coordinates; the whole screen when the model cannot be bounded.
    ScreenRect rect {-1.0f, -1.0f, 1.0f, 1.0f};
    unsigned batches = kNone;
};
