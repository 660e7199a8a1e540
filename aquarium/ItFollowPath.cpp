#include "aquarium/ItFollowPath.h"

#include "fishmodel/RigidFishBody.h"

namespace kiv {
namespace sev {

bool ItFollowPath::Begin(const FollowPathRequest& request)
{
    m_request = request;
    return true;
}

bool ItFollowPath::Update(RigidFishBody& body)
{
    m_body = &body;
    if (m_request.path) {
        body.SetPath(m_request.path);
        m_running = m_request.path;
        m_request.path = RefPtr<MotionPath>();
    }
    if (!m_running)
        return false;
    // Either callback may pop this item; the agent keeps it alive meanwhile.
    StrongHandle<ClockCallback> callback;
    if (m_request.perFrame.Lock(callback))
        callback->Fire(nullptr);
    if (m_running && m_running->IsFinished() && m_request.onEnd.Lock(callback))
        callback->Fire(&SceneClock::Instance());
    return false;
}

void ItFollowPath::Finish()
{
    if (m_body)
        m_body->SetPath(RefPtr<MotionPath>());
    // A finished path must not end the next request at once.
    m_running = RefPtr<MotionPath>();
}

} // namespace sev
} // namespace kiv
