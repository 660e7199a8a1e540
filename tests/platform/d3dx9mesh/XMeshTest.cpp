// X file meshes and what is done with them: loading with materials and skin, cloning with element
// conversion, attribute sorting, the indexed blended conversion, tangents, adjacency, and
// malformed meshes refused by line.

#include "platform/d3dx9/xfile/XFileObjects.h"
#include "tests/platform/d3d9/NullDeviceTest.h"
#include "tests/platform/d3dx9mesh/XMeshTestFiles.h"

#include <d3dx9.h>
#include <rmxftmpl.h>

#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace tmtest {
namespace {

// The 32-byte layout of D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1. The box meshes are loaded with
// this layout, so their vertex buffers can be read as arrays of this struct.
struct PositionNormalUv {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

class XMeshTest : public NullDeviceTest {
protected:
    // Runs after every test. Anything a test leaves unreleased fails that test before the device
    // is torn down.
    void TearDown() override
    {
        EXPECT_TRUE(platform::d3d9::LiveObjects(m_device).empty());
        NullDeviceTest::TearDown();
    }

    // The first top-level object of text as a data object.
    ID3DXFileData* FirstObject(const std::string& text)
    {
        ID3DXFile* file = nullptr;
        EXPECT_EQ(D3DXFileCreate(&file), S_OK);
        // The standard retained-mode templates must be registered before Mesh, Frame and their
        // children can parse.
        EXPECT_EQ(file->RegisterTemplates(D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES), S_OK);
        D3DXF_FILELOADMEMORY memory = {text.data(), text.size()};
        ID3DXFileEnumObject* enumObject = nullptr;
        ID3DXFileData* data = nullptr;
        // If the text fails to parse, data stays null. Otherwise GetChild's reference passes to
        // the caller, who must release it.
        if (SUCCEEDED(file->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, &enumObject))) {
            enumObject->GetChild(0, &data);
            enumObject->Release();
        }
        file->Release();
        return data;
    }

    // Copies GetNumVertices vertices out under a read-only lock, treating the buffer as an array
    // of T. T must match the mesh's vertex stride exactly, or each element is read from the wrong
    // bytes.
    template <class T>
    static std::vector<T> Vertices(ID3DXBaseMesh* mesh)
    {
        void* data = nullptr;
        EXPECT_EQ(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data), D3D_OK);
        std::vector<T> out(static_cast<const T*>(data), static_cast<const T*>(data) + mesh->GetNumVertices());
        mesh->UnlockVertexBuffer();
        return out;
    }
    // Reads the index width from the mesh's options and widens 16-bit indices to 32 bits, so
    // comparisons work for either width.
    static std::vector<uint32_t> Indices(ID3DXBaseMesh* mesh)
    {
        void* data = nullptr;
        EXPECT_EQ(mesh->LockIndexBuffer(D3DLOCK_READONLY, &data), D3D_OK);
        std::vector<uint32_t> out(mesh->GetNumFaces() * 3);
        const bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = wide ? static_cast<uint32_t*>(data)[i] : static_cast<WORD*>(data)[i];
        mesh->UnlockIndexBuffer();
        return out;
    }
    // Calls twice: first with null to learn the number of ranges, then to fill them. A mesh that
    // has never been attribute-sorted gives an empty table.
    static std::vector<D3DXATTRIBUTERANGE> Table(ID3DXBaseMesh* mesh)
    {
        DWORD count = 0;
        EXPECT_EQ(mesh->GetAttributeTable(nullptr, &count), D3D_OK);
        std::vector<D3DXATTRIBUTERANGE> table(count);
        mesh->GetAttributeTable(table.data(), &count);
        return table;
    }
};

