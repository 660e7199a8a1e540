#pragma once
// An intrusive, singly linked list of named nodes with use counts. Classes that keep lists of
// named things derive their items from NamedListNode and their container from NamedList. The list
// can fill itself from a directory listing.

#include <cstdint>

class NamedListNode {
public:
    NamedListNode();
    explicit NamedListNode(const char* name);
    virtual ~NamedListNode();
    NamedListNode(const NamedListNode&) = delete;
    NamedListNode& operator=(const NamedListNode&) = delete;

    // Frees the old name and keeps a copy of s (no name for a null s).
    virtual void SetName(const char* s);

    const char* Name() const { return m_name; }
    int32_t Count() const { return m_count; }
    NamedListNode* Next() const { return m_next; }

protected:
    friend class NamedList;
    char* m_name;
    int32_t m_count; // the node's use count; for a list: its number of entries
    NamedListNode* m_next;
};

class NamedList : public NamedListNode {
public:
    NamedList();
    // Deletes every entry through its virtual destructor.
    ~NamedList() override;

    NamedListNode* First() const { return m_next; }

    // Every insertion raises the node's use count and the list's count; a null node is ignored.
    void PushFront(NamedListNode* node);
    void PushBack(NamedListNode* node);
    // After `after`; first when after is null or the list is empty; last when after is not in it.
    void InsertAfter(NamedListNode* node, NamedListNode* after);
    // PushBack for a null `before`, PushFront when it is the first entry or the list is empty, in
    // front of it otherwise, last when it is not in the list.
    void InsertBefore(NamedListNode* node, NamedListNode* before);
    // Unlinks the node (its use count stays); 0 when it is not in the list.
    int Remove(NamedListNode* node);
    // A node used more than twice loses one use; any other is removed and deleted. 0 when it is
    // not in the list.
    int Release(NamedListNode* node);
    void Clear();
    int IndexOf(const NamedListNode* node) const;
    NamedListNode* At(int index) const;
    // The first entry whose name starts with exactly the same character and then equals name
    // without regard to case; null for none or a null name.
    NamedListNode* Find(const char* name) const;
    // Swaps the entries at two positions; 0 when either is invalid.
    int Swap(int i, int j);
    // Fills the list with the matches of a FindFirstFileA pattern; folders end in "\" (and are the
    // only entries with foldersOnly). order > 0 sorts ascending, < 0 descending (lstrcmpiA; equal
    // names keep the order found), 0 reverses the order found. Returns the count.
    int ScanDirectory(const char* pattern, int order, bool foldersOnly);

private:
    bool Contains(const NamedListNode* node) const;
    // Links node behind previous (the list itself for the front).
    void LinkAfter(NamedListNode* node, NamedListNode* previous);
};
