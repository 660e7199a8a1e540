/*
 * Exercises NamedList, a linked list of named nodes, through insertion at either end or beside a
 * position, removal, lookup by index or name, swapping by index, Release and filling the list from
 * a directory scan. Each insertion adds one to a node's use count, and Release relies on that
 * count to choose between lowering it and deleting the node. The Names helper walks First and Next
 * and checks Count against the walk, so every test that lists the names also checks that the count
 * stays in step with the links.
 */
#include "engine/io/NamedList.h"

#include "platform/win32/HostPath.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A node that reports its deletion, so ownership shows.
class TrackedNode : public NamedListNode {
public:
    // The counter is not owned and must outlive the node.
    TrackedNode(const char* name, int* deletions) : NamedListNode(name), m_deletions(deletions) { }
    // Each deletion adds one to the counter, so a test can see exactly when the list destroys a
    // node.
    ~TrackedNode() override { ++*m_deletions; }

private:
    int* m_deletions;
};

std::vector<std::string> Names(const NamedList& list)
{
    std::vector<std::string> names;
    for (NamedListNode* p = list.First(); p; p = p->Next())
        names.push_back(p->Name() ? p->Name() : "<null>");
    // Counting the links by hand and comparing them with Count catches a count that drifts from
    // the real entries.
    EXPECT_EQ(list.Count(), static_cast<int32_t>(names.size())) << "the list's count follows its entries";
    return names;
}

typedef std::vector<std::string> Strings;

} // namespace

// Traced order: b; a b; a b d; a b c d; a b c c2 d; start goes before the first node and end goes
// last. The first node is placed before everything else.
TEST(NamedList, InsertionsKeepOrderAndCounts)
{
    NamedList list;
    auto* b = new NamedListNode("b");
    auto* d = new NamedListNode("d");
    list.PushBack(b);
    list.PushFront(new NamedListNode("a"));
    list.PushBack(d);
    list.InsertAfter(new NamedListNode("c"), b);
    list.InsertBefore(new NamedListNode("c2"), d);
    list.InsertBefore(new NamedListNode("start"), list.First());
    // A null position for InsertBefore appends the node at the end.
    list.InsertBefore(new NamedListNode("end"), nullptr);
    // A null position for InsertAfter puts the node at the front.
    list.InsertAfter(new NamedListNode("first"), nullptr);
    // A null node is ignored, and the list keeps its eight entries.
    list.PushBack(nullptr);
    EXPECT_EQ(Names(list), (Strings {"first", "start", "a", "b", "c", "c2", "d", "end"}));
    EXPECT_EQ(b->Count(), 1) << "each insertion is one use";

    NamedListNode stranger("x"); // of no list
    list.InsertBefore(new NamedListNode("tail"), &stranger);
    list.InsertAfter(new NamedListNode("tail2"), &stranger);
    EXPECT_EQ(Names(list).back(), "tail2") << "a position outside the list means the end";

    // tail and tail2 went to the end, so d still sits at 6: first 0, start 1, a 2, b 3, c 4, c2 5,
    // d 6.
    EXPECT_EQ(list.IndexOf(d), 6);
    EXPECT_EQ(list.IndexOf(&stranger), -1);
    EXPECT_EQ(list.At(0)->Name(), std::string("first"));
    // An index equal to Count is one past the last entry.
    EXPECT_EQ(list.At(list.Count()), nullptr);
    EXPECT_EQ(list.At(-1), nullptr);

    // Remove reports 1 only while the node is linked. It unlinks the node without deleting it,
    // which is why the test deletes d itself.
    EXPECT_EQ(list.Remove(d), 1);
    EXPECT_EQ(list.Remove(d), 0);
    EXPECT_EQ(d->Next(), nullptr);
    EXPECT_EQ(d->Count(), 1) << "removal leaves the use count";
    delete d;
}

// shared is pushed three times with removals in between, so its use count climbs to three while it
// is listed once.
TEST(NamedList, ReleaseDeletesUnlessUsedMoreThanTwice)
{
    int deletions = 0;
    NamedList list;
    auto* shared = new TrackedNode("shared", &deletions);
    auto* single = new TrackedNode("single", &deletions);
    list.PushBack(shared);
    list.PushBack(single);
    list.Remove(shared);
    list.PushBack(shared);
    list.Remove(shared);
    list.PushBack(shared); // three uses now
    // With three uses, Release only lowers the count to two and keeps the node linked, which is
    // why the next Release still finds it.
    EXPECT_EQ(list.Release(shared), 1);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(shared->Count(), 2);
    // At two uses, Release unlinks the node and deletes it, leaving only single in the list.
    EXPECT_EQ(list.Release(shared), 1);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(list.Count(), 1);
    TrackedNode outside("outside", &deletions);
    // A node that is not in the list is neither deleted nor counted.
    EXPECT_EQ(list.Release(&outside), 0);
    // Clear deletes single, the last node still linked.
    list.Clear();
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Release(single), 0) << "an empty list releases nothing";
}