TEST_F(XMeshTest, AMeshLoadsWithItsMaterialsTextureNamesSplitNormalsAndTable)
{
    const std::string text = SkinnedBoxFile();
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materials = nullptr;
    ID3DXBuffer* effects = nullptr;
    DWORD count = 0;
    ASSERT_EQ(D3DXLoadMeshFromXInMemory(text.data(), static_cast<DWORD>(text.size()), D3DXMESH_SYSTEMMEM,
                  m_device, &adjacency, &materials, &effects, &count, &mesh),
        D3D_OK)
        << platform::d3dx9::LastXFileMessage();
    // A file with normals and one texture coordinate set loads with exactly the layout of
    // PositionNormalUv.
    EXPECT_EQ(mesh->GetFVF(), static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
    EXPECT_EQ(mesh->GetNumVertices(), 24u); // every corner meets three normals
    EXPECT_EQ(mesh->GetNumFaces(), 12u);

    // The box has two materials. The effects buffer holds one D3DXEFFECTINSTANCE per material.
    ASSERT_EQ(count, 2u);
    const auto* list = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
    EXPECT_STREQ(list[0].pTextureFilename, "box-d.tga");
    EXPECT_STREQ(list[1].pTextureFilename, "box-top.tga");
    EXPECT_FLOAT_EQ(list[0].MatD3D.Diffuse.g, 0.6f);
    EXPECT_FLOAT_EQ(list[1].MatD3D.Diffuse.a, 0.5f);
    EXPECT_FLOAT_EQ(list[0].MatD3D.Power, 10.0f);
    EXPECT_EQ(effects->GetBufferSize(), 2 * sizeof(D3DXEFFECTINSTANCE));

    // Sides first (8 triangles), then top and bottom.
    const std::vector<D3DXATTRIBUTERANGE> table = Table(mesh);
    // The second range's FaceStart equals the first range's FaceCount (8), so the two ranges are
    // contiguous.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].AttribId, 0u);
    EXPECT_EQ(table[0].FaceCount, 8u);
    EXPECT_EQ(table[1].AttribId, 1u);
    EXPECT_EQ(table[1].FaceStart, 8u);
    EXPECT_EQ(table[1].FaceCount, 4u);

    // Each face's corners carry its own normal; the adjacency joins faces across the box's edges.
    const auto vertices = Vertices<PositionNormalUv>(mesh);
    const auto indices = Indices(mesh);
    // Checks every face, 12 faces × 3 corners: the second and third corners must share the first
    // corner's normal.
    for (DWORD f = 0; f < 12; ++f) {
        const PositionNormalUv& a = vertices[indices[f * 3]];
        for (int k = 1; k < 3; ++k) {
            const PositionNormalUv& b = vertices[indices[f * 3 + static_cast<DWORD>(k)]];
            EXPECT_EQ(a.nx, b.nx);
            EXPECT_EQ(a.ny, b.ny);
            EXPECT_EQ(a.nz, b.nz);
        }
    }
    // Three DWORD neighbours per face make 12 × 3 × 4 = 144 bytes. An open edge would be
    // 0xFFFFFFFF, so every entry below 12 means every edge has a neighbour.
    ASSERT_EQ(adjacency->GetBufferSize(), 12u * 3u * 4u);
    const auto* adjacent = static_cast<const DWORD*>(adjacency->GetBufferPointer());
    for (DWORD i = 0; i < 36; ++i)
        EXPECT_LT(adjacent[i], 12u) << "a closed box has no open edge";
    // Each attribute draws on its own; one the mesh lacks draws nothing and still succeeds.
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(mesh->DrawSubset(0), D3D_OK);
    EXPECT_EQ(mesh->DrawSubset(1), D3D_OK);
    EXPECT_EQ(mesh->DrawSubset(9), D3D_OK);
    m_device->EndScene();
    // Unbinds the mesh's buffers and declaration, so the device keeps no references to them.
    // Without this, the mesh's Release could not reach zero and the TearDown check would fail.
    m_device->SetStreamSource(0, nullptr, 0, 0);
    m_device->SetIndices(nullptr);
    m_device->SetVertexDeclaration(nullptr);
    adjacency->Release();
    materials->Release();
    effects->Release();
    EXPECT_EQ(mesh->Release(), 0u);
}

TEST_F(XMeshTest, FilesJoinTheirMeshesUnderFrameTransformsAndGiveADefaultMaterial)
{
    // Outer moves by (10, 0, 0). Inner scales by 2 and moves by (0, 5, 0). The last mesh is
    // top-level with no transform. The meshes are joined in order, so Inner's three vertices come
    // first, then the top-level mesh's three.
    const std::string text = "xof 0302txt 0032\n"
                             "Frame Outer {\n"
                             " FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,0,0,1;; }\n"
                             " Frame Inner {\n"
                             "  FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,5,0,1;; }\n"
                             "  Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; }\n"
                             " }\n"
                             "}\n"
                             "Mesh { 3; 0;0;0;, 0;0;1;, 1;0;0;; 1; 3; 0,1,2;; }\n";
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* materials = nullptr;
    DWORD count = 0;
    ASSERT_EQ(D3DXLoadMeshFromXInMemory(text.data(), static_cast<DWORD>(text.size()), 0x190, m_device,
                  nullptr, &materials, nullptr, &count, &mesh),
        D3D_OK)
        << platform::d3dx9::LastXFileMessage();
    // No normals in the file: the format has none.
    EXPECT_EQ(mesh->GetFVF(), static_cast<DWORD>(D3DFVF_XYZ));
    ASSERT_EQ(mesh->GetNumVertices(), 6u);
    // Neither mesh has a material list, yet two materials come back: one without a texture name,
    // and one with diffuse red 0.5.
    ASSERT_EQ(count, 2u);
    const auto* list = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
    EXPECT_EQ(list[0].pTextureFilename, nullptr);
    EXPECT_FLOAT_EQ(list[1].MatD3D.Diffuse.r, 0.5f);
    struct P {
        float x, y, z;
    };
    const auto vertices = Vertices<P>(mesh);
    // Inner's vertex 1: (1, 0, 0) * 2 + (0, 5, 0), then + (10, 0, 0).
    EXPECT_FLOAT_EQ(vertices[1].x, 12.0f);
    EXPECT_FLOAT_EQ(vertices[1].y, 5.0f);
    // Vertex 4 is the top-level mesh's second vertex, (0, 0, 1), which no frame moves.
    EXPECT_FLOAT_EQ(vertices[4].z, 1.0f);
    // One attribute range per source mesh.
    EXPECT_EQ(Table(mesh).size(), 2u);

    // Normals computed afterwards point out of the clockwise front.
    ID3DXMesh* withNormals = nullptr;
    // The clone gains a normal element, and D3DXComputeNormals fills it. Each row of lit is x, y,
    // z, nx, ny, nz.
    ASSERT_EQ(
        mesh->CloneMeshFVF(mesh->GetOptions(), D3DFVF_XYZ | D3DFVF_NORMAL, m_device, &withNormals), D3D_OK);
    ASSERT_EQ(D3DXComputeNormals(withNormals, nullptr), D3D_OK);
    const auto lit = Vertices<std::array<float, 6>>(withNormals);
    EXPECT_FLOAT_EQ(lit[0][5], 1.0f); // origin, +x, +y: clockwise seen from +z
    // Vertex 3 starts the second triangle, (0,0,0), (0,0,1), (1,0,0). Its normal is +y, which is
    // element 4.
    EXPECT_FLOAT_EQ(lit[3][4], 1.0f);
    withNormals->Release();
    materials->Release();
    EXPECT_EQ(mesh->Release(), 0u);
}

TEST_F(XMeshTest, AMeshWithoutNormalsJoinsOneWithThemWithZeroNormals)
{
    // The first mesh has one normal, (0, 0, 1), used by all three corners. The second mesh, at z =
    // 5, has none.
    const std::string text = "xof 0303txt 0032\n"
                             "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;\n"
                             " MeshNormals { 1; 0;0;1;; 1; 3; 0,0,0;; } }\n"
                             "Mesh { 3; 0;0;5;, 1;0;5;, 0;1;5;; 1; 3; 0,1,2;; }\n";
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXLoadMeshFromXInMemory(text.data(), static_cast<DWORD>(text.size()), D3DXMESH_SYSTEMMEM,
                  m_device, nullptr, nullptr, nullptr, nullptr, &mesh),
        D3D_OK)
        << platform::d3dx9::LastXFileMessage();
    // The joined mesh keeps the normal element because one mesh has it. The vertices of the mesh
    // without normals get zeros there.
    ASSERT_EQ(mesh->GetFVF(), static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_NORMAL));
    const auto vertices = Vertices<std::array<float, 6>>(mesh);
    ASSERT_EQ(vertices.size(), 6u);
    EXPECT_FLOAT_EQ(vertices[0][5], 1.0f);
    EXPECT_FLOAT_EQ(vertices[3][2], 5.0f);
    EXPECT_FLOAT_EQ(vertices[3][5], 0.0f) << "the second mesh has no normal to give";
    EXPECT_EQ(mesh->Release(), 0u);
}

