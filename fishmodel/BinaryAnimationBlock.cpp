/*
 * Decodes a packed animation block in two stages. A header cursor reads the word count and bounds
 * the payload, and a second cursor walks the payload set by set through AnimationSet::Load. Sets
 * are gathered in a local list and appended only when no read failed, so the list gets all of them
 * or none.
 */
#include "fishmodel/BinaryAnimationBlock.h"

#include "engine/io/XFileNode.h"
#include "fishmodel/BlockCursor.h"

#include <vector>

bool BinaryAnimationBlock::Decode(const void* data, size_t size, AnimationSetList& list, std::string* error)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Null data is read as zero bytes, so the count read fails with a message instead of touching
    // memory.
    BlockCursor header(bytes, bytes ? size : 0);
    uint32_t words = 0;
    if (!header.Count(&words, 4, "the word count")) {
        *error = header.Error();
        return false;
    }
    // Count has already checked words * 4 against the bytes after the count word, so this cursor
    // stays inside data. For example, a 12-byte block allows at most 2 words.
    BlockCursor cursor(bytes + 4, static_cast<size_t>(words) * 4);
    uint32_t count = 0;
    // A set takes at least its name's NUL and its animation count.
    std::vector<RefPtr<AnimationSet>> sets;
    if (cursor.Count(&count, 5, "the set count")) {
        for (uint32_t i = 0; i < count; ++i) {
            RefPtr<AnimationSet> set(new AnimationSet);
            // A failed load stops the loop; whether anything is appended is decided by the
            // cursor's failure state below.
            if (!set->Load(cursor))
                break;
            // The name Load read from the block is replaced: set 0 becomes "a", set 1 becomes "b".
            set->SetName(std::string(1, static_cast<char>('a' + i)));
            sets.push_back(set);
        }
    }
    if (cursor.Failed()) {
        *error = cursor.Error();
        return false;
    }
    // This point is reached only when no read failed.
    for (const RefPtr<AnimationSet>& set : sets)
        list.Append(set);
    return true;
}

bool BinaryAnimationBlock::DecodeNode(XFileNode& node, AnimationSetList& list, std::string* error)
{
    SIZE_T size = 0;
    LPCVOID data = nullptr;
    if (FAILED(node.Lock(&size, &data))) {
        *error = "the block's data cannot be read";
        return false;
    }
    const bool decoded = Decode(data, size, list, error);
    node.Unlock();
    return decoded;
}
