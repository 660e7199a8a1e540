#pragma once
// The member fish of scene objects, and the program-wide registry that lets objects named with the
// same two-character prefix share one member set.
//
// Members are kept in the order the fish were made (their agents' serial numbers), not by address:
// searches over the members sum in this order, and addresses differ from run to run, so only this
// order lets a run be replayed from its seed.

#include "engine/math/StrongHandle.h"

#include <map>
#include <memory>
#include <set>
#include <string>

class Fish;

// Fish handles ordered by the serial number of the fish they hold; an empty handle comes first.
struct FishHandleLess {
    bool operator()(const StrongHandle<Fish>& a, const StrongHandle<Fish>& b) const;
};

using SceneGroup = std::set<StrongHandle<Fish>, FishHandleLess>;

class SceneGroupRegistry {
public:
    // The group of the prefix while some object still holds it, else a new empty one stored under
    // the prefix.
    static std::shared_ptr<SceneGroup> Get(const std::string& prefix);

private:
    static std::map<std::string, std::weak_ptr<SceneGroup>>& Groups();
};