TEST_F(XMeshTest, ClonesConvertEachElementByUsageAndZeroWhatIsNew)
{
    // The source is 24 bytes. The target reorders the elements and changes their types: colour as
    // FLOAT4 at 0, position at 16, uv as two halves at 28, and a normal the source lacks at 32.
    // That makes 32 + 12 = 44 bytes.
    const D3DVERTEXELEMENT9 source[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
        {0, 16, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    const D3DVERTEXELEMENT9 target[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_COLOR, 0},
        {0, 16, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 28, D3DDECLTYPE_FLOAT16_2, 0, D3DDECLUSAGE_TEXCOORD, 0},
        {0, 32, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
        D3DDECL_END(),
    };
    ID3DXMesh* mesh = nullptr;
    // One face and three vertices in the managed pool. Without D3DXMESH_32BIT the indices are
    // WORDs.
    ASSERT_EQ(D3DXCreateMesh(1, 3, D3DXMESH_MANAGED, source, m_device, &mesh), D3D_OK);
    struct In {
        float x, y, z;
        D3DCOLOR colour;
        float u, v;
    };
    In* in = nullptr;
    ASSERT_EQ(mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&in)), D3D_OK);
    for (int i = 0; i < 3; ++i)
        in[i] = {float(i), 2.0f * i, 3.0f * i, 0x80FF0033u, 0.5f * i, 0.25f};
    mesh->UnlockVertexBuffer();
    WORD* index = nullptr;
    mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&index));
    index[0] = 0, index[1] = 1, index[2] = 2;
    mesh->UnlockIndexBuffer();
    DWORD* attributes = nullptr;
    ASSERT_EQ(mesh->LockAttributeBuffer(0, &attributes), D3D_OK);
    // The face's attribute 7 must survive the clone.
    attributes[0] = 7;
    mesh->UnlockAttributeBuffer();

    ID3DXMesh* clone = nullptr;
    ASSERT_EQ(mesh->CloneMesh(D3DXMESH_SYSTEMMEM | D3DXMESH_32BIT, target, m_device, &clone), D3D_OK);
    EXPECT_EQ(clone->GetNumBytesPerVertex(), 44u);
    EXPECT_EQ(clone->GetFVF(), 0u); // no FVF code lays its elements out like this
    // The 44 bytes are read as 11 floats: [0..3] the colour as r, g, b, a; [4..6] the position;
    // [7] the two halves; [8..10] the normal.
    const auto out = Vertices<std::array<float, 11>>(clone);
    // A D3DCOLOR is ARGB, so 0x80FF0033 holds alpha 0x80, red 0xFF, green 0 and blue 0x33. Blue
    // becomes 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(out[2][0], 1.0f); // red
    EXPECT_FLOAT_EQ(out[2][2], 0.2f); // blue 0x33
    EXPECT_NEAR(out[2][3], 128.0f / 255.0f, 1e-6); // alpha
    EXPECT_FLOAT_EQ(out[2][5], 4.0f); // y
    uint16_t halves[2];
    // Copies the raw bits of the two halves out of float slot 7 to check their half-float
    // encoding.
    std::memcpy(halves, &out[2][7], 4);
    EXPECT_EQ(halves[0], 0x3C00); // 1.0
    EXPECT_EQ(halves[1], 0x3400); // 0.25
    EXPECT_EQ(out[2][8], 0.0f); // the new normal
    // The clone's indices are 32-bit, yet they must hold the same values.
    EXPECT_EQ(Indices(clone), (std::vector<uint32_t> {0, 1, 2}));
    ASSERT_EQ(clone->LockAttributeBuffer(D3DLOCK_READONLY, &attributes), D3D_OK);
    EXPECT_EQ(attributes[0], 7u);
    clone->UnlockAttributeBuffer();
    clone->Release();
    // A declaration the clone cannot use is refused.
    const D3DVERTEXELEMENT9 otherStream[]
        = {{1, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    // Refused because the declaration's only element is in stream 1.
    EXPECT_EQ(mesh->CloneMesh(0, otherStream, m_device, &clone), D3DERR_INVALIDCALL);
    // Four elements come before D3DDECL_END. The stream-0 size is the last offset plus its size:
    // 32 + 12 = 44.
    EXPECT_EQ(D3DXGetDeclLength(target), 4u);
    EXPECT_EQ(D3DXGetDeclVertexSize(target, 0), 44u);
    EXPECT_EQ(mesh->Release(), 0u);
}

TEST_F(XMeshTest, ABlendedConversionOfACombinationPerFaceEndsBeforeItsWorkGrowsWithTheSquare)
{
    // Faces of three vertices, each vertex with a bone of its own, with a palette of three: every
    // face is a combination of its own, and making each looks again at every face left.
    const auto convert = [&](DWORD faces, DWORD* combinations) {
        // Each face gets three vertices of its own (indices 0 to 3·faces−1), so no vertex is
        // shared.
        const D3DVERTEXELEMENT9 layout[]
            = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
        ID3DXMesh* mesh = nullptr;
        EXPECT_EQ(D3DXCreateMesh(faces, faces * 3, D3DXMESH_SYSTEMMEM, layout, m_device, &mesh), D3D_OK);
        void* indices = nullptr;
        mesh->LockIndexBuffer(0, &indices);
        for (DWORD i = 0; i < faces * 3; ++i)
            static_cast<WORD*>(indices)[i] = static_cast<WORD>(i);
        mesh->UnlockIndexBuffer();
        ID3DXSkinInfo* skin = nullptr;
        // One bone per vertex: bone b gives only vertex b a weight of 1.
        EXPECT_EQ(D3DXCreateSkinInfo(faces * 3, layout, faces * 3, &skin), D3D_OK);
        for (DWORD b = 0; b < faces * 3; ++b) {
            const float weight = 1.0f;
            skin->SetBoneInfluence(b, 1, &b, &weight);
        }
        ID3DXMesh* blended = nullptr;
        ID3DXBuffer* table = nullptr;
        DWORD influences = 0;
        *combinations = 0;
        // A palette of 3 exactly fits one face's three bones, so each face must become a
        // combination of its own.
        const HRESULT hr = skin->ConvertToIndexedBlendedMesh(mesh, D3DXMESH_SYSTEMMEM, 3, nullptr, nullptr,
            nullptr, nullptr, &influences, combinations, &table, &blended);
        if (blended)
            blended->Release();
        if (table)
            table->Release();
        skin->Release();
        mesh->Release();
        return hr;
    };
    DWORD combinations = 0;
    // 1000 faces give 1000 combinations.
    EXPECT_EQ(convert(1000, &combinations), D3D_OK);
    EXPECT_EQ(combinations, 1000u);
    // At 6000 faces the conversion is refused with D3DERR_INVALIDCALL instead of doing the growing
    // work.
    EXPECT_EQ(convert(6000, &combinations), D3DERR_INVALIDCALL);
}

TEST_F(XMeshTest, AttributeSortKeepsFaceAndVertexOrderWithinAnAttributeAndCompacts)
{
    const D3DVERTEXELEMENT9 declaration[]
        = {{0, 0, D3DDECLTYPE_FLOAT1, 0, D3DDECLUSAGE_PSIZE, 0}, D3DDECL_END()};
    // Vertex v holds the value v; vertex 6 is used by no face.
    const std::vector<uint32_t> faces = {3, 4, 5, 0, 1, 2, 5, 4, 3, 2, 1, 0, 7, 8, 9};
    // Face 0 is (3,4,5) and face 1 is (0,1,2), with attributes 1 and 0. Face 2 is (5,4,3) with
    // attribute 1. Face 3 is (2,1,0) and face 4 is (7,8,9), both attribute 0.
    const DWORD attributes[] = {1, 0, 1, 0, 0};
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMesh(5, 10, D3DXMESH_SYSTEMMEM, declaration, m_device, &mesh), D3D_OK);
    float* values = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&values));
    for (int v = 0; v < 10; ++v)
        values[v] = float(v);
    mesh->UnlockVertexBuffer();
    WORD* index = nullptr;
    mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&index));
    for (size_t i = 0; i < faces.size(); ++i)
        index[i] = static_cast<WORD>(faces[i]);
    mesh->UnlockIndexBuffer();
    DWORD* ids = nullptr;
    mesh->LockAttributeBuffer(0, &ids);
    std::copy(attributes, attributes + 5, ids);
    mesh->UnlockAttributeBuffer();
    // The attribute table stays empty until the mesh is sorted.
    EXPECT_TRUE(Table(mesh).empty());

    DWORD faceRemap[5];
    ID3DXBuffer* vertexRemap = nullptr;
    // faceRemap[new] gives the old face. The attribute-0 faces 1, 3, 4 come first in their own
    // order, then the attribute-1 faces 0, 2. Compaction drops vertex 6, so 10 vertices become 9.
    // vertexRemap[new] gives the old vertex.
    ASSERT_EQ(mesh->OptimizeInplace(
                  D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT, nullptr, nullptr, faceRemap, &vertexRemap),
        D3D_OK);
    EXPECT_EQ(std::vector<DWORD>(faceRemap, faceRemap + 5), (std::vector<DWORD> {1, 3, 4, 0, 2}));
    ASSERT_EQ(mesh->GetNumVertices(), 9u);
    const auto* remap = static_cast<const DWORD*>(vertexRemap->GetBufferPointer());
    // Attribute 0 uses 0, 1, 2, 7, 8, 9 (in their own order), attribute 1 adds 3, 4, 5.
    EXPECT_EQ(std::vector<DWORD>(remap, remap + 9), (std::vector<DWORD> {0, 1, 2, 7, 8, 9, 3, 4, 5}));
    const auto moved = Vertices<float>(mesh);
    // Each vertex holds its old index as its value, so the moved data must equal the remap.
    for (DWORD v = 0; v < 9; ++v)
        EXPECT_EQ(moved[v], float(remap[v]));
    // Attribute 0 covers faces 0–2 and vertices 0–5. Attribute 1 covers faces 3–4 and vertices
    // 6–8.
    const std::vector<D3DXATTRIBUTERANGE> table = Table(mesh);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].FaceCount, 3u);
    EXPECT_EQ(table[0].VertexStart, 0u);
    EXPECT_EQ(table[0].VertexCount, 6u);
    EXPECT_EQ(table[1].FaceStart, 3u);
    EXPECT_EQ(table[1].VertexStart, 6u);
    EXPECT_EQ(table[1].VertexCount, 3u);
    // Index 9 is the first corner of new face 3, which was old face 0 (3, 4, 5).
    EXPECT_EQ(Indices(mesh)[9], 6u); // old vertex 3
    vertexRemap->Release();
    EXPECT_EQ(mesh->Release(), 0u);
}

