#pragma once
// A keyed clip: one Animation per animated frame, kept in frame-name order (an entry's position
// in that order is its index), sampled in seconds at 4800 ticks a second.

#include "engine/math/RefPtr.h"
#include "fishmodel/Animation.h"
#include "fishmodel/AnimationSource.h"

#include <d3d9.h>
#include <loki/AssocVector.h>

#include <string>
#include <vector>

class BlockCursor;
class XFileNode;

class AnimationSet : public AnimationSource {
public:
    AnimationSet() = default;

    int32_t Count() override { return static_cast<int32_t>(m_animations.size()); }
    int32_t IndexOf(const char* frameName) override;
    // The indexed animation at time / secondsPerTick ticks; false for an index out of range.
    bool Sample(PoseKey& out, int32_t index, double time) override;
    double Duration() override { return m_duration; }

    // From a block: the set name, the animation count and the animations, each stored under its
    // frame name (a later one for the same frame replaces the earlier). False when the block does
    // not hold what it promises.
    bool Load(BlockCursor& cursor);
    // From an X AnimationSet object: its name, and every Animation child with at least two
    // children. E_FAIL for an object that is no AnimationSet.
    HRESULT LoadFromX(XFileNode& node);

    const std::string& Name() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    uint32_t LastTime() const { return m_lastTime; }
    double SecondsPerTick() const { return m_secondsPerTick; }
    const Loki::AssocVector<std::string, RefPtr<Animation>>& Animations() const { return m_animations; }

private:
    // Stores the animations under their frame names in their order: a later one for a frame
    // replaces the earlier (also one stored before).
    void Store(std::vector<RefPtr<Animation>> animations);
    // lastTime and duration from the animations.
    void Measure();

    Loki::AssocVector<std::string, RefPtr<Animation>> m_animations;
    std::string m_name;
    uint32_t m_lastTime = 0;
    double m_secondsPerTick = 1.0 / 4800.0;
    double m_duration = 0;
};
