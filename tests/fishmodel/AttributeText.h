#pragma once
// Attribute files written as text for the tests: the block records from raw bytes, the part
// records and the string lists.

#include "fishmodel/AttributeBlock.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tmtest {

// 160 bytes set by offset.
struct RawBlock {
    uint8_t bytes[AttributeBlock::kSize] = {};

    RawBlock& Float(size_t offset, float value)
    {
        std::memcpy(bytes + offset, &value, 4);
        return *this;
    }
    RawBlock& Byte(size_t offset, uint8_t value)
    {
        bytes[offset] = value;
        return *this;
    }
    uint32_t Word(size_t offset) const
    {
        uint32_t word;
        std::memcpy(&word, bytes + offset, 4);
        return word;
    }

    // FishAtt2: the 40 words.
    std::string Whole() const
    {
        std::string text = "FishAtt2 {\n ";
        for (size_t offset = 0; offset < 160; offset += 4)
            text += std::to_string(Word(offset)) + (offset + 4 < 160 ? "," : ";\n}\n");
        return text;
    }
    // FishAtt1: six floats, four bytes, thirteen words (the first 80 bytes).
    std::string Short() const
    {
        std::string text = "FishAtt1 {\n ";
        for (size_t offset = 0; offset < 24; offset += 4) {
            float value;
            std::memcpy(&value, bytes + offset, 4);
            text += std::to_string(value) + ";";
        }
        text += "\n " + std::to_string(bytes[24]) + "," + std::to_string(bytes[25]) + ","
            + std::to_string(bytes[26]) + "," + std::to_string(bytes[27]) + ";\n ";
        for (size_t offset = 28; offset < 80; offset += 4)
            text += std::to_string(Word(offset)) + (offset + 4 < 80 ? "," : ";\n}\n");
        return text;
    }
};

// A BString element: its count with the NUL, then its characters and the NUL.
inline std::string BString(const std::string& text)
{
    std::string out = std::to_string(text.size() + 1) + ";";
    for (unsigned char c : text)
        out += std::to_string(c) + ",";
    return out + "0;";
}

inline std::string StringList(const std::vector<std::string>& strings)
{
    std::string text = "BStringList {\n " + std::to_string(strings.size()) + ";\n ";
    for (size_t i = 0; i < strings.size(); ++i)
        text += BString(strings[i]) + (i + 1 < strings.size() ? "," : ";");
    return text + "\n}\n";
}

inline std::string AttFile(const std::string& body)
{
    return "xof 0303txt 0032\n" + body;
}

} // namespace tmtest