TEST_F(XMeshTest, TheSkinnedBoxBecomesABlendedMeshWhoseCombinationsCoverEveryFace)
{
    // FirstObject returns the file's first top-level object, the mesh. Loading through
    // D3DXLoadSkinMeshFromXof reads its SkinWeights too.
    ID3DXFileData* data = FirstObject(SkinnedBoxFile());
    ASSERT_NE(data, nullptr) << platform::d3dx9::LastXFileMessage();
    ID3DXMesh* mesh = nullptr;
    ID3DXSkinInfo* skin = nullptr;
    ID3DXBuffer* adjacency = nullptr;
    DWORD materialCount = 0;
    ASSERT_EQ(D3DXLoadSkinMeshFromXof(data, D3DXMESH_SYSTEMMEM, m_device, &adjacency, nullptr, nullptr,
                  &materialCount, &skin, &mesh),
        D3D_OK);
    // Only needed while loading, so the caller's reference is released here.
    data->Release();
    ASSERT_EQ(skin->GetNumBones(), 3u);
    EXPECT_STREQ(skin->GetBoneName(1), "Mid");
    EXPECT_FLOAT_EQ(skin->GetBoneOffsetMatrix(2)->_42, -2.0f);
    // GetMaxVertexInfluences must report 2, the most bones that weight any one vertex.
    EXPECT_EQ(skin->GetNumBoneInfluences(0), 12u); // four corners, three vertices each
    DWORD most = 0;
    skin->GetMaxVertexInfluences(&most);
    EXPECT_EQ(most, 2u);

    // A palette of 2 cannot hold the upper and lower bones of one side at once... but every side
    // face touches Root and both upper bones, so 2 is too small and the conversion refuses.
    ID3DXMesh* blended = nullptr;
    DWORD influences = 0, combinations = 0;
    ID3DXBuffer* table = nullptr;
    EXPECT_EQ(skin->ConvertToIndexedBlendedMesh(mesh, 0, 2, nullptr, nullptr, nullptr, nullptr, &influences,
                  &combinations, &table, &blended),
        D3DERR_INVALIDCALL);
    EXPECT_EQ(blended, nullptr);

    DWORD faceRemap[12];
    ID3DXBuffer* vertexRemap = nullptr;
    // Filled with three neighbours per face of the blended mesh.
    std::vector<DWORD> adjacencyOut(12 * 3);
    // With a palette of 3 the conversion succeeds. faceRemap maps each new face to its old face,
    // and vertexRemap maps each new vertex to its old one.
    ASSERT_EQ(skin->ConvertToIndexedBlendedMesh(mesh, 0, 3,
                  static_cast<const DWORD*>(adjacency->GetBufferPointer()), adjacencyOut.data(), faceRemap,
                  &vertexRemap, &influences, &combinations, &table, &blended),
        D3D_OK);
    EXPECT_EQ(influences, 2u);
    // One combination per material: the top (upper bones only) and bottom (Root only) share one.
    ASSERT_EQ(combinations, 2u);
    const auto* combination = static_cast<const D3DXBONECOMBINATION*>(table->GetBufferPointer());
    std::set<DWORD> covered;
    // Each combination matches one attribute. The original faces its ranges cover must add up to
    // all 12.
    for (DWORD k = 0; k < combinations; ++k) {
        EXPECT_EQ(combination[k].AttribId, k);
        for (DWORD f = 0; f < combination[k].FaceCount; ++f)
            covered.insert(faceRemap[combination[k].FaceStart + f]);
    }
    EXPECT_EQ(covered.size(), 12u);
    // Combination 1 holds bone 0 in palette slot 0 and bone 2 in slot 2.
    EXPECT_EQ(combination[1].BoneId[0], 0u);
    EXPECT_EQ(combination[1].BoneId[2], 2u);

    // Position, weight, indices (UBYTE4), normal, uv; weights sum to 1 with the implicit last one.
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    blended->GetDeclaration(declaration);
    EXPECT_EQ(declaration[1].Usage, D3DDECLUSAGE_BLENDWEIGHT);
    EXPECT_EQ(declaration[1].Type, D3DDECLTYPE_FLOAT1);
    EXPECT_EQ(declaration[2].Usage, D3DDECLUSAGE_BLENDINDICES);
    EXPECT_EQ(declaration[2].Type, D3DDECLTYPE_UBYTE4);
    // Mirrors the blended declaration: 12 + 4 + 4 + 12 + 8 = 40 bytes.
    struct Blended {
        float x, y, z, weight;
        BYTE palette[4];
        float nx, ny, nz, u, v;
    };
    const auto vertices = Vertices<Blended>(blended);
    const auto* remap = static_cast<const DWORD*>(vertexRemap->GetBufferPointer());
    const auto original = Vertices<PositionNormalUv>(mesh);
    // Each blended vertex must keep the position and normal of the original vertex that
    // vertexRemap names. A corner at y = 0 relies on Root alone, with full weight in palette slot
    // 0. Any other corner blends two different bones, and the second is not Root.
    for (DWORD k = 0; k < combinations; ++k) {
        for (DWORD i = 0; i < combination[k].VertexCount; ++i) {
            const DWORD v = combination[k].VertexStart + i;
            const Blended& b = vertices[v];
            EXPECT_EQ(b.y, original[remap[v]].y);
            EXPECT_EQ(b.nz, original[remap[v]].nz);
            if (b.y == 0.0f) {
                EXPECT_FLOAT_EQ(b.weight, 1.0f);
                EXPECT_EQ(combination[k].BoneId[b.palette[0]], 0u);
            } else {
                // Upper corners: two bones whose weights add up to 1.
                EXPECT_GT(b.weight, 0.0f);
                EXPECT_LT(b.weight, 1.0f);
                EXPECT_NE(combination[k].BoneId[b.palette[0]], combination[k].BoneId[b.palette[1]]);
                EXPECT_NE(combination[k].BoneId[b.palette[1]], 0u);
            }
        }
    }
    // Every output neighbour is a face index, so no edge of the blended box is open.
    for (DWORD value : adjacencyOut)
        EXPECT_TRUE(value < 12u);

    // The blended mesh is managed: a device Reset does not wait for it.
    D3DXATTRIBUTERANGE ranges[4];
    DWORD rangeCount = 0;
    blended->GetAttributeTable(ranges, &rangeCount);
    // The blended mesh has one attribute range per combination.
    EXPECT_EQ(rangeCount, combinations);
    D3DPRESENT_PARAMETERS params = m_params;
    EXPECT_EQ(m_device->Reset(&params), D3D_OK);

    table->Release();
    vertexRemap->Release();
    blended->Release();
    adjacency->Release();
    skin->Release();
    EXPECT_EQ(mesh->Release(), 0u);
}

