#pragma once
// One behaviour of a fish: an entry of the stack its behaviour controller keeps. Only the top item
// runs, once a frame; pushing another item suspends it, popping resumes it. An item is made once
// per fish and class and kept for reuse, so it remembers its fields from one use to the next.

#include "aquarium/ItemTypeVisitor.h"

#include <d3d9.h>

class RigidFishBody;

class BehaviourItem {
public:
    virtual ~BehaviourItem() = default;
    // One frame of the behaviour, while it is the top item.
    virtual bool Update(RigidFishBody& body) = 0;
    // The item leaves the stack.
    virtual void Finish() = 0;
    // Whether item may be pushed on top of this one.
    virtual bool MayBeInterruptedBy(const BehaviourItem& item) const { return true; }
    // A material to draw the fish's debug shapes with; nothing here. 0.
    virtual HRESULT DebugMaterial(IDirect3DDevice9* device) { return 0; }
    // Calls the visitor's Visit for the item's own class.
    virtual void Accept(ItemTypeVisitor& visitor) const = 0;
};

template <class T>
bool TypeTest(const BehaviourItem& item)
{
    ItemTypeTest<T> test;
    item.Accept(test);
    return test.matched;
}
