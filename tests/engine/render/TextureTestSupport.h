#pragma once
// What the texture tests of the engine share: a device on the null renderer, packs built in
// memory, and small pictures.

#include "engine/io/ResourcePack.h"
#include "tests/platform/d3d9/NullDeviceTest.h"
#include "tests/platform/image/ImageFiles.h"
#include "tools/packtool/PackWriter.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace texturetest {

// A resource pack read from memory that it keeps.
class MemoryPack {
public:
    explicit MemoryPack(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        std::vector<packtool::PackInput> inputs;
        for (const auto& entry : entries)
            inputs.push_back({entry.first, std::vector<uint8_t>(entry.second.begin(), entry.second.end()),
                packtool::EntryForm::Deflated});
        std::string error;
        EXPECT_TRUE(packtool::BuildPack("", inputs, false, &m_bytes, &error)) << error;
        m_block.size = int32_t(m_bytes.size());
        m_block.data = m_bytes.data();
        EXPECT_TRUE(m_pack.Open(nullptr, DataStream::ModeMemory, &m_block));
    }
    ~MemoryPack() { m_block.data = nullptr; }

    ResourcePack* operator->() { return &m_pack; }
    ResourcePack* get() { return &m_pack; }

private:
    std::vector<uint8_t> m_bytes;
    DataBlock m_block;
    ResourcePack m_pack;
};

// A w x h 32-bit TGA (top row first) of one colour, 0xAARRGGBB.
inline std::string SolidTga(unsigned width, unsigned height, uint32_t argb)
{
    std::string pixel(4, '\0');
    std::memcpy(&pixel[0], &argb, 4);
    std::string pixels;
    for (unsigned i = 0; i < width * height; ++i)
        pixels += pixel;
    return imagetest::Tga(2, width, height, 32, 0x28, pixels);
}

// Texel (x, y) of level `level` of a 32-bit texture.
inline uint32_t TexelAt(IDirect3DTexture9* texture, UINT level, UINT x, UINT y)
{
    D3DLOCKED_RECT locked;
    if (FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY)))
        return 0xDEADBEEF;
    uint32_t texel;
    std::memcpy(&texel, static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
    texture->UnlockRect(level);
    return texel;
}

} // namespace texturetest
