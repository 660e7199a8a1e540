#pragma once
// The order the world draws its fish in. They come farthest first, so that translucent fish blend
// over what lies behind them, but a fish need only follow the fish it may overlap: two fish whose
// extents do not meet touch no pixel in common, and either may draw first. Fish drawn through a
// batch (the multi-texture layers, the peeled layers, the glow images) gather until something
// makes the batch flush, and every flush switches render targets, which a software rasterizer pays
// for at each switch. So the order keeps every pair of fish whose extents meet as they came and,
// among the fish free to go next, takes one that makes no gathered batch flush, of the same batches
// as the fish before it where it can, else the first that came.

#include "engine/render/DrawExtent.h"

#include <cstddef>
#include <optional>
#include <vector>

class FishDrawOrder {
public:
    // extents[i]: where fish i may reach the frame, none when it draws nothing there; the fish in
    // the order they came. pad (normalised device units, per side) widens every extent first, for
    // rectangles that are rounded out to whole pixels or halved on the way. The fish's indices in
    // the order to draw them.
    static std::vector<size_t> Order(
        const std::vector<std::optional<DrawExtent>>& extents, float padX, float padY);
    // Whether a fish's extent, widened as above, meets that of a fish of `batch` (DrawExtent::Batch
    // bits) before it in `order`.
    static bool MetLater(const std::vector<size_t>& order,
        const std::vector<std::optional<DrawExtent>>& extents, unsigned batch, float padX, float padY);
};