TEST_F(XMeshTest, TangentsAndBinormalsAreUnitAndAtRightAnglesToTheNormals)
{
    const std::string text = SkinnedBoxFile();
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXLoadMeshFromXInMemory(text.data(), static_cast<DWORD>(text.size()), D3DXMESH_SYSTEMMEM,
                  m_device, nullptr, nullptr, nullptr, nullptr, &mesh),
        D3D_OK);
    // The loaded declaration holds position, normal and texture coordinate, so D3DDECL_END is at
    // index 3. Copying extra there appends a tangent at 32 and a binormal at 44, making 56 bytes,
    // or 14 floats.
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    mesh->GetDeclaration(declaration);
    const D3DVERTEXELEMENT9 extra[] = {
        {0, 32, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
        {0, 44, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0},
        D3DDECL_END(),
    };
    std::copy(extra, extra + 3, declaration + 3);
    ID3DXMesh* framed = nullptr;
    ASSERT_EQ(mesh->CloneMesh(D3DXMESH_MANAGED, declaration, m_device, &framed), D3D_OK);
    // Uses texture stage 0, tangent index 0, binormal index 0, wrap 1 and no adjacency.
    ASSERT_EQ(D3DXComputeTangent(framed, 0, 0, 0, 1, nullptr), D3D_OK);
    const auto vertices = Vertices<std::array<float, 14>>(framed);
    for (const auto& v : vertices) {
        // Floats 3–5 are the normal, 8–10 the tangent and 11–13 the binormal.
        const D3DXVECTOR3 n(v[3], v[4], v[5]), t(v[8], v[9], v[10]), b(v[11], v[12], v[13]);
        EXPECT_NEAR(D3DXVec3Length(&t), 1.0f, 1e-5);
        EXPECT_NEAR(D3DXVec3Length(&b), 1.0f, 1e-5);
        EXPECT_NEAR(D3DXVec3Dot(&t, &n), 0.0f, 1e-5);
        EXPECT_NEAR(D3DXVec3Dot(&b, &n), 0.0f, 1e-5);
    }
    // No texture coordinates, no tangents.
    ID3DXMesh* bare = nullptr;
    ASSERT_EQ(mesh->CloneMeshFVF(D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_NORMAL, m_device, &bare), D3D_OK);
    EXPECT_EQ(D3DXComputeTangent(bare, 0, 0, 0, 1, nullptr), D3DERR_INVALIDCALL);
    bare->Release();
    framed->Release();
    EXPECT_EQ(mesh->Release(), 0u);
}

