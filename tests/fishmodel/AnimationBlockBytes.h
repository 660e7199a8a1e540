#pragma once
// Animation blocks written byte by byte, as the generator writes them, for the tests.

#include "fishmodel/AnimationKey.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tmtest {

struct BlockBytes {
    std::vector<uint8_t> bytes;

    BlockBytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    BlockBytes& Name(const std::string& name)
    {
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
        return *this;
    }
    // A key at time with the position (x, 0, 0), unit scale and no rotation.
    BlockBytes& Key(uint32_t time, float x)
    {
        AnimationKey key;
        key.time = time;
        key.pose.position = Vector3(x, 0, 0);
        const auto* raw = reinterpret_cast<const uint8_t*>(&key);
        bytes.insert(bytes.end(), raw, raw + sizeof(key));
        return *this;
    }
    // The object data: the DWORD count, then the stream padded to whole DWORDs.
    std::vector<uint8_t> Locked() const
    {
        std::vector<uint8_t> mass = bytes;
        while (mass.size() % 4)
            mass.push_back(0);
        BlockBytes out;
        out.U32(static_cast<uint32_t>(mass.size() / 4));
        out.bytes.insert(out.bytes.end(), mass.begin(), mass.end());
        return out.bytes;
    }
    // The stream as the text of a BinaryAnimationBlock object named name.
    std::string XObject(const std::string& name) const
    {
        const std::vector<uint8_t> locked = Locked();
        std::string text
            = "BinaryAnimationBlock " + name + " {\n " + std::to_string(locked.size() / 4 - 1) + ";\n ";
        for (size_t i = 4; i < locked.size(); i += 4) {
            uint32_t word;
            std::memcpy(&word, &locked[i], 4);
            text += std::to_string(word) + (i + 4 < locked.size() ? ", " : ";");
        }
        if (locked.size() == 4)
            text += ";";
        return text + "\n}\n";
    }
};

// Two sets: "Swim" with S01 (keys 0 and 4800 at x 0 and 10) and S02 (one key at 2400), and "Turn"
// with S01 (one key at 9600).
inline BlockBytes TwoSets()
{
    BlockBytes b;
    b.U32(2);
    b.Name("Swim").U32(2);
    b.Name("S02").U32(1).Key(2400, 5);
    b.Name("S01").U32(2).Key(0, 0).Key(4800, 10);
    b.Name("Turn").U32(1);
    b.Name("S01").U32(1).Key(9600, 3);
    return b;
}

} // namespace tmtest
