#pragma once
// The animation sets of one model, in the order they were read.

#include "engine/math/RefPtr.h"
#include "fishmodel/AnimationSet.h"

#include <vector>

class AnimationSetList {
public:
    void Append(const RefPtr<AnimationSet>& set) { m_sets.push_back(set); }
    size_t Count() const { return m_sets.size(); }
    const RefPtr<AnimationSet>& At(size_t index) const { return m_sets[index]; }
    const std::vector<RefPtr<AnimationSet>>& Sets() const { return m_sets; }

private:
    std::vector<RefPtr<AnimationSet>> m_sets;
};