TEST_F(XMeshTest, AdjacencyFindsSharedEdgesAndPointRepsJoinSplitCorners)
{
    // Two triangles of a quad whose shared corners are separate vertices at the same positions.
    const D3DVERTEXELEMENT9 declaration[]
        = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    // Vertices 2 (1,1,0) and 3 (1,1.00001,0) differ by 1e-5 in y. Vertices 0 and 5 are equal. Face
    // 0 is (0,1,2) and face 1 is (3,4,5).
    const float positions[6][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1.00001f, 0}, {1, 0, 0}, {0, 0, 0}};
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMesh(2, 6, D3DXMESH_SYSTEMMEM, declaration, m_device, &mesh), D3D_OK);
    void* data = nullptr;
    mesh->LockVertexBuffer(0, &data);
    std::memcpy(data, positions, sizeof(positions));
    mesh->UnlockVertexBuffer();
    WORD* index = nullptr;
    mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&index));
    const WORD faces[] = {0, 1, 2, 3, 4, 5};
    std::copy(faces, faces + 6, index);
    mesh->UnlockIndexBuffer();
    DWORD adjacency[6];
    // An epsilon of 0 needs exact matches. Edge 2 of face 0 runs from vertex 2 to vertex 0.
    ASSERT_EQ(mesh->GenerateAdjacency(0.0f, adjacency), D3D_OK);
    EXPECT_EQ(adjacency[2], 0xFFFFFFFFu); // 1e-5 apart: not the same corner
    // 0.0001 is wider than the 1e-5 gap, so vertices 2 and 3 count as one point.
    ASSERT_EQ(mesh->GenerateAdjacency(0.0001f, adjacency), D3D_OK);
    EXPECT_EQ(adjacency[2], 1u); // edge 2-0 meets edge 5-3... of face 1
    EXPECT_EQ(adjacency[5], 0u);
    DWORD reps[6];
    // Each vertex maps to a representative at the same point. Here 3 maps to 2 and 5 maps to 0,
    // the first vertex at each point.
    ASSERT_EQ(mesh->ConvertAdjacencyToPointReps(adjacency, reps), D3D_OK);
    EXPECT_EQ(std::vector<DWORD>(reps, reps + 6), (std::vector<DWORD> {0, 1, 2, 2, 4, 0}));
    EXPECT_EQ(mesh->Release(), 0u);
}

