// The packed animation stream of a BinaryAnimationBlock object (its locked data: the word count,
// then the words). What the decoder gives must fit the bytes (every key 44 of them), each set must
// find its tracks by their frame names and sample them, and the sets written back as a stream must
// decode to the same sets.

#include "fishmodel/BinaryAnimationBlock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Prints to standard error and aborts, which the fuzzing engine records as a crash for this input.
[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "animation block: %s\n", what.c_str());
    std::abort();
}

// Writes little-endian, low byte first.
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// Names are written NUL-terminated.
void PutName(std::vector<uint8_t>& out, const std::string& name)
{
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
}

// The sets as locked block data: the stream padded to words behind its word count.
std::vector<uint8_t> Encode(const AnimationSetList& list)
{
    // Layout: the set count, then for each set its name and track count, then for each track its
    // frame name, key count and raw key bytes.
    std::vector<uint8_t> stream;
    PutU32(stream, uint32_t(list.Count()));
    for (const RefPtr<AnimationSet>& set : list.Sets()) {
        PutName(stream, set->Name());
        PutU32(stream, uint32_t(set->Animations().size()));
        for (const auto& [frame, animation] : set->Animations()) {
            PutName(stream, frame);
            PutU32(stream, uint32_t(animation->Keys().size()));
            const auto* keys = reinterpret_cast<const uint8_t*>(animation->Keys().data());
            stream.insert(stream.end(), keys, keys + animation->Keys().size() * sizeof(AnimationKey));
        }
    }
    // Pads to a whole number of words so the count covers the stream exactly; 9 bytes become 12,
    // with a count of 3.
    while (stream.size() % 4)
        stream.push_back(0);
    std::vector<uint8_t> locked;
    PutU32(locked, uint32_t(stream.size() / 4));
    locked.insert(locked.end(), stream.begin(), stream.end());
    return locked;
}

void CheckSets(const AnimationSetList& list, size_t size)
{
    // Counts the fewest bytes the decoded sets could take: 4 for the set count, 5 per set (name
    // terminator and track count) without the set name, and per track its name, terminator, key
    // count and 44 bytes per key.
    size_t bytes = 4;
    for (const RefPtr<AnimationSet>& set : list.Sets()) {
        bytes += 5;
        uint32_t last = 0;
        for (const auto& [frame, animation] : set->Animations()) {
            bytes += frame.size() + 5 + animation->Keys().size() * sizeof(AnimationKey);
            // IndexOf must find the frame, and that index must lead back to this very track.
            if (animation->FrameName() != frame || set->IndexOf(frame.c_str()) < 0
                || set->Animations().begin()[set->IndexOf(frame.c_str())].second != animation)
                Fail("a track is not found by its frame name");
            // LastTime must equal the last key's time; tracks without keys skip this check.
            if (!animation->Keys().empty() && animation->LastTime() != animation->Keys().back().time)
                Fail("a track's last time is not its last key's");
            last = std::max(last, animation->LastTime());
            PoseKey pose;
            // Sampling before, inside and far beyond the track must succeed exactly when the track
            // has keys.
            for (double t : {-1.0, 0.0, 0.5 * animation->LastTime(), double(animation->LastTime()), 1e12}) {
                if (animation->Sample(pose, t) == animation->Keys().empty())
                    Fail("a track samples without keys, or not with them");
            }
        }
        if (set->LastTime() != last)
            Fail("a set's last time is not its tracks' latest");
    }
    // Because the count is a lower bound, exceeding the input size means the decoder produced
    // content the bytes cannot hold.
    if (bytes > size)
        Fail("more was decoded than the block holds");
}

bool SameSets(const AnimationSetList& a, const AnimationSetList& b)
{
    if (a.Count() != b.Count())
        return false;
    for (size_t i = 0; i < a.Count(); ++i) {
        const auto& x = a.At(i)->Animations();
        const auto& y = b.At(i)->Animations();
        if (a.At(i)->Name() != b.At(i)->Name() || x.size() != y.size())
            return false;
        for (size_t k = 0; k < x.size(); ++k) {
            // Keys are compared as raw bytes, so a NaN matches a NaN with the same bits.
            const std::vector<AnimationKey>& p = x.begin()[k].second->Keys();
            const std::vector<AnimationKey>& q = y.begin()[k].second->Keys();
            if (x.begin()[k].first != y.begin()[k].first || p.size() != q.size()
                || (!p.empty() && std::memcmp(p.data(), q.data(), p.size() * sizeof(AnimationKey)) != 0))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AnimationSetList list;
    std::string error;
    // A refusal must leave the list empty and give a message.
    if (!BinaryAnimationBlock::Decode(data, size, list, &error)) {
        if (list.Count() != 0 || error.empty())
            Fail("a refused block added sets, or said nothing");
        return 0;
    }
    CheckSets(list, size);
    // Round trip: re-encodes the sets and decodes them again, comparing names, track order and key
    // bytes.
    const std::vector<uint8_t> written = Encode(list);
    AnimationSetList again;
    if (!BinaryAnimationBlock::Decode(written.data(), written.size(), again, &error)
        || !SameSets(list, again))
        Fail("the sets written back decode otherwise");
    return 0;
}
