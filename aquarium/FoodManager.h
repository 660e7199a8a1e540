#pragma once
// The food pellets the user drops into the water: the batch still falling and the pellets of
// earlier batches that have settled. Each pellet is a fish of the food model in the world, so it
// sinks and is drawn like any fish; fish chase the pellets and eat them.
//
// Placeholder: only the two pellet lists that the fish read and the taking out of an eaten pellet.
// Dropping food, the falling timer and the clearing of pellets out of view come with the full food
// manager, which replaces this file.

#include "engine/math/StrongHandle.h"

#include <list>

class Fish;
class OceanWorld;

class FoodManager {
public:
    using PelletList = std::list<StrongHandle<Fish>>;

    explicit FoodManager(OceanWorld* world) : m_world(world) { }

    // An eaten pellet leaves the world and both lists. False when it is in neither list.
    bool RemovePellet(Fish* pellet);

    PelletList& Falling() { return m_falling; }
    PelletList& Settled() { return m_settled; }
    const PelletList& Falling() const { return m_falling; }
    const PelletList& Settled() const { return m_settled; }
    OceanWorld* World() const { return m_world; }

private:
    OceanWorld* m_world;
    PelletList m_falling;
    PelletList m_settled;
};
