#pragma once
// Which of the fish a predator has seen close by it hunts: never an armoured one; among the
// harmless ones (predator value 0) the nearest, and any of them before a hunter; among hunters only
// one of lower rank than the predator, the lowest found.

#include "engine/math/WeakHandle.h"

#include <vector>

class FishAgent;

class PreySelector {
public:
    // The chosen prey of self among the candidates, or an empty handle.
    static WeakHandle<FishAgent> Select(
        const std::vector<WeakHandle<FishAgent>>& candidates, const FishAgent& self);
};
