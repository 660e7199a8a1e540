// What the device refuses before anything is drawn: draws outside a scene or without a vertex
// format, and vertex or index ranges that reach past their buffers. And what it counts of what it
// asks of its renderer: clears, draws and switches of target.

#include "platform/d3d9/VertexLayout.h"
#include "tests/platform/d3d9/NullDeviceTest.h"

namespace tmtest {
namespace {

using D3d9DrawRules = NullDeviceTest;

struct FvfCase {
    DWORD fvf;
    UINT size;
};

TEST(D3d9VertexLayout, FvfSizes)
{
    // Each expected size is the sum of standard component sizes. For example, XYZ | DIFFUSE | TEX1
    // is 12 bytes of position, 4 of packed colour and 8 for one two-float coordinate set, 24 in
    // all. XYZB2 with LASTBETA_UBYTE4 and NORMAL is 12 + 2 * 4 + 12 = 32. TEXCOORDSIZE1(0) shrinks
    // set 0 to one float and TEXCOORDSIZE3(1) widens set 1 to three, so that case is 12 + 4 + 12 =
    // 28. A size of 0 marks a code FvfVertexSize must refuse.
    const FvfCase cases[] = {
        {0x104, 24}, // XYZRHW | TEX1
        {0x112, 32}, // XYZ | NORMAL | TEX1
        {0x142, 24}, // XYZ | DIFFUSE | TEX1
        {0x144, 28}, // XYZRHW | DIFFUSE | TEX1
        {D3DFVF_XYZW | D3DFVF_TEX1, 24}, {D3DFVF_XYZB2 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL, 32},
        {D3DFVF_XYZ | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(1) | D3DFVF_TEXCOORDSIZE1(0), 12 + 4 + 12},
        {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_PSIZE, 24}, {0x400E, 0}, // no such position
        {D3DFVF_XYZ | 0x900, 0}, // nine coordinate sets
    };
    // The hex code streamed after a mismatch names the case that failed.
    for (const FvfCase& c : cases)
        EXPECT_EQ(platform::d3d9::FvfVertexSize(c.fvf), c.size) << std::hex << c.fvf;
}

TEST_F(D3d9DrawRules, DeclarationsAreCheckedAndReadBack)
{
    // Two POSITION elements with the same usage index: the device is expected to refuse the
    // repeat.
    const D3DVERTEXELEMENT9 twice[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    // An element at offset 2 is expected to be refused, even though it is the only one.
    const D3DVERTEXELEMENT9 misaligned[]
        = {{0, 2, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    EXPECT_EQ(m_device->CreateVertexDeclaration(twice, &declaration), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->CreateVertexDeclaration(misaligned, &declaration), D3DERR_INVALIDCALL);
    // Two streams, each counting its offsets from 0. The UBYTE4 indices start at 12, just past the
    // FLOAT3 position.
    const D3DVERTEXELEMENT9 good[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_BLENDINDICES, 0},
        {1, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0}, D3DDECL_END()};
    ASSERT_EQ(m_device->CreateVertexDeclaration(good, &declaration), D3D_OK);
    UINT count = 0;
    // A null array asks only for the count, and the count includes the D3DDECL_END terminator:
    // three elements plus one gives 4.
    ASSERT_EQ(declaration->GetDeclaration(nullptr, &count), D3D_OK);
    ASSERT_EQ(count, 4u);
    D3DVERTEXELEMENT9 back[4];
    declaration->GetDeclaration(back, &count);
    EXPECT_EQ(back[2].Stream, 1);
    EXPECT_EQ(back[2].Usage, D3DDECLUSAGE_TANGENT);
    // The terminator comes back with stream 0xFF, the D3DDECL_END marker.
    EXPECT_EQ(back[3].Stream, 0xFF);
    EXPECT_EQ(m_device->SetVertexDeclaration(declaration), D3D_OK);
    // Seeded with 1 so the test sees GetFVF actually write 0 while a declaration is bound.
    DWORD fvf = 1;
    m_device->GetFVF(&fvf);
    EXPECT_EQ(fvf, 0u);
    EXPECT_EQ(declaration->Release(), 0u); // bound: still there for the device
    // Setting an FVF takes the place of the declaration, and GetFVF reports the code back
    // unchanged.
    m_device->SetFVF(0x144);
    m_device->GetFVF(&fvf);
    EXPECT_EQ(fvf, 0x144u);
}

TEST_F(D3d9DrawRules, DrawsNeedASceneAFormatAndRangesInsideTheBuffers)
{
    IDirect3DVertexBuffer9* vertices = nullptr;
    // Room for four vertices of 24 bytes, the stride the size table gives for 0x142.
    ASSERT_EQ(m_device->CreateVertexBuffer(4 * 24, 0, 0x142, D3DPOOL_MANAGED, &vertices, nullptr), D3D_OK);
    IDirect3DIndexBuffer9* indices = nullptr;
    // Six 16-bit indices: the two triangles of a quad over vertices 0 to 3.
    ASSERT_EQ(
        m_device->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
    WORD* index = nullptr;
    // Offset 0 and size 0 lock the whole buffer.
    indices->Lock(0, 0, reinterpret_cast<void**>(&index), 0);
    const WORD values[6] = {0, 1, 2, 2, 1, 3};
    std::copy(values, values + 6, index);
    indices->Unlock();
    m_device->SetStreamSource(0, vertices, 0, 24);
    m_device->SetIndices(indices);

    // Stream and indices are bound, but neither an FVF nor a declaration is set; there is also no
    // open scene yet.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL); // no format
    m_device->SetFVF(0x142);
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL); // no scene
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    // A second BeginScene inside an open scene is refused; the first scene stays open, as the next
    // draws show.
    EXPECT_EQ(m_device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    // A strip of 2 triangles reads vertices 0 to 3, exactly the four in the buffer.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    // Starting at vertex 1, a 2-triangle strip needs vertices 1 to 4. Vertex 4 would start at byte
    // 96, the end of the buffer.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2), D3DERR_INVALIDCALL); // a fifth vertex
    // Six indices from index 0 with base vertex 0 reach at most vertex 3 of the four.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    // Starting at index 3, two triangles need indices 3 to 8, but the index buffer holds only 6.
    EXPECT_EQ(
        m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3, 2), D3DERR_INVALIDCALL); // indices
    // With base vertex 1, the largest stored index, 3, lands on vertex 4 of a four-vertex buffer.
    EXPECT_EQ(
        m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 4, 0, 2), D3DERR_INVALIDCALL); // index 3 + 1
    // A base vertex of -1 would send index 0 below the start of the vertex buffer.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, -1, 0, 4, 0, 1), D3DERR_INVALIDCALL);
    // 9 is not one of the D3DPRIMITIVETYPE values, which run from 1 to 6.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPRIMITIVETYPE(9), 0, 1), D3DERR_INVALIDCALL);

    // Client-memory draws: the indices must stay inside the vertices given, and stream 0 and the
    // indices are unbound afterwards.
    const float quad[4][6] = {};
    // With MinVertexIndex 0 and NumVertices 4, index 4 would name a fifth vertex of the client
    // array.
    const DWORD wide[3] = {0, 1, 4};
    EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 1, wide, D3DFMT_INDEX32, quad, 24),
        D3DERR_INVALIDCALL);
    // The largest index, 3, stays within the four vertices given.
    const DWORD inside[3] = {0, 1, 3};
    EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 1, inside, D3DFMT_INDEX32, quad, 24),
        D3D_OK);
    // Seeded with the bound objects and nonzero offset and stride, so the test sees the queries
    // write null after the client-memory draw.
    IDirect3DVertexBuffer9* stream = vertices;
    UINT offset = 1;
    UINT stride = 1;
    m_device->GetStreamSource(0, &stream, &offset, &stride);
    EXPECT_EQ(stream, nullptr);
    IDirect3DIndexBuffer9* bound = indices;
    m_device->GetIndices(&bound);
    EXPECT_EQ(bound, nullptr);
    // EndScene closes the scene, and a second EndScene with no scene open is refused.
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    EXPECT_EQ(m_device->EndScene(), D3DERR_INVALIDCALL);
    // The client-memory draw left neither buffer bound, and each Release is expected to return 0.
    EXPECT_EQ(vertices->Release(), 0u);
    EXPECT_EQ(indices->Release(), 0u);
}