// Find compares the first character exactly and the rest without case. "abc" therefore matches
// "aBC", not "Abc", and "ABC" matches "Abc".
TEST(NamedList, FindNeedsTheSameFirstCharacter)
{
    NamedList list;
    // An unnamed node comes first, so Find must pass over a null name.
    list.PushBack(new NamedListNode());
    list.PushBack(new NamedListNode("Abc"));
    list.PushBack(new NamedListNode("aBC"));
    EXPECT_EQ(list.Find("abc"), list.At(2));
    EXPECT_EQ(list.Find("ABC"), list.At(1));
    EXPECT_EQ(list.Find("abd"), nullptr);
    EXPECT_EQ(list.Find(nullptr), nullptr);
    list.At(0)->SetName("zz");
    // 'Z' and 'z' differ in the first character, so no match is found even though the rest ignores
    // case.
    EXPECT_EQ(list.Find("ZZ"), nullptr);
    EXPECT_EQ(list.Find("zZ"), list.At(0));
}

// Swap exchanges two positions and returns 1. An index outside 0 to Count-1 returns 0 and changes
// nothing. Swapping an index with itself still counts as done.
TEST(NamedList, SwapMovesEntriesNotNames)
{
    NamedList list;
    for (const char* name : {"first", "second", "third", "fourth"})
        list.PushBack(new NamedListNode(name));
    NamedListNode* first = list.At(0);
    EXPECT_EQ(list.Swap(2, 0), 1);
    EXPECT_EQ(Names(list), (Strings {"third", "second", "first", "fourth"}));
    EXPECT_EQ(list.IndexOf(first), 2) << "an entry held by identity follows the move";
    EXPECT_EQ(list.Swap(2, 3), 1);
    EXPECT_EQ(Names(list), (Strings {"third", "second", "fourth", "first"}));
    EXPECT_EQ(list.Swap(1, 1), 1);
    EXPECT_EQ(list.Swap(0, 4), 0);
    EXPECT_EQ(list.Swap(-1, 0), 0);
    EXPECT_EQ(Names(list), (Strings {"third", "second", "fourth", "first"}));
    EXPECT_EQ(first->Count(), 1);
}

// The files are created under "Fish", but the pattern says "FISH", so the folder is matched
// without case. Order 1 sorts names up and order -1 sorts them down, both without case, so "A.kmf"
// comes before "b.kmf". Folders end in a backslash and include "." and "..".
TEST(NamedList, ScanDirectorySortsAndMarksFolders)
{
    tmtest::TempDir dir;
    for (const char* name : {"b.kmf", "A.kmf", "c.kmf", "notes.txt"})
        ASSERT_TRUE(tmtest::WriteFile(dir.file(std::string("Fish/") + name), "x"));
    std::filesystem::create_directories(dir.file("Fish/sub"));
    const std::string fish = platform::WindowsPath(dir.path()) + "\\FISH\\";
    const struct {
        const char* pattern;
        int order;
        bool foldersOnly;
        Strings names;
    } cases[] = {
        {"*.kmf", 1, false, {"A.kmf", "b.kmf", "c.kmf"}},
        {"*.KMF", -1, false, {"c.kmf", "b.kmf", "A.kmf"}},
        {"*.kmf", 0, false, {"c.kmf", "b.kmf", "A.kmf"}}, // the system's order, reversed
        {"*", 1, true, {"..\\", ".\\", "sub\\"}}, // a backslash sorts after "."
        {"*", -1, false, {"sub\\", "notes.txt", "c.kmf", "b.kmf", "A.kmf", ".\\", "..\\"}},
    };
    // One list is reused for every case; each scan replaces what the previous one left.
    NamedList list;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " order " + std::to_string(c.order));
        EXPECT_EQ(list.ScanDirectory((fish + c.pattern).c_str(), c.order, c.foldersOnly),
            static_cast<int>(c.names.size()));
        EXPECT_EQ(Names(list), c.names);
    }
    // The scan returns the number of names found, here 0.
    EXPECT_EQ(list.ScanDirectory((fish + "*.zip").c_str(), 1, false), 0) << "no match empties the list";
    EXPECT_EQ(list.Count(), 0);
}

// kq1.kmf and KQ1.kmf compare equal without case. They keep the same relative order in both
// directions, so ties are not reversed by a descending sort.
TEST(NamedList, ScanKeepsTheFoundOrderOfEqualNames)
{
    tmtest::TempDir dir;
    for (const char* name : {"kq1.kmf", "KQ1.kmf", "kq0.kmf"})
        ASSERT_TRUE(tmtest::WriteFile(dir.file(name), "x"));
    const std::string pattern = platform::WindowsPath(dir.path()) + "\\*.kmf";
    NamedList list;
    list.ScanDirectory(pattern.c_str(), 1, false);
    EXPECT_EQ(Names(list), (Strings {"kq0.kmf", "KQ1.kmf", "kq1.kmf"}));
    list.ScanDirectory(pattern.c_str(), -1, false);
    EXPECT_EQ(Names(list), (Strings {"KQ1.kmf", "kq1.kmf", "kq0.kmf"}));
}
