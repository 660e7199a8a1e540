#include "aquarium/FoodManager.h"

#include "aquarium/Fish.h"
#include "aquarium/OceanWorld.h"

bool FoodManager::RemovePellet(Fish* pellet)
{
    bool listed = false;
    for (PelletList* list : {&m_falling, &m_settled}) {
        for (auto it = list->begin(); it != list->end();) {
            if (it->Get() == pellet) {
                it = list->erase(it);
                listed = true;
            } else {
                ++it;
            }
        }
    }
    // The world drops its handle last: the lists' handles are gone by then, so the pellet dies here
    // and not in the middle of a list walk.
    if (listed && m_world)
        m_world->RemoveFish(pellet);
    return listed;
}