// One malformed-file case: a name for the trace, the body, the line the message must name, and a
// piece of the message's text.
struct BadMesh {
    const char* name;
    std::string body; // after the header and the skin templates
    int line;
    const char* says;
};

TEST_F(XMeshTest, AMeshPlacedFromSeveralFramesLoadsOnceEachButNotPastWhatTheFileHolds)
{
    // A mesh of 3000 vertices, then frames that place it by reference: a few times is a model, a
    // hundred times (a few bytes each) would build a hundred copies from a file that holds one.
    std::string mesh = "Mesh M {\n 3000;\n";
    // Vertex i sits at (i, 0, 0). A comma separates the vertices, and a semicolon ends the list
    // after the last one.
    for (int i = 0; i < 3000; ++i)
        mesh += std::to_string(i) + ";0;0;" + (i + 1 < 3000 ? "," : ";\n");
    mesh += " 1; 3; 0,1,2;; }\n";
    const auto placed = [&](int times) {
        // Each frame places M by reference, moved up by i.
        std::string text = "xof 0303txt 0032\n" + mesh;
        for (int i = 0; i < times; ++i)
            text += "Frame { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0," + std::to_string(i)
                + ",0,1;; } {M} }\n";
        ID3DXMesh* loaded = nullptr;
        const HRESULT hr = D3DXLoadMeshFromXInMemory(text.data(), static_cast<DWORD>(text.size()),
            D3DXMESH_SYSTEMMEM, m_device, nullptr, nullptr, nullptr, nullptr, &loaded);
        const DWORD vertices = loaded ? loaded->GetNumVertices() : 0;
        if (loaded)
            loaded->Release();
        return std::make_pair(hr, vertices);
    };
    // The mesh itself at the top level, and where the frames place it.
    EXPECT_EQ(placed(4), std::make_pair(HRESULT(D3D_OK), DWORD(5 * 3000)));
    // 100 placements are refused with E_FAIL, and the message gives the reason.
    EXPECT_EQ(placed(100).first, E_FAIL);
    const std::string& message = platform::d3dx9::LastXFileMessage();
    EXPECT_NE(message.find("a mesh placed too often"), std::string::npos) << message;
}

