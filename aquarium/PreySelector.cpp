/*
 * Picks a predator's prey in one pass over the candidates. The choice so far is kept as both its
 * handle and its agent, so each candidate is compared against that agent's predator value and
 * position.
 */
#include "aquarium/PreySelector.h"

#include "aquarium/FishAgent.h"

WeakHandle<FishAgent> PreySelector::Select(
    const std::vector<WeakHandle<FishAgent>>& candidates, const FishAgent& self)
{
    const Vector3 position = self.Position();
    const float rank = self.Block().fPredator;
    WeakHandle<FishAgent> best;
    const FishAgent* bestAgent = nullptr;
    for (const WeakHandle<FishAgent>& candidate : candidates) {
        const FishAgent* c = candidate.Get();
        if (!c || c->Block().dwImmune != 0)
            continue;
        const float value = c->Block().fPredator;
        bool take;
        if (value != 0) {
            // A hunter wins only when it ranks below self and below a hunter already chosen;
            // against a harmless choice, the test is value < 0.
            take = value < rank && (!bestAgent || value < bestAgent->Block().fPredator);
        } else if (bestAgent && bestAgent->Block().fPredator == 0) {
            // Equal distances keep the earlier candidate.
            take = Vector3(bestAgent->Position() - position).LengthSquared()
                > Vector3(c->Position() - position).LengthSquared();
        } else {
            take = true;
        }
        if (take) {
            best = candidate;
            bestAgent = c;
        }
    }
    return best;
}
