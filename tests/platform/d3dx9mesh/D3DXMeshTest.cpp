// D3DX meshes made from a declaration: the buffers' sizes, pools and index width by option, the
// arguments refused, what the mesh hands out, and that a default-pool mesh blocks a device Reset
// until it is released.

#include "tests/platform/d3d9/NullDeviceTest.h"

#include <d3dx9.h>

#include <cstring>

namespace tmtest {
namespace {

// Position, normal and one texture coordinate, all in stream 0: 12 + 12 + 8 = 32 bytes a vertex,
// the stride the first test expects from GetNumBytesPerVertex and from the vertex buffer's Size.
const D3DVERTEXELEMENT9 kPositionNormalUv[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

// Adds nothing of its own; the tests use it only to reach m_device and m_params from
// NullDeviceTest.
class D3DXMeshTest : public NullDeviceTest { };

// One row of expectations: the option bits given to D3DXCreateMesh, and the pool, usage and index
// format each buffer must then report.
struct OptionCase {
    DWORD options;
    D3DPOOL vertexPool;
    DWORD vertexUsage;
    D3DPOOL indexPool;
    DWORD indexUsage;
    D3DFORMAT indexFormat;
};

TEST_F(D3DXMeshTest, OptionsChooseThePoolsUsagesAndIndexWidthOfTheBuffers)
{
    // No options gives default-pool 16-bit buffers. DYNAMIC adds dynamic usage to both buffers.
    // MANAGED|32BIT moves both to the managed pool and widens the indices. VB_SYSTEMMEM with
    // IB_WRITEONLY splits the pools and leaves the index buffer in the default pool with
    // write-only usage.
    const OptionCase cases[] = {
        {0, D3DPOOL_DEFAULT, 0, D3DPOOL_DEFAULT, 0, D3DFMT_INDEX16},
        {D3DXMESH_DYNAMIC, D3DPOOL_DEFAULT, D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT, D3DUSAGE_DYNAMIC,
            D3DFMT_INDEX16},
        {D3DXMESH_MANAGED | D3DXMESH_32BIT, D3DPOOL_MANAGED, 0, D3DPOOL_MANAGED, 0, D3DFMT_INDEX32},
        {D3DXMESH_VB_SYSTEMMEM | D3DXMESH_IB_WRITEONLY, D3DPOOL_SYSTEMMEM, 0, D3DPOOL_DEFAULT,
            D3DUSAGE_WRITEONLY, D3DFMT_INDEX16},
    };
    for (const OptionCase& c : cases) {
        // Prints the option bits, so a failure names the row it came from.
        SCOPED_TRACE(c.options);
        ID3DXMesh* mesh = nullptr;
        // 8 faces and 9 vertices give buffer sizes that cannot be confused with each other below.
        ASSERT_EQ(D3DXCreateMesh(8, 9, c.options, kPositionNormalUv, m_device, &mesh), D3D_OK);
        EXPECT_EQ(mesh->GetNumFaces(), 8u);
        EXPECT_EQ(mesh->GetNumVertices(), 9u);
        EXPECT_EQ(mesh->GetNumBytesPerVertex(), 32u);
        EXPECT_EQ(mesh->GetOptions(), c.options);
        IDirect3DVertexBuffer9* vertices = nullptr;
        IDirect3DIndexBuffer9* indices = nullptr;
        ASSERT_EQ(mesh->GetVertexBuffer(&vertices), D3D_OK);
        ASSERT_EQ(mesh->GetIndexBuffer(&indices), D3D_OK);
        D3DVERTEXBUFFER_DESC vertexDesc;
        D3DINDEXBUFFER_DESC indexDesc;
        vertices->GetDesc(&vertexDesc);
        indices->GetDesc(&indexDesc);
        EXPECT_EQ(vertexDesc.Size, 9u * 32u);
        EXPECT_EQ(vertexDesc.Pool, c.vertexPool);
        EXPECT_EQ(vertexDesc.Usage, c.vertexUsage);
        // Three indices a face at 2 or 4 bytes each: 8 × 3 × 2 = 48 bytes for INDEX16, and 96 for
        // INDEX32.
        EXPECT_EQ(indexDesc.Size, 8u * 3u * (c.indexFormat == D3DFMT_INDEX32 ? 4u : 2u));
        EXPECT_EQ(indexDesc.Pool, c.indexPool);
        EXPECT_EQ(indexDesc.Usage, c.indexUsage);
        EXPECT_EQ(indexDesc.Format, c.indexFormat);
        // GetVertexBuffer and GetIndexBuffer each add a reference. Releasing both first lets the
        // mesh's own Release reach zero.
        vertices->Release();
        indices->Release();
        EXPECT_EQ(mesh->Release(), 0u);
    }
    // Once every mesh is released, no object made through the device may remain.
    EXPECT_TRUE(platform::d3d9::LiveObjects(m_device).empty());
}

TEST_F(D3DXMeshTest, TheMeshHandsOutItsDeclarationDeviceAndBuffersAndLocksReachTheBuffers)
{
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMesh(2, 4, D3DXMESH_DYNAMIC, kPositionNormalUv, m_device, &mesh), D3D_OK);
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    // The returned declaration ends with D3DDECL_END, so comparing only sizeof kPositionNormalUv
    // bytes covers it and ignores the unused tail of the MAX_FVF_DECL_SIZE array.
    ASSERT_EQ(mesh->GetDeclaration(declaration), D3D_OK);
    EXPECT_EQ(std::memcmp(declaration, kPositionNormalUv, sizeof kPositionNormalUv), 0);
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(mesh->GetDevice(&device), D3D_OK);
    EXPECT_EQ(device, m_device);
    // GetDevice adds a reference to the device, and it must be given back.
    device->Release();

    void* data = nullptr;
    // Writes through the mesh's lock and reads back through the buffer itself, so both must reach
    // the same storage. Index 5 is the last of 2 faces × 3 = 6 WORD indices.
    ASSERT_EQ(mesh->LockIndexBuffer(D3DLOCK_DISCARD, &data), D3D_OK);
    static_cast<WORD*>(data)[5] = 3;
    ASSERT_EQ(mesh->UnlockIndexBuffer(), D3D_OK);
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(mesh->GetIndexBuffer(&indices), D3D_OK);
    ASSERT_EQ(indices->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<WORD*>(data)[5], 3);
    indices->Unlock();
    indices->Release();
    EXPECT_EQ(mesh->UnlockVertexBuffer(), D3DERR_INVALIDCALL); // not locked

    ID3DXMesh* same = nullptr;
    // QueryInterface gives back the same pointer with one more reference, so releasing it leaves 1
    // and the next Release reaches 0.
    ASSERT_EQ(mesh->QueryInterface(IID_ID3DXMesh, reinterpret_cast<void**>(&same)), S_OK);
    EXPECT_EQ(same, mesh);
    EXPECT_EQ(same->Release(), 1u);
    EXPECT_EQ(mesh->Release(), 0u);
}

TEST_F(D3DXMeshTest, ImpossibleMeshesAreRefusedWithNothingMade)
{
    // Its only element is in stream 1, which the create call must refuse.
    const D3DVERTEXELEMENT9 secondStream[] = {
        {1, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        D3DDECL_END(),
    };
    // Zero faces, zero vertices, more vertices than 16-bit indices can name without
    // D3DXMESH_32BIT, a null declaration, and the stream-1 declaration.
    struct Case {
        DWORD faces, vertices, options;
        const D3DVERTEXELEMENT9* declaration;
    } cases[] = {
        {0, 3, 0, kPositionNormalUv},
        {1, 0, 0, kPositionNormalUv},
        {1, 70000, 0, kPositionNormalUv}, // beyond 16-bit indices
        {1, 3, 0, nullptr},
        {1, 3, 0, secondStream},
    };
    for (const Case& c : cases) {
        // Starts non-null, so the check below shows that a refused call writes null to the output.
        ID3DXMesh* mesh = reinterpret_cast<ID3DXMesh*>(0x1);
        EXPECT_EQ(D3DXCreateMesh(c.faces, c.vertices, c.options, c.declaration, m_device, &mesh),
            D3DERR_INVALIDCALL);
        EXPECT_EQ(mesh, nullptr);
    }
    ID3DXMesh* wide = nullptr;
    // The same 70000 vertices are accepted once 32-bit indices are requested.
    ASSERT_EQ(D3DXCreateMesh(1, 70000, D3DXMESH_32BIT | D3DXMESH_MANAGED, kPositionNormalUv, m_device, &wide),
        D3D_OK);
    wide->Release();
    // A null device is refused too, and the live-object check shows nothing was left behind.
    EXPECT_EQ(D3DXCreateMesh(1, 3, 0, kPositionNormalUv, nullptr, &wide), D3DERR_INVALIDCALL);
    EXPECT_TRUE(platform::d3d9::LiveObjects(m_device).empty());
}

TEST_F(D3DXMeshTest, ADefaultPoolMeshBlocksAResetUntilReleased)
{
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMesh(2, 4, D3DXMESH_DYNAMIC, kPositionNormalUv, m_device, &mesh), D3D_OK);
    // Reset takes a non-const pointer, so each attempt gets a fresh copy of m_params.
    D3DPRESENT_PARAMETERS params = m_params;
    // A DYNAMIC mesh puts both buffers in the default pool (see the first test), so Reset must
    // fail while the mesh lives.
    EXPECT_NE(m_device->Reset(&params), D3D_OK);
    // With the mesh and its buffers gone, the same Reset must now succeed.
    EXPECT_EQ(mesh->Release(), 0u);
    params = m_params;
    EXPECT_EQ(m_device->Reset(&params), D3D_OK);
}

} // namespace
} // namespace tmtest
