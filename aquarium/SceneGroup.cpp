/*
 * Orders fish handles by serial number and hands out a shared member set for each prefix.
 */
#include "aquarium/SceneGroup.h"

#include "aquarium/Fish.h"
#include "aquarium/FishAgent.h"

bool FishHandleLess::operator()(const StrongHandle<Fish>& a, const StrongHandle<Fish>& b) const
{
    // An empty handle counts as serial 0; two handles with equal serials count as one member of
    // the set.
    const int left = a ? a->Agent().Serial() : 0;
    const int right = b ? b->Agent().Serial() : 0;
    return left < right;
}

std::map<std::string, std::weak_ptr<SceneGroup>>& SceneGroupRegistry::Groups()
{
    static std::map<std::string, std::weak_ptr<SceneGroup>> groups;
    return groups;
}

std::shared_ptr<SceneGroup> SceneGroupRegistry::Get(const std::string& prefix)
{
    std::weak_ptr<SceneGroup>& slot = Groups()[prefix];
    // An expired slot is refilled; map entries are never erased.
    if (std::shared_ptr<SceneGroup> group = slot.lock())
        return group;
    auto group = std::make_shared<SceneGroup>();
    slot = group;
    return group;
}