TEST_F(XMeshTest, MalformedMeshesAreRefusedNamingTheirLine)
{
    // The three-vertex list that every case's mesh begins with.
    const std::string triangle = "3; 0;0;0;, 1;0;0;, 0;1;0;;\n";
    const BadMesh cases[] = {
        {"face past the vertices", "Mesh {\n" + triangle + " 1; 3; 0,1,3;; }\n", 12, "names vertex 3 of 3"},
        {"face of two corners", "Mesh {\n" + triangle + " 1; 2; 0,1;; }\n", 12, "fewer than 3 corners"},
        {"no faces", "Mesh {\n" + triangle + " 0;; }\n", 12, "no faces"},
        {"normals for other faces",
            "Mesh {\n" + triangle + " 1; 3; 0,1,2;;\n MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; } }\n",
            15, "MeshNormals has 2 faces"},
        {"normal past the normals",
            "Mesh {\n" + triangle + " 1; 3; 0,1,2;;\n MeshNormals { 1; 0;0;1;; 1; 3;0,1,0;; } }\n", 15,
            "names normal 1 of 1"},
        {"too few texture coordinates",
            "Mesh {\n" + triangle + " 1; 3; 0,1,2;;\n MeshTextureCoords { 2; 0;0;, 1;1;; } }\n", 15,
            "2 coordinates for 3 vertices"},
        {"material past the materials",
            "Mesh {\n" + triangle
                + " 1; 3; 0,1,2;;\n MeshMaterialList { 1; 1; 1;;\n  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; "
                  "} } }\n",
            15, "names material 1 of 1"},
        {"fewer materials than named",
            "Mesh {\n" + triangle + " 1; 3; 0,1,2;;\n MeshMaterialList { 2; 1; 0;; } }\n", 15,
            "names 2 materials and holds 0"},
        {"skin weight past the vertices",
            "Mesh {\n" + triangle
                + " 1; 3; 0,1,2;;\n SkinWeights { \"B\"; 1; 5; 1; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }\n",
            15, "names vertex 5 of 3"},
        {"vertex count beyond the data", "Mesh {\n 4000; 0;0;0;;\n 1; 3; 0,0,0;; }\n", 13, "more elements"},
        {"no mesh at all", "Frame {\n}\n", 1, "holds no mesh"},
    };
    for (const BadMesh& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = std::string("xof 0303txt 0032\n") + SkinTemplates() + c.body;
        // Both outputs start non-null, so the checks below show a failed load clears them.
        ID3DXMesh* mesh = reinterpret_cast<ID3DXMesh*>(0x1);
        ID3DXBuffer* materials = reinterpret_cast<ID3DXBuffer*>(0x1);
        EXPECT_EQ(D3DXLoadMeshFromXInMemory(text.data(), static_cast<DWORD>(text.size()), D3DXMESH_SYSTEMMEM,
                      m_device, nullptr, &materials, nullptr, nullptr, &mesh),
            E_FAIL);
        EXPECT_EQ(mesh, nullptr);
        EXPECT_EQ(materials, nullptr);
        const std::string& message = platform::d3dx9::LastXFileMessage();
        // A line of 1 marks an error of the whole file, so only the message text is checked.
        // Otherwise the message must name the source as "(memory)" followed by the line in
        // parentheses.
        if (c.line > 1) {
            EXPECT_NE(message.find("(memory)(" + std::to_string(c.line) + "): "), std::string::npos)
                << message;
        }
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

} // namespace
} // namespace tmtest
