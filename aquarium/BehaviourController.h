#pragma once
// The stack of a fish's behaviour items. Only the top item runs; a new item goes on top when the
// top one allows it and its Begin agrees, and the last item (the wandering every fish starts with)
// is never popped. Each item class is made once per fish, on its first push, and kept: a later push
// of the same class reuses that object.

#include "aquarium/BehaviourItem.h"
#include "engine/math/StrongHandle.h"

#include <deque>
#include <map>
#include <typeindex>
#include <typeinfo>
#include <utility>

class FishAgent;

class BehaviourController {
public:
    explicit BehaviourController(FishAgent* owner) : m_owner(owner) { }
    // The kept items go first, then the stack.
    ~BehaviourController();
    BehaviourController(const BehaviourController&) = delete;
    BehaviourController& operator=(const BehaviourController&) = delete;

    // Puts the item of class T on top: made on first use (and kept, even when the push is refused),
    // then offered to the top item, then begun with the arguments (the item's typed Begin, or its
    // plain Begin without arguments). False, with the stack as it was, when the top item refuses it
    // or Begin does.
    template <class T, class... Arguments>
    bool PushItem(Arguments&&... arguments)
    {
        StrongHandle<BehaviourItem>& kept = m_cache[std::type_index(typeid(T))];
        if (!kept)
            kept = StrongHandle<BehaviourItem>(new T(m_owner));
        const StrongHandle<BehaviourItem> candidate = kept;
        if (!m_stack.empty() && !m_stack.back()->MayBeInterruptedBy(*candidate))
            return false;
        if (!static_cast<T&>(*candidate).Begin(std::forward<Arguments>(arguments)...))
            return false;
        m_stack.push_back(candidate);
        return true;
    }

    // Finishes and pops the top item, unless it is the only one. True when an item went.
    bool PopTop();
    // The top item (empty for an empty stack).
    StrongHandle<BehaviourItem> Top() const;

    const std::deque<StrongHandle<BehaviourItem>>& Stack() const { return m_stack; }
    // The kept item of class T, or null before its first push.
    template <class T>
    T* Cached() const
    {
        auto found = m_cache.find(std::type_index(typeid(T)));
        return found == m_cache.end() ? nullptr : static_cast<T*>(found->second.Get());
    }
    FishAgent* Owner() const { return m_owner; }

private:
    std::deque<StrongHandle<BehaviourItem>> m_stack;
    std::map<std::type_index, StrongHandle<BehaviourItem>> m_cache;
    FishAgent* m_owner;
};
