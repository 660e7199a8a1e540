// Vertex and index buffers rewritten by the CPU between draws, as the bubbles and the text do:
// DISCARD and NOOVERWRITE locks, base vertices, several streams.

#include "tests/render/d3d9/D3d9RenderTest.h"

#include "platform/d3d9/D3d9TestHooks.h"

#include <algorithm>
#include <vector>

namespace tmtest {
namespace {

using D3d9Buffers = D3d9RenderTest;

// The field order and sizes must match FVF 0x142 (D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1),
// which the tests pass for this struct.
struct TexturedColourVertex { // D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, 24 bytes
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};

// Writes a quad (clip units) into four vertices.
void PutQuad(TexturedColourVertex* v, float left, float top, float size, D3DCOLOR colour)
{
    // Clip-space y grows upward, so the bottom row is top - size. With the index pattern
    // 0,1,2,2,1,3, the four vertices make two triangles.
    v[0] = {left, top, 0.5f, colour, 0, 0};
    v[1] = {left + size, top, 0.5f, colour, 1, 0};
    v[2] = {left, top - size, 0.5f, colour, 0, 1};
    v[3] = {left + size, top - size, 0.5f, colour, 1, 1};
}

TEST_F(D3d9Buffers, DynamicBuffersAppendWithBaseVertices)
{
    IDirect3DVertexBuffer9* vertices = nullptr;
    // There is room for 16 vertices, four quads of four; each quad is appended by its own lock.
    ASSERT_EQ(m_device->CreateVertexBuffer(16 * sizeof(TexturedColourVertex),
                  D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0x142, D3DPOOL_DEFAULT, &vertices, nullptr),
        D3D_OK);
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(m_device->CreateIndexBuffer(
                  6 * sizeof(WORD), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices, nullptr),
        D3D_OK);
    WORD* index = nullptr;
    // Offset 0 and size 0 lock the whole buffer.
    ASSERT_EQ(indices->Lock(0, 0, reinterpret_cast<void**>(&index), 0), D3D_OK);
    const WORD quad[6] = {0, 1, 2, 2, 1, 3};
    std::copy(quad, quad + 6, index);
    indices->Unlock();

    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_device->SetFVF(0x142);
    m_device->SetStreamSource(0, vertices, 0, sizeof(TexturedColourVertex));
    m_device->SetIndices(indices);
    m_device->BeginScene();
    const D3DCOLOR colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    for (int i = 0; i < 4; ++i) {
        // Each quad goes after the last one; the first lock gives the whole buffer up.
        TexturedColourVertex* v = nullptr;
        // Each quad is 4 * 24 = 96 bytes, so for example quad 2 starts at byte 192.
        const UINT offset = i * 4 * sizeof(TexturedColourVertex);
        ASSERT_EQ(vertices->Lock(offset, 4 * sizeof(TexturedColourVertex), reinterpret_cast<void**>(&v),
                      i == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE),
            D3D_OK);
        // A width of 0.5 in clip units is 16 pixels of the 64-pixel target. Quad i therefore
        // covers x 16i..16i+16 and y 0..16, and its centre is (8 + 16i, 8).
        PutQuad(v, -1.0f + i * 0.5f, 1.0f, 0.5f, colours[i]);
        vertices->Unlock();
        // The base vertex i * 4 lets the same indices 0..3 reach vertices 4i..4i+3. MinVertexIndex
        // 0 and NumVertices 4 are relative to that base.
        ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, i * 4, 0, 4, 0, 2), D3D_OK);
    }
    // Rewritten from the start: the draws above keep what they had.
    TexturedColourVertex* v = nullptr;
    // DISCARD drops the whole buffer. The new white quad at clip (-1, 0) covers pixels x 0..16 and
    // y 32..48, while the four earlier quads must still appear in row 8.
    ASSERT_EQ(vertices->Lock(0, 0, reinterpret_cast<void**>(&v), D3DLOCK_DISCARD), D3D_OK);
    PutQuad(v, -1.0f, 0.0f, 0.5f, 0xFFFFFFFF);
    vertices->Unlock();
    ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    m_device->EndScene();
    m_device->SetStreamSource(0, nullptr, 0, 0);
    m_device->SetIndices(nullptr);
    vertices->Release();
    indices->Release();

