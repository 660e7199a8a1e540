#pragma once
// The animation entry ("<stem>.anim"): a text X file that defines BinaryAnimationBlock itself and
// holds named blocks whose DWORDs carry the packed animation stream: setCount, then per set its
// NUL-terminated name and animCount, per animation its NUL-terminated frame name, keyCount and the
// 44-byte keys, padded with zeros to whole DWORDs.

#include "tools/fishgen/SceneWriter.h"
#include "tools/fishgen/XText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fishgen {

// The packed stream of a block's sets.
std::vector<uint8_t> EncodeAnimStream(const std::vector<AnimSet>& sets);
// One BinaryAnimationBlock object.
void WriteAnimBlock(XText& x, const AnimBlock& block);
// The whole ".anim" file.
std::string WriteAnimFile(const std::vector<AnimBlock>& blocks);

} // namespace fishgen
