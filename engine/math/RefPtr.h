#pragma once
// Shared ownership where no weak references are needed: Loki's SmartPtr counting references in a
// single 4-byte count taken from the handles' allocator (which outlives every global). The object
// is deleted, through its virtual destructor where it has one, when the count reaches 0.

#include "engine/math/HandleAllocator.h"

#include <loki/SmartPtr.h>

#include <cstdint>
#include <utility>

// Loki ownership policy.
template <class P>
class SmallRefCounted {
public:
    SmallRefCounted() : count_(static_cast<uint32_t*>(HandleAllocator::Allocate(sizeof(uint32_t))))
    {
        *count_ = 1;
    }
    SmallRefCounted(const SmallRefCounted&) = default;
    template <class P1>
    SmallRefCounted(const SmallRefCounted<P1>& other) : count_(other.count_)
    {
    }

    P Clone(const P& value)
    {
        ++*count_;
        return value;
    }
    bool Release(const P&)
    {
        if (--*count_ != 0)
            return false;
        HandleAllocator::Deallocate(count_, sizeof(uint32_t));
        count_ = nullptr;
        return true;
    }
    void Swap(SmallRefCounted& other) { std::swap(count_, other.count_); }
    uint32_t Count() const { return count_ ? *count_ : 0; }

    enum { destructiveCopy = false };

private:
    template <class P1>
    friend class SmallRefCounted;

    uint32_t* count_;
};

template <class T>
using RefPtr = Loki::SmartPtr<T, SmallRefCounted>;