    Picture picture = BackBuffer();
    Save(picture);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(picture.At(8 + 16 * i, 8), colours[i]) << i;
    EXPECT_EQ(picture.At(8, 40), 0xFFFFFFFFu);
    // (24, 40) lies just right of the white quad, so it keeps the black clear colour.
    EXPECT_EQ(picture.At(24, 40), 0xFF000000u);
}

TEST_F(D3d9Buffers, DeclarationReadsFromTwoStreams)
{
    // Position comes from stream 0 at offset 0, and colour from stream 1 at offset 4 within each
    // 8-byte vertex.
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {1, 4, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0}, D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    IDirect3DVertexBuffer9* positions = nullptr;
    IDirect3DVertexBuffer9* colours = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(4 * 12, 0, 0, D3DPOOL_MANAGED, &positions, nullptr), D3D_OK);
    // The colour buffer is 48 bytes, 12 DWORDs. With stream offset 16 and stride 8, vertex 3's
    // colour is read at byte 16 + 24 + 4 = 44, the last DWORD.
    ASSERT_EQ(m_device->CreateVertexBuffer(4 * 8 + 16, 0, 0, D3DPOOL_MANAGED, &colours, nullptr), D3D_OK);
    float* p = nullptr;
    positions->Lock(0, 0, reinterpret_cast<void**>(&p), 0);
    // The corners (-1,1), (0,1), (-1,0), (0,0) form a strip over the top-left quarter, pixels
    // 0..32 on both axes. So (16, 16) is cyan and (48, 16) is black.
    const float corners[12] = {-1, 1, 0.5f, 0, 1, 0.5f, -1, 0, 0.5f, 0, 0, 0.5f};
    std::copy(corners, corners + 12, p);
    positions->Unlock();
    DWORD* c = nullptr;
    colours->Lock(0, 0, reinterpret_cast<void**>(&c), 0);
    for (int i = 0; i < 12; ++i)
        c[i] = 0xFF00FFFF; // colour i at byte 16 + 8 i + 4
    colours->Unlock();
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_device->SetVertexDeclaration(declaration);
    m_device->SetStreamSource(0, positions, 0, 12);
    m_device->SetStreamSource(1, colours, 16, 8);
    m_device->BeginScene();
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    m_device->EndScene();
    m_device->SetStreamSource(0, nullptr, 0, 0);
    m_device->SetStreamSource(1, nullptr, 0, 0);
    m_device->SetVertexDeclaration(nullptr);
    declaration->Release();
    positions->Release();
    colours->Release();
    Picture picture = BackBuffer();
    Save(picture);
    EXPECT_EQ(picture.At(16, 16), 0xFF00FFFFu);
    EXPECT_EQ(picture.At(48, 16), 0xFF000000u);
}

