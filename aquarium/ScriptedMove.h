#pragma once
// The short scripted moves of a fish (a strike at prey, a bite, a dash away): two poses a fixed
// time apart, played by a path player on the fish's body while the mover's item waits below the
// path follower.

#include "aquarium/ItemTimeout.h"
#include "engine/math/RefPtr.h"
#include "engine/math/StrongHandle.h"
#include "engine/math/Vector3.h"
#include "fishmodel/PathPlayer.h"

class FishAgent;

// The move's second pose: looking along direction with the fish's up, at point. A direction without
// length keeps the unturned orientation.
PoseKey MoveEndPose(const Vector3& direction, const Vector3& up, const Vector3& point);

// Restarts the player with a move from the fish's pose (placed at its mouth) to MoveEndPose
// (direction, the fish's up, point) seconds later, and pushes it on the fish as the path to follow,
// telling timeout of every frame and of the end. False when the fish takes no path now.
bool StartScriptedMove(FishAgent& agent, const RefPtr<PathPlayer>& player, double seconds,
    const Vector3& direction, const Vector3& point, const StrongHandle<ItemTimeout>& timeout);
