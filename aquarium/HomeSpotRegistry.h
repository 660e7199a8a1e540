#pragma once
// The home spots of a scene object: fixed places (matrices) that fish stay near. A species may have
// a spot of its own, which every fish of it shares; solitary species claim one of the free spots
// each and give it back when they go. Whoever builds the scene fills the free list and the species
// spots; the fish only claim and return them.

#include "engine/math/Matrix4.h"

#include <list>
#include <map>

class FishAgent;

class HomeSpotRegistry {
public:
    // A spot held by one fish: how far it reaches and where it is.
    struct Claim {
        float radius;
        Matrix4 spot;
    };
    // The spot of a species.
    struct SpeciesSpot {
        float value;
        Matrix4 spot;
    };

    // The spot of the species key, or null.
    const Matrix4* FindForSpecies(int key) const;
    // Gives the fish a home: its species' spot when there is one, else, for a solitary species (a
    // school power below 0.00001), the first free spot. False for a species that keeps no home, for
    // a fish that has one already, and when nothing is left.
    bool Assign(FishAgent& agent);
    // The fish has no home any more; a spot it claimed goes to the end of the free list.
    void Release(FishAgent& agent);
    // Empties all three tables.
    void Clear();

    // Filling, by the scene side.
    void AddFreeSpot(const Matrix4& spot) { m_free.push_back(spot); }
    void SetSpeciesSpot(int key, const Matrix4& spot, float value = 0) { m_bySpecies[key] = {value, spot}; }

    const std::map<const FishAgent*, Claim>& Claimed() const { return m_claimed; }
    const std::list<Matrix4>& FreeSpots() const { return m_free; }
    const std::map<int, SpeciesSpot>& SpeciesSpots() const { return m_bySpecies; }

private:
    std::map<const FishAgent*, Claim> m_claimed;
    std::list<Matrix4> m_free;
    std::map<int, SpeciesSpot> m_bySpecies;
};
