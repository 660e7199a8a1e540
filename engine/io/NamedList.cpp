/*
 * The list object is itself the head node, so its m_next is the first entry. Every insertion ends
 * in LinkAfter behind a predecessor, with the list standing in as the front's predecessor. Nodes
 * own their name as a calloc'd copy that their destructor frees. Positions are found by walking
 * from the head, so Contains, IndexOf, At and Swap take linear time. Clear and the list's
 * destructor delete every linked node, so linked nodes must come from new.
 */
#include "engine/io/NamedList.h"

#include "engine/io/PathBuffer.h"

#include <cstdlib>
#include <cstring>
#include <utility>

NamedListNode::NamedListNode() : m_name(nullptr), m_count(0), m_next(nullptr) { }

NamedListNode::NamedListNode(const char* name) : NamedListNode()
{
    // Not through the virtual SetName: a derived class is not built yet.
    NamedListNode::SetName(name);
}

NamedListNode::~NamedListNode()
{
    std::free(m_name);
}

void NamedListNode::SetName(const char* s)
{
    std::free(m_name);
    m_name = nullptr;
    if (s) {
        const size_t length = std::strlen(s);
        // calloc zeroes the extra byte, so copying length characters leaves the name terminated;
        // if allocation fails, the node simply has no name.
        m_name = static_cast<char*>(std::calloc(length + 1, 1));
        if (m_name)
            std::memcpy(m_name, s, length);
    }
}

NamedList::NamedList() = default;

NamedList::~NamedList()
{
    Clear();
}

bool NamedList::Contains(const NamedListNode* node) const
{
    for (const NamedListNode* p = m_next; p; p = p->m_next) {
        if (p == node)
            return true;
    }
    return false;
}

void NamedList::LinkAfter(NamedListNode* node, NamedListNode* previous)
{
    node->m_next = previous->m_next;
    previous->m_next = node;
    // Only Release lowers the node's use count again; Remove leaves it as it is.
    ++node->m_count;
    ++m_count;
}

void NamedList::PushFront(NamedListNode* node)
{
    if (node)
        LinkAfter(node, this);
}

void NamedList::PushBack(NamedListNode* node)
{
    if (!node)
        return;
    NamedListNode* last = this;
    while (last->m_next)
        last = last->m_next;
    LinkAfter(node, last);
}

void NamedList::InsertAfter(NamedListNode* node, NamedListNode* after)
{
    if (!node)
        return;
    // An empty list has no place for after, so the node goes first even when after is given.
    if (!after || !m_next)
        PushFront(node);
    else if (!Contains(after))
        PushBack(node); // never link into another list
    else
        LinkAfter(node, after);
}

void NamedList::InsertBefore(NamedListNode* node, NamedListNode* before)
{
    if (!node)
        return;
    if (!before) {
        PushBack(node);
        return;
    }
    if (!m_next || before == m_next) {
        PushFront(node);
        return;
    }
    // The walk looks for the entry whose successor is before, so the node can be linked behind it;
    // the loop ends at the last entry, which has no successor to compare.
    for (NamedListNode* p = m_next; p->m_next; p = p->m_next) {
        if (p->m_next == before) {
            LinkAfter(node, p);
            return;
        }
    }
    PushBack(node);
}

int NamedList::Remove(NamedListNode* node)
{
    if (!node)
        return 0;
    // Starting from the list itself lets the first entry be unlinked like any other, through its
    // predecessor's m_next.
    for (NamedListNode* p = this; p->m_next; p = p->m_next) {
        if (p->m_next == node) {
            p->m_next = node->m_next;
            node->m_next = nullptr;
            --m_count;
            return 1;
        }
    }
    return 0;
}

int NamedList::Release(NamedListNode* node)
{
    if (!node || !m_next || !Contains(node))
        return 0;
    // For example, a node with count 3 drops to 2 and stays linked; at count 2 or less it is
    // unlinked and deleted.
    if (node->m_count > 2) {
        --node->m_count;
        return 1;
    }
    Remove(node);
    delete node;
    return 1;
}

void NamedList::Clear()
{
    // The head is detached first, so the list is already empty while the nodes' virtual
    // destructors run.
    NamedListNode* p = m_next;
    m_next = nullptr;
    m_count = 0;
    while (p) {
        NamedListNode* next = p->m_next;
        delete p;
        p = next;
    }
}

int NamedList::IndexOf(const NamedListNode* node) const
{
    int index = 0;
    for (const NamedListNode* p = m_next; p; p = p->m_next, ++index) {
        if (p == node)
            return index;
    }
    return -1;
}

NamedListNode* NamedList::At(int index) const
{
    if (index < 0)
        return nullptr;
    NamedListNode* p = m_next;
    for (; p && index > 0; --index)
        p = p->m_next;
    return p;
}

NamedListNode* NamedList::Find(const char* name) const
{
    if (!name)
        return nullptr;
    for (NamedListNode* p = m_next; p; p = p->m_next) {
        // The first-character test is a quick filter that runs ahead of the case-blind comparison.
        if (p->m_name && p->m_name[0] == name[0] && _stricmp(p->m_name, name) == 0)
            return p;
    }
    return nullptr;
}

int NamedList::Swap(int i, int j)
{
    NamedListNode* a = At(i);
    NamedListNode* b = At(j);
    if (!a || !b)
        return 0;
    if (i == j)
        return 1;
    // Once i < j, a's predecessor can never be b, so only two cases remain.
    if (i > j) {
        std::swap(a, b);
        std::swap(i, j);
    }
    // a comes before b: relink both by their predecessors.
    NamedListNode* beforeA = i == 0 ? static_cast<NamedListNode*>(this) : At(i - 1);
    NamedListNode* beforeB = At(j - 1);
    NamedListNode* afterB = b->m_next;
    // For adjacent entries such as positions 2 and 3, beforeB is a itself, and the general
    // relinking would make b point to itself. Here the order becomes beforeA, b, a, afterB.
    if (beforeB == a) { // neighbours
        beforeA->m_next = b;
        b->m_next = a;
        a->m_next = afterB;
    } else {
        NamedListNode* afterA = a->m_next;
        beforeA->m_next = b;
        b->m_next = afterA;
        beforeB->m_next = a;
        a->m_next = afterB;
    }
    return 1;
}

int NamedList::ScanDirectory(const char* pattern, int order, bool foldersOnly)
{
    Clear();
    if (!pattern)
        return 0;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern, &data);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do {
        const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (foldersOnly && !folder)
            continue;
        PathBuffer name;
        name.Set(data.cFileName);
        if (folder)
            name.AppendBackslash();
        NamedListNode* node = new NamedListNode(name.Text());
        // An unsorted scan pushes each match to the front, which reverses the order found.
        if (order == 0 || !m_next) {
            PushFront(node);
            continue;
        }
        NamedListNode* before = nullptr;
        // Finds the first entry that should follow the new name: a greater name when ascending, a
        // smaller one when descending. Equal names are passed over, so a later match lands behind
        // earlier equals.
        for (NamedListNode* p = m_next; p; p = p->m_next) {
            const int compare = lstrcmpiA(p->m_name, node->m_name);
            if ((order > 0 && compare > 0) || (order < 0 && compare < 0)) {
                before = p;
                break;
            }
        }
        // before always comes from this list here; InsertBefore walks again to find its
        // predecessor.
        if (before)
            InsertBefore(node, before);
        else
            PushBack(node);
    } while (FindNextFileA(search, &data));
    FindClose(search);
    // Clear reset the count at the start, so this is the number of entries the scan linked.
    return m_count;
}
