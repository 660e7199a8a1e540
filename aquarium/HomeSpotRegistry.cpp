/*
 * Hands out home spots to fish. Assign tries the fish's species spot first, then, for a solitary
 * species, the front of the free list, recording each claim under the fish's address. Release
 * returns a claimed spot to the back of the free list.
 */
#include "aquarium/HomeSpotRegistry.h"

#include "aquarium/FishAgent.h"

const Matrix4* HomeSpotRegistry::FindForSpecies(int key) const
{
    auto found = m_bySpecies.find(key);
    return found == m_bySpecies.end() ? nullptr : &found->second.spot;
}

bool HomeSpotRegistry::Assign(FishAgent& agent)
{
    const AttributeBlock& block = agent.Block();
    if (block.fHome == 0 || agent.Home())
        return false;
    if (const Matrix4* spot = FindForSpecies(agent.SpeciesKey())) {
        agent.SetHomeMatrix(spot);
        return true;
    }
    // The negated test also turns a NaN school power away.
    if (m_free.empty() || !(block.fSchoolPower < 0.00001f))
        return false;
    // The claim records the fish's predator value as its radius.
    const Claim claim {block.fPredator, m_free.front()};
    m_claimed[&agent] = claim;
    agent.SetHomeMatrix(&claim.spot);
    m_free.pop_front();
    return true;
}

void HomeSpotRegistry::Release(FishAgent& agent)
{
    // The home goes in every case; only a claimed spot returns to the free list.
    agent.SetHomeMatrix(nullptr);
    auto claimed = m_claimed.find(&agent);
    if (claimed == m_claimed.end())
        return;
    m_free.push_back(claimed->second.spot);
    m_claimed.erase(claimed);
}

void HomeSpotRegistry::Clear()
{
    m_claimed.clear();
    m_free.clear();
    m_bySpecies.clear();
}
