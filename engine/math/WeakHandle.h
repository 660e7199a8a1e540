#pragma once
// A reference that observes an object owned by StrongHandles without keeping it alive.
//
// counts is the block whose strong count says whether the object lives; owner is the block on
// which this handle holds its weak count. After any copy or assignment the two are the same block.
// A default handle watches nothing (counts = the null block) yet owns a private block {0, 1}.

#include "engine/math/StrongHandle.h"

template <class T>
class WeakHandle {
public:
    WeakHandle() : object_(nullptr), counts_(RefCounts::Null()), owner_(NewCounts()) { }
    WeakHandle(const WeakHandle& other) : object_(other.object_), counts_(other.owner_), owner_(other.owner_)
    {
        AddWeak(owner_);
    }
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    WeakHandle(const WeakHandle<U>& other)
        : object_(other.object_), counts_(other.owner_), owner_(other.owner_)
    {
        AddWeak(owner_);
    }
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    WeakHandle(const StrongHandle<U>& strong)
        : object_(strong.object_), counts_(strong.counts_), owner_(strong.counts_)
    {
        AddWeak(owner_);
    }
    ~WeakHandle() { RefCounts::ReleaseWeak(owner_); }

    WeakHandle& operator=(const WeakHandle& other)
    {
        Assign(other);
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    WeakHandle& operator=(const WeakHandle<U>& other)
    {
        Assign(other);
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    WeakHandle& operator=(const StrongHandle<U>& strong)
    {
        AssignFromStrong(strong);
        return *this;
    }

    template <class U>
    void Assign(const WeakHandle<U>& other)
    {
        RefCounts* owner = other.owner_;
        AddWeak(owner);
        T* object = other.object_;
        RefCounts::ReleaseWeak(owner_);
        object_ = object;
        counts_ = owner;
        owner_ = owner;
    }
    template <class U>
    void AssignFromStrong(const StrongHandle<U>& strong)
    {
        RefCounts* counts = strong.counts_;
        AddWeak(counts);
        T* object = strong.object_;
        RefCounts::ReleaseWeak(owner_);
        object_ = object;
        counts_ = counts;
        owner_ = counts;
    }

    // Whether the object still lives.
    bool IsValid() const { return counts_->strong != 0 && object_ != nullptr; }
    // out = a new owner of the object. An expired handle gives an empty StrongHandle instead of
    // reviving a destroyed object.
    bool Lock(StrongHandle<T>& out) const
    {
        if (!IsValid()) {
            out.Reset();
            return false;
        }
        ++owner_->strong;
        ++owner_->weak;
        out = StrongHandle<T>(object_, owner_);
        return true;
    }
    StrongHandle<T> Lock() const
    {
        StrongHandle<T> strong;
        Lock(strong);
        return strong;
    }
    // The object while it lives, otherwise null.
    T* Get() const { return IsValid() ? object_ : nullptr; }

    const RefCounts& Counts() const { return *counts_; }
    const RefCounts& Owner() const { return *owner_; }

    static RefCounts* NewCounts() { return RefCounts::Make(0, 1); }

private:
    template <class U>
    friend class WeakHandle;

    static void AddWeak(RefCounts* counts)
    {
        if (counts != RefCounts::Null())
            ++counts->weak;
    }

    T* object_;
    RefCounts* counts_;
    RefCounts* owner_;
};
