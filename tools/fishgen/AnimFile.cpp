/*
 * Serialises animation blocks into a text X file. EncodeAnimStream packs each set's name, tracks
 * and keys into a little-endian byte stream, padded to whole DWORDs. WriteAnimBlock turns that
 * stream into decimal DWORD words inside one BinaryAnimationBlock object. WriteAnimFile writes the
 * template definition once, then every block in order.
 */
#include "tools/fishgen/AnimFile.h"

#include "tools/packtool/LittleEndian.h"

#include <cstring>

namespace fishgen {

namespace {

using packtool::PutU32;

// The float goes out as its exact bit pattern; memcpy avoids reading it through an integer
// pointer.
void PutFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    PutU32(out, bits);
}

// An empty name becomes a single zero byte.
void PutName(std::vector<uint8_t>& out, const std::string& name)
{
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
}

} // namespace

std::vector<uint8_t> EncodeAnimStream(const std::vector<AnimSet>& sets)
{
    std::vector<uint8_t> out;
    PutU32(out, static_cast<uint32_t>(sets.size()));
    for (const AnimSet& set : sets) {
        PutName(out, set.name);
        PutU32(out, static_cast<uint32_t>(set.tracks.size()));
        for (const AnimTrack& track : set.tracks) {
            PutName(out, track.frame);
            PutU32(out, static_cast<uint32_t>(track.keys.size()));
            // Each key holds its time, then the scale, rotation and position floats, in that
            // order.
            for (const AnimKey& key : track.keys) {
                PutU32(out, key.time);
                for (float v : key.scale)
                    PutFloat(out, v);
                for (float v : key.rotation)
                    PutFloat(out, v);
                for (float v : key.position)
                    PutFloat(out, v);
            }
        }
    }
    // The padding lets WriteAnimBlock read four bytes at a time without passing the end.
    while (out.size() % 4 != 0)
        out.push_back(0);
    return out;
}

void WriteAnimBlock(XText& x, const AnimBlock& block)
{
    const std::vector<uint8_t> bytes = EncodeAnimStream(block.sets);
    std::vector<std::string> words;
    for (size_t i = 0; i < bytes.size(); i += 4) {
        // Reassembled low byte first, so an aligned PutU32 value comes back as the same number.
        const uint32_t word = static_cast<uint32_t>(bytes[i]) | static_cast<uint32_t>(bytes[i + 1]) << 8
            | static_cast<uint32_t>(bytes[i + 2]) << 16 | static_cast<uint32_t>(bytes[i + 3]) << 24;
        words.push_back(std::to_string(word));
    }
    x.Begin("BinaryAnimationBlock", block.name);
    // The word count comes before the words.
    x.Line(std::to_string(words.size()) + ";");
    x.Array(words, 10);
    x.End();
}

std::string WriteAnimFile(const std::vector<AnimBlock>& blocks)
{
    XText x;
    x.Raw(kBinaryAnimationBlockTemplate);
    for (const AnimBlock& block : blocks)
        WriteAnimBlock(x, block);
    return x.Text();
}

} // namespace fishgen
