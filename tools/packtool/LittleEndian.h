#pragma once
// Appending little-endian numbers to the bytes of a file being made (a std::string or a
// std::vector<uint8_t>), for the pack writer and every generator's file formats.

#include <cstdint>

namespace packtool {

// The low 16 bits of value, least significant byte first.
template <class Bytes>
void PutU16(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 2; ++i)
        out.push_back(static_cast<typename Bytes::value_type>((value >> (8 * i)) & 0xFF));
}

// The 32 bits of value, least significant byte first.
template <class Bytes>
void PutU32(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<typename Bytes::value_type>((value >> (8 * i)) & 0xFF));
}

} // namespace packtool
