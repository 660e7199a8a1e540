#pragma once
// The callback through which a scripted move tells the item that made it how it goes: the path
// follower fires it with no clock every frame while the move runs, and with the scene clock once
// the move has finished.

#include "engine/io/SceneClock.h"

class ItemTimeout : public ClockCallback {
public:
    // The item that reacts.
    class Owner {
    public:
        // finished: false for a frame of the move, true once it is over.
        virtual void OnTimeout(bool finished) = 0;

    protected:
        ~Owner() = default;
    };

    explicit ItemTimeout(Owner* owner) : m_owner(owner) { }

    // clock null: a frame of the move; otherwise the move has finished.
    void Fire(SceneClock* clock) override { m_owner->OnTimeout(clock != nullptr); }

private:
    Owner* m_owner;
};