// A mesh of more indices than the rasterizer shades in one piece, its faces not in the order of
// its vertices, drawn again and again as meshes are: the same picture at every draw, and the
// indices as they were last written.
TEST_F(D3d9Buffers, LargeIndexedMeshesDrawTheSameAtEveryDrawAndFollowRewrites)
{
    // There are 40 x 40 quads on a 41 x 41 vertex grid, 1681 vertices spaced 1.6 pixels apart.
    // Four unused vertices come first, so the draw must pass base vertex 4 to reach the grid.
    constexpr UINT kQuads = 40, kAcross = kQuads + 1, kBase = 4;
    IDirect3DVertexBuffer9* vertices = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer((kBase + kAcross * kAcross) * sizeof(ScreenVertex),
                  D3DUSAGE_WRITEONLY, kScreenFvf, D3DPOOL_MANAGED, &vertices, nullptr),
        D3D_OK);
    ScreenVertex* v = nullptr;
    ASSERT_EQ(vertices->Lock(0, 0, reinterpret_cast<void**>(&v), 0), D3D_OK);
    for (UINT r = 0; r < kAcross; ++r) {
        for (UINT c = 0; c < kAcross; ++c) {
            const float x = c * 64.0f / kQuads, y = r * 64.0f / kQuads;
            // Red is 6 * column (at most 240), green is 6 * row, and blue alternates between 0 and
            // 0xFF. At vertex (0, 0) red and green are both 0, which is what the 0xFFFF00 mask
            // checks below.
            const D3DCOLOR colour = 0xFF000000 | (c * 6) << 16 | (r * 6) << 8 | ((r + c) % 2) * 0xFF;
            v[kBase + r * kAcross + c] = {x, y, 0.5f, 1.0f, colour, 0, 0};
        }
    }
    vertices->Unlock();
    // The quads column by column over row-major vertices.
    std::vector<WORD> quads;
    for (UINT c = 0; c < kQuads; ++c) {
        for (UINT r = 0; r < kQuads; ++r) {
            // i is the top-left vertex of the quad, counted from the base. The largest index, 39 *
            // 41 + 39 + 42 = 1680, still fits a WORD and the 1681 vertices.
            const WORD i = static_cast<WORD>(r * kAcross + c);
            const WORD corners[6] = {i, static_cast<WORD>(i + 1), static_cast<WORD>(i + kAcross),
                static_cast<WORD>(i + kAcross), static_cast<WORD>(i + 1), static_cast<WORD>(i + kAcross + 1)};
            quads.insert(quads.end(), corners, corners + 6);
        }
    }
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(m_device->CreateIndexBuffer(static_cast<UINT>(quads.size() * sizeof(WORD)), D3DUSAGE_WRITEONLY,
                  D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr),
        D3D_OK);
    // The whole buffer is locked with no flags, so each vector written must have exactly
    // quads.size() entries.
    auto write = [indices](const std::vector<WORD>& values) {
        WORD* index = nullptr;
        ASSERT_EQ(indices->Lock(0, 0, reinterpret_cast<void**>(&index), 0), D3D_OK);
        std::copy(values.begin(), values.end(), index);
        indices->Unlock();
    };
    write(quads);

    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_device->SetFVF(kScreenFvf);
    m_device->SetStreamSource(0, vertices, 0, sizeof(ScreenVertex));
    m_device->SetIndices(indices);
    auto draw = [this, &quads]() {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        m_device->BeginScene();
        // This draws 9600 indices, 3200 triangles, over the 1681 grid vertices starting at base
        // vertex 4.
        EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kBase, 0, kAcross * kAcross, 0,
                      static_cast<UINT>(quads.size() / 3)),
            D3D_OK);
        m_device->EndScene();
        return BackBuffer();
    };
    const Picture first = draw();
    Save(first);
    EXPECT_EQ(first.At(0, 0) & 0xFFFF00u, 0u);
    EXPECT_NE(first.At(60, 60), 0xFF000000u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(draw().pixels, first.pixels) << "draw " << i + 2;

    // The right half's quads become empty triangles.
    std::vector<WORD> left = quads;
    // The first 20 columns keep their 20 * 40 * 6 = 4800 indices. Every later triangle becomes (0,
    // 0, 0), which covers no pixel, so x below 32 keeps its picture and x above 32 turns black.
    std::fill(left.begin() + kQuads / 2 * kQuads * 6, left.end(), 0);
    write(left);
    const Picture half = draw();
    Save(half, "half");
    EXPECT_EQ(half.At(10, 30), first.At(10, 30));
    EXPECT_EQ(half.At(50, 30), 0xFF000000u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(draw().pixels, half.pixels) << "draw " << i + 2 << " after the rewrite";

    m_device->SetStreamSource(0, nullptr, 0, 0);
    m_device->SetIndices(nullptr);
    vertices->Release();
    indices->Release();
}

// Loss with a real renderer: no GL while lost, and the picture is right again after Reset.
TEST_F(D3d9Buffers, DrawingResumesAfterLossAndReset)
{
    // The test hook arranges a loss. By the checks below, the first Present succeeds and the
    // second is the first to report the device lost.
    platform::d3d9::ScheduleDeviceLoss(m_device, 2, 0);
    auto frame = [this](D3DCOLOR colour) {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0);
        return m_device->Present(nullptr, nullptr, nullptr, nullptr);
    };
    EXPECT_EQ(frame(0xFF102030), D3D_OK);
    EXPECT_EQ(frame(0xFF102030), D3DERR_DEVICELOST);
    // The renderer call count is taken once the device is lost. An equal count after another frame
    // shows that the lost device sent nothing to the renderer.
    const unsigned long long calls = platform::d3d9::RendererCallCount(m_device);
    EXPECT_EQ(frame(0xFFFFFFFF), D3DERR_DEVICELOST);
    EXPECT_EQ(platform::d3d9::RendererCallCount(m_device), calls);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Reset with the same parameters is expected to bring the device back. The next frame's clear
    // colour must then be read back from the back buffer.
    ASSERT_EQ(m_device->Reset(&m_params), D3D_OK);
    EXPECT_EQ(frame(0xFF405060), D3D_OK);
    EXPECT_EQ(BackBuffer().At(10, 10), 0xFF405060u);
}

} // namespace
} // namespace tmtest
