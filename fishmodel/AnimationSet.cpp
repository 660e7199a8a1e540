#include "fishmodel/AnimationSet.h"

#include "engine/io/XFileNode.h"
#include "fishmodel/BlockCursor.h"

#include <rmxfguid.h>

#include <algorithm>

int32_t AnimationSet::IndexOf(const char* frameName)
{
    if (!frameName)
        return -1;
    const auto found = m_animations.find(frameName);
    return found == m_animations.end() ? -1 : static_cast<int32_t>(found - m_animations.begin());
}

bool AnimationSet::Sample(PoseKey& out, int32_t index, double time)
{
    if (index < 0 || index >= Count())
        return false;
    return (m_animations.begin() + index)->second->Sample(out, time / m_secondsPerTick);
}

void AnimationSet::Store(std::vector<RefPtr<Animation>> animations)
{
    // As if stored one after the other, a later one for a frame replacing the earlier, but sorted
    // once: inserting into the sorted map one at a time moves half of it each time, which a block of
    // many tracks in falling name order turns into hours.
    std::vector<std::pair<std::string, RefPtr<Animation>>> entries(m_animations.begin(), m_animations.end());
    for (const RefPtr<Animation>& animation : animations)
        entries.emplace_back(animation->FrameName(), animation);
    std::stable_sort(
        entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<std::string, RefPtr<Animation>>> kept;
    kept.reserve(entries.size());
    for (auto& entry : entries) {
        if (!kept.empty() && kept.back().first == entry.first)
            kept.back() = std::move(entry);
        else
            kept.push_back(std::move(entry));
    }
    Loki::AssocVector<std::string, RefPtr<Animation>>(kept.begin(), kept.end()).swap(m_animations);
}

void AnimationSet::Measure()
{
    m_lastTime = 0;
    for (const auto& entry : m_animations)
        m_lastTime = std::max(m_lastTime, entry.second->LastTime());
    m_duration = m_lastTime * m_secondsPerTick;
}

bool AnimationSet::Load(BlockCursor& cursor)
{
    std::string name;
    uint32_t count = 0;
    // An animation takes at least its name's NUL and its key count.
    if (!cursor.String(&name, "a set name") || !cursor.Count(&count, 5, "the animation count"))
        return false;
    m_name = name;
    std::vector<RefPtr<Animation>> animations;
    for (uint32_t i = 0; i < count; ++i) {
        RefPtr<Animation> animation(new Animation);
        if (!animation->Load(cursor))
            return false;
        animations.push_back(animation);
    }
    Store(std::move(animations));
    Measure();
    return true;
}

HRESULT AnimationSet::LoadFromX(XFileNode& node)
{
    if (*node.GetType() != TID_D3DRMAnimationSet)
        return E_FAIL;
    m_name = node.GetNameString();
    std::vector<RefPtr<Animation>> animations;
    for (RefPtr<XFileNode> child = node.NextChild(); child; child = node.NextChild()) {
        if (*child->GetType() != TID_D3DRMAnimation || child->IsReference())
            continue;
        int children = 0;
        while (children < 2 && child->NextChild())
            ++children;
        child->ResetChildCursor();
        if (children < 2)
            continue;
        RefPtr<Animation> animation(new Animation);
        animation->LoadFromX(*child);
        animations.push_back(animation);
    }
    Store(std::move(animations));
    Measure();
    return S_OK;
}
