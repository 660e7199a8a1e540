#include "aquarium/BehaviourController.h"

BehaviourController::~BehaviourController()
{
    m_cache.clear();
    m_stack.clear();
}

bool BehaviourController::PopTop()
{
    if (m_stack.size() <= 1)
        return false;
    // The item stays alive through this handle while it finishes.
    const StrongHandle<BehaviourItem> top = m_stack.back();
    top->Finish();
    m_stack.pop_back();
    return true;
}

StrongHandle<BehaviourItem> BehaviourController::Top() const
{
    return m_stack.empty() ? StrongHandle<BehaviourItem>() : m_stack.back();
}