TEST_F(D3d9DrawRules, ViewportFollowsTargetZeroAndStaysInside)
{
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(m_device->CreateTexture(
                  16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
        D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    IDirect3DSurface9* backBuffer = nullptr;
    m_device->GetRenderTarget(0, &backBuffer);
    // Binding a new target 0 resets the viewport to the whole surface, 16 x 8.
    ASSERT_EQ(m_device->SetRenderTarget(0, surface), D3D_OK);
    D3DVIEWPORT9 viewport;
    m_device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 16u);
    EXPECT_EQ(viewport.Height, 8u);
    // X 8 plus width 9 is 17, past the target's 16 columns.
    const D3DVIEWPORT9 tooWide = {8, 0, 9, 8, 0.0f, 1.0f};
    EXPECT_EQ(m_device->SetViewport(&tooWide), D3DERR_INVALIDCALL);
    // MaxZ 1.5 lies outside the depth range 0 to 1.
    const D3DVIEWPORT9 badDepth = {0, 0, 8, 8, 0.0f, 1.5f};
    EXPECT_EQ(m_device->SetViewport(&badDepth), D3DERR_INVALIDCALL);
    // Target 0 holds the texture even after the caller lets go.
    surface->Release();
    EXPECT_EQ(target->Release(), 0u);
    IDirect3DSurface9* current = nullptr;
    // The surface returned must still carry the texture's format and render-target usage, after
    // both caller references were dropped.
    ASSERT_EQ(m_device->GetRenderTarget(0, &current), D3D_OK);
    D3DSURFACE_DESC desc;
    current->GetDesc(&desc);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(desc.Usage, static_cast<DWORD>(D3DUSAGE_RENDERTARGET));
    current->Release();
    // Puts the back buffer back on target 0 before releasing the reference GetRenderTarget added.
    ASSERT_EQ(m_device->SetRenderTarget(0, backBuffer), D3D_OK);
    backBuffer->Release();
}

TEST_F(D3d9DrawRules, TargetSwitchesAreCountedWhereTheTargetsOfAClearOrDrawChange)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(
                  16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr),
        D3D_OK);
    IDirect3DSurface9* layer = nullptr;
    texture->GetSurfaceLevel(0, &layer);
    IDirect3DSurface9* backBuffer = nullptr;
    m_device->GetRenderTarget(0, &backBuffer);
    const float quad[4][4] = {{0, 0, 0, 1}, {4, 0, 0, 1}, {0, 4, 0, 1}, {4, 4, 0, 1}};
    // Each call is a two-triangle strip from client memory, with a stride of four floats (16
    // bytes) per XYZRHW vertex.
    const auto draw = [&] { m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]); };
    m_device->SetFVF(D3DFVF_XYZRHW);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    // The counters grow over the device's life, so only the differences from this snapshot are
    // checked.
    const platform::d3d9::DeviceCounters before = platform::d3d9::GetDeviceCounters(m_device);

    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0); // 1: the frame
    // A draw on the same targets as the clear before it adds no switch.
    draw();
    m_device->SetRenderTarget(0, layer); // set and set back without drawing: no switch
    m_device->SetRenderTarget(0, backBuffer);
    draw();
    m_device->SetRenderTarget(0, layer);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0); // 2: the layer
    // A draw after the clear on the layer adds no switch, since the targets are unchanged.
    draw();
    IDirect3DSurface9* depth = nullptr;
    m_device->GetDepthStencilSurface(&depth);
    // The depth buffer counts among a draw's targets, so removing it alone changes where the next
    // draw writes.
    m_device->SetDepthStencilSurface(nullptr);
    draw(); // 3: the layer without the depth buffer
    m_device->SetDepthStencilSurface(depth);
    m_device->SetRenderTarget(0, backBuffer);
    draw(); // 4: the frame
    m_device->EndScene();
    m_device->Present(nullptr, nullptr, nullptr, nullptr);
    m_device->BeginScene();
    draw(); // 5: after Present
    m_device->EndScene();

    const platform::d3d9::DeviceCounters after = platform::d3d9::GetDeviceCounters(m_device);
    // Five numbered switches, the two clears, and the six calls of draw() above.
    EXPECT_EQ(after.targetSwitches - before.targetSwitches, 5u);
    EXPECT_EQ(after.clears - before.clears, 2u);
    EXPECT_EQ(after.draws - before.draws, 6u);
    // GetDepthStencilSurface, GetSurfaceLevel and GetRenderTarget each added a reference, released
    // here before the texture's last Release is checked.
    depth->Release();
    layer->Release();
    backBuffer->Release();
    EXPECT_EQ(texture->Release(), 0u);
}

} // namespace
} // namespace tmtest
