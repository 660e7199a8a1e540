/*
 * Copies a 32-bit surface's texels out to, or fills them from, plain 0xAARRGGBB values. Each row
 * is read or written at the locked pitch, which can be wider than width * 4.
 */
#pragma once
// Reading and filling 32-bit surfaces in the loader tests (0xAARRGGBB, top row first).

#include <d3d9.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace texturetest {

inline std::vector<uint32_t> ReadTexels(IDirect3DSurface9* surface)
{
    D3DSURFACE_DESC desc;
    surface->GetDesc(&desc);
    std::vector<uint32_t> texels(size_t(desc.Width) * desc.Height);
    D3DLOCKED_RECT locked;
    // On failure the zero-filled vector of the right size is still returned, so the caller's
    // comparison fails instead of indexing past the end.
    if (FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        ADD_FAILURE() << "surface cannot be locked";
        return texels;
    }
    for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(&texels[size_t(y) * desc.Width],
            static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch, desc.Width * 4);
    surface->UnlockRect();
    return texels;
}

inline void FillTexels(IDirect3DSurface9* surface, uint32_t argb)
{
    D3DSURFACE_DESC desc;
    surface->GetDesc(&desc);
    D3DLOCKED_RECT locked;
    // ASSERT returns from this void function, leaving the surface unfilled.
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < desc.Height; ++y)
        for (UINT x = 0; x < desc.Width; ++x)
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &argb, 4);
    surface->UnlockRect();
}

} // namespace texturetest
