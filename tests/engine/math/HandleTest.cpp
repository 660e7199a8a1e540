#include "engine/math/RefPtr.h"
#include "engine/math/StrongHandle.h"
#include "engine/math/WeakHandle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {
namespace handle_test {

struct Counted {
    explicit Counted(int* destroyed) : destroyed(destroyed) { }
    virtual ~Counted() { ++*destroyed; }
    int* destroyed;
};

struct DerivedCounted : Counted {
    using Counted::Counted;
};

class HandleTest : public testing::Test {
protected:
    Counted* NewObject() { return new Counted(&destroyed); }
    int destroyed = 0;
};

TEST_F(HandleTest, ObjectDiesWithTheLastStrongHandleWhileWeakOnesWatch)
{
    WeakHandle<Counted> first, second;
    {
        StrongHandle<Counted> owner(NewObject());
        EXPECT_EQ(owner.Counts().strong, 1);
        EXPECT_EQ(owner.Counts().weak, 1);
        {
            StrongHandle<Counted> copy(owner);
            EXPECT_EQ(owner.Counts().strong, 2);
            EXPECT_EQ(owner.Counts().weak, 2);
        }
        first = owner;
        second = first;
        EXPECT_EQ(&first.Counts(), &owner.Counts());
        EXPECT_EQ(owner.Counts().weak, 3);
        EXPECT_TRUE(first.IsValid());
        EXPECT_EQ(first.Get(), owner.Get());

        StrongHandle<Counted> locked;
        EXPECT_TRUE(second.Lock(locked));
        EXPECT_EQ(locked.Get(), owner.Get());
        EXPECT_EQ(owner.Counts().strong, 2);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(first.IsValid());
    EXPECT_FALSE(second.IsValid());
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(first.Counts().strong, 0);
    EXPECT_EQ(first.Counts().weak, 2); // the block lives on for the two watchers

    // Locking an expired handle gives an empty handle, not the dead object.
    StrongHandle<Counted> revived(NewObject());
    EXPECT_FALSE(first.Lock(revived));
    EXPECT_EQ(revived.Get(), nullptr);
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(first.Lock());
}

TEST_F(HandleTest, SelfAssignmentKeepsCountsAndObject)
{
    StrongHandle<Counted> strong(NewObject());
    WeakHandle<Counted> weak(strong);
    StrongHandle<Counted>& strongAlias = strong;
    WeakHandle<Counted>& weakAlias = weak;
    strong = strongAlias;
    weak = weakAlias;
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(strong.Counts().strong, 1);
    EXPECT_EQ(strong.Counts().weak, 2);
    EXPECT_TRUE(weak.IsValid());

    // Assigning another handle releases the old object.
    strong = StrongHandle<Counted>(NewObject());
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(weak.IsValid());
    weak = strong;
    EXPECT_TRUE(weak.IsValid());
    strong.Reset();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(strong.Get(), nullptr);
    EXPECT_EQ(strong.Counts().strong, 1);
}

TEST_F(HandleTest, DefaultWeakHandleOwnsAPrivateBlock)
{
    WeakHandle<Counted> empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.Counts().strong, 0);
    EXPECT_EQ(empty.Owner().weak, 1);
    EXPECT_NE(&empty.Counts(), &empty.Owner());
    {
        WeakHandle<Counted> copy(empty);
        EXPECT_EQ(&copy.Counts(), &empty.Owner());
        EXPECT_EQ(empty.Owner().weak, 2);
        EXPECT_FALSE(copy.IsValid());
    }
    EXPECT_EQ(empty.Owner().weak, 1);

    // An empty strong handle has its own {1, 1} block and destroys nothing on release.
    StrongHandle<Counted> none;
    EXPECT_EQ(none.Counts().strong, 1);
    EXPECT_EQ(none.Counts().weak, 1);
    WeakHandle<Counted> watchingNothing(none);
    EXPECT_FALSE(watchingNothing.IsValid());
}

TEST_F(HandleTest, HandlesConvertFromDerivedTypes)
{
    StrongHandle<DerivedCounted> derived(new DerivedCounted(&destroyed));
    StrongHandle<Counted> base(derived);
    WeakHandle<Counted> weak(derived);
    EXPECT_EQ(derived.Counts().strong, 2);
    EXPECT_EQ(derived.Counts().weak, 3);
    derived.Reset();
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(weak.IsValid());
    base.Reset();
    EXPECT_EQ(destroyed, 1); // through the virtual destructor
    EXPECT_FALSE(weak.IsValid());
}

TEST_F(HandleTest, RefPtrSharesOneCount)
{
    {
        RefPtr<Counted> a(NewObject());
        RefPtr<Counted> b(a);
        RefPtr<Counted> c;
        c = b;
        EXPECT_EQ(GetImpl(a), GetImpl(c));
    }
    EXPECT_EQ(destroyed, 1);
}

// Holds handles in static storage, like the program's globals do.
struct HandleHolder {
    std::vector<StrongHandle<int>> strong;
    std::vector<WeakHandle<int>> weak;
};

TEST(HandleLifetime, HandlesReleasedAtExitAfterTheirAllocatorWasFirstUsed)
{
    // A fresh process, so that the allocator comes into being only after the holder: a holder
    // destroyed at exit then outlives every exit handler registered after it. The allocator must
    // still be there when the holder lets go of its handles.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static HandleHolder holder;
            for (int i = 0; i < 100; ++i) {
                holder.strong.emplace_back(new int(i));
                holder.weak.emplace_back(holder.strong.back());
            }
            static RefPtr<int> shared(new int(7));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace handle_test
} // namespace
