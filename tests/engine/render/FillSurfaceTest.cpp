// A whole surface filled with one colour, in the surface's own format.

#include "engine/render/FillSurface.h"
#include "tests/platform/d3d9/NullDeviceTest.h"

#include <cstring>

namespace tmtest {
namespace {

class FillSurfaceTest : public NullDeviceTest { };

TEST_F(FillSurfaceTest, EveryTexelTakesTheColourInTheSurfacesFormat)
{
    // Each expected texel is the colour in that format: A8R8G8B8 keeps 0x80FF4020 as it is, R5G6B5
    // keeps the top five red bits as 0xF800, and white in A4R4G4B4 is 0xFFFF.
    const struct Case {
        D3DFORMAT format;
        D3DCOLOR colour;
        UINT bytesPerTexel;
        uint32_t texel;
    } cases[] = {
        {D3DFMT_A8R8G8B8, 0x80FF4020, 4, 0x80FF4020},
        {D3DFMT_X8R8G8B8, 0xFF000000, 4, 0x000000},
        {D3DFMT_R5G6B5, 0xFFFF0000, 2, 0xF800},
        {D3DFMT_A4R4G4B4, 0xFFFFFFFF, 2, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        IDirect3DSurface9* surface = nullptr;
        // Rows of the 7-by-5 surface are reached by locked.Pitch rather than width times texel
        // size, since a row may carry padding.
        ASSERT_EQ(m_device->CreateOffscreenPlainSurface(7, 5, c.format, D3DPOOL_SCRATCH, &surface, nullptr),
            D3D_OK);
        EXPECT_EQ(FillSurfaceWithColour(surface, c.colour), D3D_OK);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        int wrong = 0;
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                uint32_t texel = 0;
                // Only the texel's own bytes are copied into the zeroed word, so a 2-byte texel
                // compares with its upper half zero.
                std::memcpy(&texel,
                    static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch + x * c.bytesPerTexel,
                    c.bytesPerTexel);
                // The X byte of X8R8G8B8 has no set value, so only the low 24 bits are compared.
                const uint32_t mask = c.format == D3DFMT_X8R8G8B8 ? 0xFFFFFF : 0xFFFFFFFF;
                wrong += (texel & mask) != c.texel;
            }
        }
        EXPECT_EQ(wrong, 0);
        surface->UnlockRect();
        surface->Release();
    }
    // A null surface is refused with D3DERR_INVALIDCALL.
    EXPECT_EQ(FillSurfaceWithColour(nullptr, 0), D3DERR_INVALIDCALL);
}

} // namespace
} // namespace tmtest
