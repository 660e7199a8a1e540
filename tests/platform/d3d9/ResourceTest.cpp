// Buffers, textures and surfaces: creation checks, locks and descriptions.

#include "tests/platform/d3d9/NullDeviceTest.h"

#include <cstring>

namespace tmtest {
namespace {

using D3d9Resource = NullDeviceTest;

TEST_F(D3d9Resource, BufferLocksStayInsideAndNest)
{
    IDirect3DVertexBuffer9* buffer = nullptr;
    // 168 bytes is six vertices of 28 bytes, the stride of 0x144 (16 for XYZRHW, 4 for DIFFUSE, 8
    // for TEX1).
    ASSERT_EQ(m_device->CreateVertexBuffer(168, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &buffer, nullptr),
        D3D_OK);
    D3DVERTEXBUFFER_DESC desc;
    ASSERT_EQ(buffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Size, 168u);
    EXPECT_EQ(desc.FVF, 0x144u);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(desc.Usage, static_cast<DWORD>(D3DUSAGE_WRITEONLY));

    void* whole = nullptr;
    void* part = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &whole, 0), D3D_OK);
    // A second lock while the first is held succeeds, and offset 28 lands 28 bytes past the
    // whole-buffer pointer.
    ASSERT_EQ(buffer->Lock(28, 28, &part, 0), D3D_OK);
    EXPECT_EQ(static_cast<uint8_t*>(part) - static_cast<uint8_t*>(whole), 28);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    // Two locks need two unlocks; a third unlock has no lock left to release.
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
    // Points at itself so the test can see a refused Lock write null.
    void* outside = &outside;
    // Offset 160 plus size 16 is 176, past the 168 bytes.
    EXPECT_EQ(buffer->Lock(160, 16, &outside, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(outside, nullptr);
    // Offset 169 starts past the end; with size 0 this would otherwise mean the rest of the
    // buffer.
    EXPECT_EQ(buffer->Lock(169, 0, &outside, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(buffer->Release(), 0u);

    IDirect3DIndexBuffer9* indices = nullptr;
    // An index buffer in a colour format is expected to be refused.
    EXPECT_EQ(m_device->CreateIndexBuffer(
                  1536, D3DUSAGE_WRITEONLY, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &indices, nullptr),
        D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->CreateIndexBuffer(1536, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, D3DFMT_INDEX16,
                  D3DPOOL_DEFAULT, &indices, nullptr),
        D3D_OK);
    D3DINDEXBUFFER_DESC indexDesc;
    indices->GetDesc(&indexDesc);
    EXPECT_EQ(indexDesc.Format, D3DFMT_INDEX16);
    EXPECT_EQ(indexDesc.Size, 1536u);
    EXPECT_EQ(indices->Release(), 0u);
    // DYNAMIC usage is accepted in the default pool above but refused for a managed vertex buffer.
    EXPECT_EQ(m_device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_MANAGED, &buffer, nullptr),
        D3DERR_INVALIDCALL);
}

// One creation attempt and the HRESULT it must return.
struct TextureCase {
    UINT width, height, levels;
    DWORD usage;
    D3DFORMAT format;
    D3DPOOL pool;
    HRESULT expected;
};

TEST_F(D3d9Resource, TextureCreationRules)
{
    // 100 x 30 with 0 levels asks for a full chain and is accepted at that size. A 64 x 64 chain
    // is 64, 32, 16, 8, 4, 2, 1, so 8 levels are refused. Render targets and dynamic textures are
    // refused in the managed pool. A zero width, a width of 1 << 20 and a depth-stencil format are
    // each expected to fail.
    const TextureCase cases[] = {
        {256, 256, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, D3D_OK},
        {100, 30, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3D_OK}, // any size
        {512, 384, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, D3D_OK},
        {64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {64, 64, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {64, 64, 8, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL}, // 7 levels at most
        {0, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {1 << 20, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {64, 64, 1, 0, D3DFMT_D24S8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
    };
    for (const TextureCase& c : cases) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(m_device->CreateTexture(
                      c.width, c.height, c.levels, c.usage, c.format, c.pool, &texture, nullptr),
            c.expected)
            << c.width << "x" << c.height << " " << c.format;
        // A failed call must leave the out pointer null, and a successful one must fill it.
        EXPECT_EQ(texture != nullptr, c.expected == D3D_OK);
        if (texture)
            texture->Release();
    }
}

TEST_F(D3d9Resource, TextureLevelsLockWithTheirPitch)
{
    IDirect3DTexture9* texture = nullptr;
    // With 0 levels, 10 x 6 halves and rounds down through 5 x 3 and 2 x 1 to 1 x 1: 4 levels.
    ASSERT_EQ(
        m_device->CreateTexture(10, 6, 0, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(texture->GetLevelDesc(2, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 2u);
    EXPECT_EQ(desc.Height, 1u);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // R5G6B5 is 2 bytes a pixel, so a row of 10 pixels needs at least 20 bytes; the pitch may be
    // padded beyond that.
    EXPECT_GE(locked.Pitch, 20);
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL); // already locked
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    const RECT part = {4, 2, 8, 4};
    D3DLOCKED_RECT whole;
    // A whole-level lock gives the base address and pitch that the partial lock is measured
    // against.
    texture->LockRect(0, &whole, nullptr, 0);
    texture->UnlockRect(0);
    ASSERT_EQ(texture->LockRect(0, &locked, &part, 0), D3D_OK);
    // The rect starts at row 2 and column 4: 2 pitches plus 4 pixels of 2 bytes from the base.
    EXPECT_EQ(
        static_cast<uint8_t*>(locked.pBits) - static_cast<uint8_t*>(whole.pBits), 2 * whole.Pitch + 4 * 2);
    texture->UnlockRect(0);
    // Right edge 11 passes the level's width of 10.
    const RECT beyond = {4, 2, 11, 4};
    EXPECT_EQ(texture->LockRect(0, &locked, &beyond, 0), D3DERR_INVALIDCALL);
    // The chain has levels 0 to 3, so level 4 does not exist.
    EXPECT_EQ(texture->LockRect(4, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->Release(), 0u);

    // Compressed levels lock by whole 4 x 4 blocks.
    ASSERT_EQ(m_device->CreateTexture(6, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    // DXT1 keeps 8 bytes per 4 x 4 block; a width of 6 rounds up to two blocks across.
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 16); // two blocks of 8 bytes
    texture->UnlockRect(0);
    EXPECT_EQ(texture->Release(), 0u);

    // Targets are not for the CPU.
    ASSERT_EQ(m_device->CreateTexture(
                  8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr),
        D3D_OK);
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->Release(), 0u);
}

TEST_F(D3d9Resource, ScratchSurfacesHoldAnySizeAndAreNotTargets)
{
    IDirect3DSurface9* surface = nullptr;
    // A scratch surface accepts a width of 20000, while the same width in the default pool is
    // refused below.
    ASSERT_EQ(
        m_device->CreateOffscreenPlainSurface(20000, 3, D3DFMT_R8G8B8, D3DPOOL_SCRATCH, &surface, nullptr),
        D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    // R8G8B8 is 3 bytes a pixel, so each row holds at least 20000 * 3 = 60000 bytes.
    EXPECT_GE(locked.Pitch, 60000);
    // Writing the last byte of row 2 checks that all three rows are allocated in full.
    static_cast<uint8_t*>(locked.pBits)[2 * locked.Pitch + 59999] = 1; // the last byte is there
    surface->UnlockRect();
    // A scratch surface cannot become a render target.
    EXPECT_EQ(m_device->SetRenderTarget(0, surface), D3DERR_INVALIDCALL);
    EXPECT_EQ(surface->Release(), 0u);
    EXPECT_EQ(
        m_device->CreateOffscreenPlainSurface(20000, 3, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &surface, nullptr),
        D3DERR_INVALIDCALL);
    // Plain offscreen surfaces are refused in the managed pool.
    EXPECT_EQ(
        m_device->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &surface, nullptr),
        D3DERR_INVALIDCALL);
}

TEST_F(D3d9Resource, CursorTakesAnA8R8G8B8SurfaceWithItsHotSpot)
{
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(
        m_device->CreateOffscreenPlainSurface(32, 32, D3DFMT_X8R8G8B8, D3DPOOL_SCRATCH, &surface, nullptr),
        D3D_OK);
    // An X8R8G8B8 image is refused; only the A8R8G8B8 one below is accepted.
    EXPECT_EQ(m_device->SetCursorProperties(0, 0, surface), D3DERR_INVALIDCALL);
    surface->Release();
    ASSERT_EQ(
        m_device->CreateOffscreenPlainSurface(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &surface, nullptr),
        D3D_OK);
    D3DLOCKED_RECT locked;
    surface->LockRect(&locked, nullptr, 0);
    std::memset(locked.pBits, 0, 32 * static_cast<size_t>(locked.Pitch));
    const uint8_t red[4] = {0x00, 0x00, 0xFF, 0xFF}; // B, G, R, A
    // Pixel (5, 3): row 3 starts at 3 pitches, and column 5 is 5 * 4 bytes into it.
    std::memcpy(static_cast<uint8_t*>(locked.pBits) + 3 * locked.Pitch + 5 * 4, red, 4);
    surface->UnlockRect();
    // Hot spot x 32 is one past the last column of a 32-wide image.
    EXPECT_EQ(m_device->SetCursorProperties(32, 0, surface), D3DERR_INVALIDCALL); // hot spot outside
    ASSERT_EQ(m_device->SetCursorProperties(5, 3, surface), D3D_OK);
    surface->Release();
    // ShowCursor returns the visibility before the call: false the first time, true once shown.
    EXPECT_FALSE(m_device->ShowCursor(TRUE));
    EXPECT_TRUE(m_device->ShowCursor(TRUE));
    m_device->SetCursorPosition(100, 50, 0);
    const platform::d3d9::DeviceCursor cursor = platform::d3d9::GetDeviceCursor(m_device);
    EXPECT_TRUE(cursor.visible);
    EXPECT_EQ(cursor.hotSpotX, 5u);
    EXPECT_EQ(cursor.hotSpotY, 3u);
    ASSERT_EQ(cursor.pixels.size(), 32u * 32u);
    // Pixels come back as packed ARGB words, one per pixel, at row * 32 + column; opaque red is
    // 0xFFFF0000.
    EXPECT_EQ(cursor.pixels[3 * 32 + 5], 0xFFFF0000u);
    EXPECT_EQ(cursor.pixels[0], 0u);
    EXPECT_EQ(cursor.x, 100);
}

} // namespace
} // namespace tmtest
