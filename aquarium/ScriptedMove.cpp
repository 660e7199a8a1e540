/*
 * Sets up a two-key path on a fish's path player, from its current pose at the mouth to a pose
 * facing a direction at a point, then pushes a path-follow item carrying that player. The same
 * timeout callback is registered for every frame and for the end.
 */
#include "aquarium/ScriptedMove.h"

#include "aquarium/FishAgent.h"
#include "aquarium/FollowPathRequest.h"
#include "aquarium/ItFollowPath.h"

PoseKey MoveEndPose(const Vector3& direction, const Vector3& up, const Vector3& point)
{
    Matrix4 end;
    end.SetOrientation(direction, up, true);
    end.SetRow(3, point);
    PoseKey pose;
    pose.FromMatrix(end);
    return pose;
}

bool StartScriptedMove(FishAgent& agent, const RefPtr<PathPlayer>& player, double seconds,
    const Vector3& direction, const Vector3& point, const StrongHandle<ItemTimeout>& timeout)
{
    player->Reset();
    PoseKey start;
    start.FromMatrix(agent.FishMatrix());
    // The start key keeps the fish's orientation but sits at the mouth point, so the move is
    // measured from the mouth.
    start.position = agent.MouthPoint();
    player->Track().SetKey(0, start);
    player->Track().SetKey(seconds, MoveEndPose(direction, agent.Up(), point));

    FollowPathRequest request;
    request.path = player;
    request.perFrame = WeakHandle<ClockCallback>(timeout);
    // onEnd copies perFrame, so one timeout object hears both every frame and the end.
    request.onEnd = request.perFrame;
    return agent.Controller().PushItem<kiv::sev::ItFollowPath>(request);
}
