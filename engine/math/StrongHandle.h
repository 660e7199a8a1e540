#pragma once
// Shared ownership for the engine: StrongHandle owns an object, WeakHandle (WeakHandle.h) watches
// one without keeping it alive. Both point at one 8-byte count block. Every strong reference also
// holds one weak count, so the block lives as long as any handle refers to it and outlives the
// object, which dies when the strong count reaches 0. One thread; the counts are plain integers.

#include "engine/math/HandleAllocator.h"

#include <cstdint>
#include <type_traits>

struct RefCounts {
    int32_t strong;
    int32_t weak;

    // The shared block that stands for "no object": never counted, never freed.
    static RefCounts* Null()
    {
        static RefCounts null {0, 0};
        return &null;
    }
    // A block from the small-object allocator with the given counts.
    static RefCounts* Make(int32_t strong, int32_t weak)
    {
        RefCounts* counts = static_cast<RefCounts*>(HandleAllocator::Allocate(sizeof(RefCounts)));
        counts->strong = strong;
        counts->weak = weak;
        return counts;
    }
    // One weak count less; the block goes back to the allocator at 0. The null block is left alone.
    static void ReleaseWeak(RefCounts* counts)
    {
        if (counts == Null())
            return;
        if (--counts->weak == 0)
            HandleAllocator::Deallocate(counts, sizeof(RefCounts));
    }
};

static_assert(sizeof(RefCounts) == 8, "a count block is 8 bytes");

template <class T>
class WeakHandle;

template <class T>
class StrongHandle {
public:
    // No object, still with a fresh block {1, 1} of its own.
    StrongHandle() : object_(nullptr), counts_(NewCounts()) { }
    // Takes ownership of a new object (null is allowed).
    explicit StrongHandle(T* object) : object_(object), counts_(NewCounts()) { }
    StrongHandle(const StrongHandle& other) : object_(other.object_), counts_(other.counts_) { AddRef(); }
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    StrongHandle(const StrongHandle<U>& other) : object_(other.object_), counts_(other.counts_)
    {
        AddRef();
    }
    ~StrongHandle() { Release(); }

    StrongHandle& operator=(const StrongHandle& other)
    {
        Assign(other);
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    StrongHandle& operator=(const StrongHandle<U>& other)
    {
        Assign(other);
        return *this;
    }

    // Counts the other's block first and releases the old one after, so self-assignment is safe.
    template <class U>
    void Assign(const StrongHandle<U>& other)
    {
        T* object = other.object_;
        RefCounts* counts = other.counts_;
        ++counts->strong;
        ++counts->weak;
        Release();
        object_ = object;
        counts_ = counts;
    }
    // Drops the object (destroying it when this was its last owner) and becomes an empty handle.
    void Reset() { *this = StrongHandle(); }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

    const RefCounts& Counts() const { return *counts_; }

    static RefCounts* NewCounts() { return RefCounts::Make(1, 1); }

private:
    template <class U>
    friend class StrongHandle;
    template <class U>
    friend class WeakHandle;

    // Adopts a block on which the caller has already counted this reference.
    StrongHandle(T* object, RefCounts* counts) : object_(object), counts_(counts) { }

    void AddRef()
    {
        ++counts_->strong;
        ++counts_->weak;
    }
    void Release()
    {
        RefCounts* counts = counts_;
        T* object = object_;
        const bool last = --counts->strong == 0;
        RefCounts::ReleaseWeak(counts);
        if (last && object)
            delete object;
    }

    T* object_;
    RefCounts* counts_;
};
