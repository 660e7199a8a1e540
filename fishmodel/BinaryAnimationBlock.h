#pragma once
// The animation entry's packed sets: a BinaryAnimationBlock object {DWORD Count; array DWORD
// mass[Count]} whose mass is a little-endian byte stream:
//
//   setCount (u32), then per set: name (NUL-terminated), animCount (u32), then per animation:
//   frame name (NUL-terminated), keyCount (u32), keyCount 44-byte keys {u32 time, float scale[3],
//   float rotation[4] (x y z w), float position[3]}
//
// Every count and name is checked against the bytes present: a short or lying block is refused
// as a whole, with the reason.

#include "fishmodel/AnimationSetList.h"

#include <cstddef>
#include <string>

class XFileNode;

struct BinaryAnimationBlock {
    // Decodes the locked object data (Count, then mass) and appends every set to list, named "a",
    // "b", "c" ... by its place in the block. On failure nothing is appended and *error says why.
    static bool Decode(const void* data, size_t size, AnimationSetList& list, std::string* error);
    // Locks the node's data, decodes it, unlocks it.
    static bool DecodeNode(XFileNode& node, AnimationSetList& list, std::string* error);
};
