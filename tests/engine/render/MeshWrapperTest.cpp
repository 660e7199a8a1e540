// The mesh wrapper and its helpers: subsets from the attribute table, clones, baking, bounds and
// centres with 16- and 32-bit indices, the skinned conversion's palette, tangent frames added only
// where missing, element offsets, and drawing that leaves the cull mode as it was.

#include "engine/render/MeshWrapper.h"
#include "engine/render/MeshFrame.h"
#include "engine/render/SkinBinding.h"
#include "engine/render/TangentFrame.h"
#include "engine/render/VertexElementMap.h"
#include "tests/platform/d3d9/NullDeviceTest.h"

#include <d3dx9.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tmtest {
namespace {

struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

const D3DVERTEXELEMENT9 kLayout[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

class MeshWrapperTest : public NullDeviceTest {
protected:
    // Every test must release each mesh, skin and binding it makes and unbind the device's
    // streams, because any object still alive on the device fails this check.
    void TearDown() override
    {
        EXPECT_TRUE(platform::d3d9::LiveObjects(m_device).empty());
        NullDeviceTest::TearDown();
    }

    // One triangle per attribute in attributes, each at x = its number; vertex n * 3 + k; an
    // extra vertex far away that no face uses.
    ID3DXMesh* Triangles(const std::vector<DWORD>& attributes, DWORD options = D3DXMESH_MANAGED,
        const D3DVERTEXELEMENT9* layout = kLayout)
    {
        // A call with {0, 1} gives 2 faces and 2 * 3 + 1 = 7 vertices: three per face plus the
        // spare one.
        const DWORD faces = static_cast<DWORD>(attributes.size());
        ID3DXMesh* mesh = nullptr;
        EXPECT_EQ(D3DXCreateMesh(faces, faces * 3 + 1, options, layout, m_device, &mesh), D3D_OK);
        BYTE* bytes = nullptr;
        mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&bytes));
        const DWORD stride = mesh->GetNumBytesPerVertex();
        // The pass with f == faces writes only the spare vertex, because the inner bound stops at
        // faces * 3 + 1. Face f gets (f,0,0), (f+1,0,0) and (f,1,0), each with normal (0,0,1) and
        // u = k.
        for (DWORD f = 0; f <= faces; ++f) {
            for (DWORD k = 0; k < 3 && f * 3 + k < faces * 3 + 1; ++k) {
                const Vertex v = f == faces
                    ? Vertex {100, 100, 100, 0, 0, 1, 0, 0}
                    : Vertex {float(f) + (k == 1), float(k == 2), 0, 0, 0, 1, float(k), 0};
                // Copying min(stride, sizeof(v)) bytes lets a shorter layout take only the leading
                // floats of Vertex. With a 24-byte stride, the normal's bytes land in whatever
                // element sits at offset 12.
                std::memcpy(bytes + (f * 3 + k) * stride, &v, std::min<DWORD>(stride, sizeof(v)));
            }
        }
        mesh->UnlockVertexBuffer();
        void* indices = nullptr;
        mesh->LockIndexBuffer(0, &indices);
        for (DWORD i = 0; i < faces * 3; ++i) {
            // The index width follows the mesh options, so the same identity indices serve both
            // 16- and 32-bit meshes.
            if (options & D3DXMESH_32BIT)
                static_cast<uint32_t*>(indices)[i] = i;
            else
                static_cast<WORD*>(indices)[i] = static_cast<WORD>(i);
        }
        mesh->UnlockIndexBuffer();
        DWORD* ids = nullptr;
        mesh->LockAttributeBuffer(0, &ids);
        // There is one attribute per face, in face order. The mesh has no attribute table until it
        // is optimized.
        std::copy(attributes.begin(), attributes.end(), ids);
        mesh->UnlockAttributeBuffer();
        return mesh;
    }
};

TEST_F(MeshWrapperTest, RecordsComeFromTheAttributeTableOrCoverAMeshWithoutOne)
{
    ID3DXMesh* mesh = Triangles({2, 0, 2});
    MeshWrapper plain;
    ASSERT_EQ(plain.Wrap(mesh), S_OK);
    ASSERT_EQ(plain.Subsets().size(), 1u); // no table yet: one subset over everything
    EXPECT_EQ(plain.Subsets()[0].faceCount, 3u);
    // 3 faces * 3 + the spare vertex = 10, so without a table the single subset also spans the
    // unused vertex.
    EXPECT_EQ(plain.Subsets()[0].vertexCount, 10u);

    // Sorting by attribute builds the table. Attribute 0 gets one face starting at 0, and
    // attribute 2 gets the two faces starting at 1, which gives the records checked below.
    ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr), D3D_OK);
    MeshWrapper wrapper;
    ASSERT_EQ(wrapper.Wrap(mesh), S_OK);
    ASSERT_EQ(wrapper.Subsets().size(), 2u);
    EXPECT_EQ(wrapper.Subsets()[1].attribId, 2u);
    EXPECT_EQ(wrapper.Subsets()[1].faceStart, 1u);
    EXPECT_EQ(wrapper.Subsets()[1].faceCount, 2u);
    EXPECT_EQ(wrapper.Subsets()[1].index, 1u);
    EXPECT_TRUE(wrapper.Subsets()[1].enabled);

    // A clone has its own mesh and copies of the records, centres and box.
    ASSERT_NE(wrapper.GetSubsetCenter(0), nullptr);
    ASSERT_NE(wrapper.GetBoundingBox(), nullptr);
    MeshWrapper* clone = wrapper.Clone();
    ASSERT_NE(clone->Mesh(), nullptr);
    EXPECT_NE(clone->Mesh(), mesh);
    ASSERT_NE(clone->Subsets()[0].centre, nullptr);
    // The pointers differ, so the centre was copied into the clone, not shared with the source.
    EXPECT_NE(clone->Subsets()[0].centre.get(), wrapper.Subsets()[0].centre.get());
    EXPECT_EQ(clone->GetBoundingBox()->max, wrapper.GetBoundingBox()->max);
    delete clone;
    // A wrapper that never wrapped a mesh can still be cloned, has no box and refuses to bake.
    MeshWrapper empty;
    delete empty.Clone();
    EXPECT_EQ(empty.GetBoundingBox(), nullptr);
    EXPECT_FALSE(empty.BakeMatrix(Matrix4()));
    mesh->Release();
}

TEST_F(MeshWrapperTest, BoundsAndCentresCountOnlyUsedVerticesWithEitherIndexWidth)
{
    // Runs once with 16-bit indices and once with 32-bit indices.
    for (DWORD options : {DWORD(D3DXMESH_MANAGED), DWORD(D3DXMESH_MANAGED | D3DXMESH_32BIT)}) {
        SCOPED_TRACE(options);
        ID3DXMesh* mesh = Triangles({0, 1}, options);
        mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr);
        MeshWrapper wrapper;
        ASSERT_EQ(wrapper.Wrap(mesh), S_OK);
        const BoundingBox* box = wrapper.GetBoundingBox();
        ASSERT_NE(box, nullptr);
        // The used vertices are (0,0,0), (1,0,0), (0,1,0) and (1,0,0), (2,0,0), (1,1,0), so the
        // box runs from (0,0,0) to (2,1,0).
        EXPECT_EQ(box->min, Vector3(0, 0, 0));
        EXPECT_EQ(box->max, Vector3(2, 1, 0)); // the vertex at 100 is used by no face
        const Vector3* centre = wrapper.GetSubsetCenter(1);
        ASSERT_NE(centre, nullptr);
        // Subset 1 is the face with attribute 1, whose centre is ((1+2+1)/3, (0+0+1)/3) = (4/3,
        // 1/3).
        EXPECT_NEAR(centre->x, 4.0f / 3.0f, 1e-6);
        EXPECT_NEAR(centre->y, 1.0f / 3.0f, 1e-6);
        // Only two subsets exist, so index 2 gives null rather than a centre.
        EXPECT_EQ(wrapper.GetSubsetCenter(2), nullptr);
        mesh->Release();
    }
}

TEST_F(MeshWrapperTest, BakingMovesPositionsAndTurnsNormalsOrMovesPositionsAloneWithoutNormals)
{
    Matrix4 matrix;
    // A quarter turn about y, with the translation (0, 10, 0) placed in row 3.
    matrix.RotateY(1.5707964f, false);
    matrix.SetRow(3, Vector3(0, 10, 0));
    ID3DXMesh* mesh = Triangles({0});
    MeshWrapper wrapper;
    wrapper.Wrap(mesh);
    const BoundingBox before = *wrapper.GetBoundingBox();
    EXPECT_TRUE(wrapper.BakeMatrix(matrix));
    Vertex* v = nullptr;
    mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&v));
    EXPECT_NEAR(v[1].z, -1.0f, 1e-6); // (1, 0, 0) turned a quarter about y
    EXPECT_NEAR(v[1].y, 10.0f, 1e-6);
    EXPECT_NEAR(v[1].nx, 1.0f, 1e-6); // (0, 0, 1) turned, not moved
    EXPECT_NEAR(v[1].nz, 0.0f, 1e-6);
    mesh->UnlockVertexBuffer();
    // The old box had max.y 1. After baking, vertex 2 sits at y 11, so a box measured again has a
    // different top.
    EXPECT_NE(wrapper.GetBoundingBox()->max.y, before.max.y); // the box was dropped
    mesh->Release();

    // This layout has no normal: a three-float texture coordinate sits at offset 12, and the
    // stride is 24 bytes, six floats.
    const D3DVERTEXELEMENT9 positionsOnly[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TEXCOORD, 0}, D3DDECL_END()};
    ID3DXMesh* bare = Triangles({0}, D3DXMESH_MANAGED, positionsOnly);
    MeshWrapper bareWrapper;
    bareWrapper.Wrap(bare);
    EXPECT_TRUE(bareWrapper.BakeMatrix(matrix));
    float* f = nullptr;
    bare->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&f));
    // f[6] is the start of vertex 1; its y became 10 from the translation.
    EXPECT_NEAR(f[6 + 1], 10.0f, 1e-6);
    // Triangles copied the normal (0,0,1) into this texture coordinate, and it is still 1, so the
    // bake did not turn it.
    EXPECT_EQ(f[6 + 5], 1.0f); // the texture coordinate at the normal's place in the other layout
    bare->UnlockVertexBuffer();
    bare->Release();
}

TEST_F(MeshWrapperTest, SkinnedConversionUsesAPaletteOfAtMostTwentyBones)
{
    // 35 bones exceed the palette of 20, while 12 fit within it.
    for (DWORD bones : {35u, 12u}) {
        SCOPED_TRACE(bones);
        // There is one face per bone, all with attribute 0, and bone b moves only face b's three
        // vertices, so every face needs exactly one bone.
        ID3DXMesh* mesh = Triangles(std::vector<DWORD>(bones, 0));
        ID3DXSkinInfo* skin = nullptr;
        ASSERT_EQ(D3DXCreateSkinInfo(mesh->GetNumVertices(), kLayout, bones, &skin), D3D_OK);
        for (DWORD b = 0; b < bones; ++b) {
            const DWORD vertices[] = {b * 3, b * 3 + 1, b * 3 + 2};
            const float weights[] = {1, 1, 1};
            ASSERT_EQ(skin->SetBoneInfluence(b, 3, vertices, weights), D3D_OK);
        }
        MeshWrapper wrapper;
        wrapper.Wrap(mesh);
        SkinBinding* binding = wrapper.ConvertToSkinned(skin);
        ASSERT_NE(binding, nullptr);
        EXPECT_EQ(binding->PaletteSize(), std::min<DWORD>(bones, 20));
        EXPECT_EQ(binding->BoneMatrices().size(), bones);
        // With 35 bones, the one attribute group splits into two combinations because a palette
        // holds at most 20 bones; 12 bones fit in one.
        EXPECT_EQ(binding->CombinationCount(), bones > 20 ? 2u : 1u);
        // Each bone combination becomes one subset of the converted mesh.
        EXPECT_EQ(wrapper.Subsets().size(), binding->CombinationCount());
        // The conversion replaces the mesh the wrapper holds; this test still releases the
        // original below.
        EXPECT_NE(wrapper.Mesh(), mesh);
        D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
        wrapper.Mesh()->GetDeclaration(declaration);
        VertexElementMap map;
        map.Scan(declaration);
        ASSERT_NE(map.blendIndices, nullptr);
        EXPECT_EQ(map.blendIndices->Type, D3DDECLTYPE_D3DCOLOR);
        delete binding;
        skin->Release();
        mesh->Release();
    }
    // Without bones nothing changes.
    ID3DXMesh* mesh = Triangles({0});
    ID3DXSkinInfo* skin = nullptr;
    // 4 vertices match the single face plus the spare one, and zero bones leave nothing to
    // convert.
    ASSERT_EQ(D3DXCreateSkinInfo(4, kLayout, 0, &skin), D3D_OK);
    MeshWrapper wrapper;
    wrapper.Wrap(mesh);
    EXPECT_EQ(wrapper.ConvertToSkinned(skin), nullptr);
    EXPECT_EQ(wrapper.Mesh(), mesh);
    skin->Release();
    mesh->Release();
}

TEST_F(MeshWrapperTest, BonesBindToTheFirstFrameOfTheirNameDepthFirst)
{
    // Root { Fin { Tail(1) } Tail(2) Head }, and a sibling of the root named Head too.
    auto frame = [](const char* name, float x) {
        auto* made = new MeshFrame;
        made->SetName(name);
        // The frame's x goes into _41, the translation, so each bound matrix shows which frame it
        // came from.
        made->SetCombinedMatrix(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 0, 0, 1));
        return made;
    };
    MeshFrame* root = frame("Root", 0);
    MeshFrame* fin = frame("Fin", 1);
    root->AddChild(fin);
    fin->AddChild(frame("Tail", 2));
    root->AddChild(frame("Tail", 3));
    root->AddChild(frame("Head", 4));
    root->AddSibling(frame("Head", 5));
    ID3DXSkinInfo* skin = nullptr;
    ASSERT_EQ(D3DXCreateSkinInfo(3, kLayout, 5, &skin), D3D_OK);
    const char* names[] = {"Tail", "Head", "Missing", "Root", "Tail"};
    for (DWORD b = 0; b < 5; ++b)
        ASSERT_EQ(skin->SetBoneName(b, names[b]), D3D_OK);
    SkinBinding binding;
    binding.SetSkin(skin, 1, nullptr, 0);
    binding.BindBones(root);
    // Tail binds to x 2 under Fin, not to Root's later child at 3. Head binds to Root's child at
    // 4, not to Root's sibling at 5. Missing and Root both give 0, and the second Tail binds to
    // the same frame as the first.
    const float expected[] = {2, 4, 0, 0, 2};
    for (size_t b = 0; b < 5; ++b) {
        SCOPED_TRACE(names[b]);
        ASSERT_NE(binding.BoneMatrices()[b], nullptr);
        EXPECT_EQ(binding.BoneMatrices()[b]->_41, expected[b]);
    }
    // A name with no matching frame gets the shared identity matrix, not a null.
    EXPECT_EQ(binding.BoneMatrices()[2], &Matrix4::Identity());
    skin->Release();
    delete root;
}

TEST_F(MeshWrapperTest, TangentFramesAreAddedOnlyWhereMissing)
{
    ID3DXMesh* mesh = Triangles({0});
    // The extra reference keeps the old mesh alive, so the new mesh cannot reuse its address, and
    // the inequality below proves the mesh was replaced.
    ID3DXMesh* held = mesh;
    held->AddRef();
    ASSERT_EQ(AddTangentFrame(mesh), S_OK);
    EXPECT_NE(mesh, held);
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    mesh->GetDeclaration(declaration);
    // Binormal and tangent follow the 32-byte vertex as two float3s, at offsets 32 and 32 + 12 =
    // 44.
    EXPECT_EQ(declaration[3].Usage, D3DDECLUSAGE_BINORMAL);
    EXPECT_EQ(declaration[3].Offset, 32);
    EXPECT_EQ(declaration[4].Usage, D3DDECLUSAGE_TANGENT);
    EXPECT_EQ(declaration[4].Offset, 44);
    // The replacement keeps the managed pool of the source mesh.
    EXPECT_EQ(mesh->GetOptions() & D3DXMESH_MANAGED, DWORD(D3DXMESH_MANAGED));
    ID3DXMesh* framed = mesh;
    ASSERT_EQ(AddTangentFrame(mesh), S_OK);
    EXPECT_EQ(mesh, framed); // both present: the very same mesh
    mesh->Release();
    // Drops the extra reference, which lets the original mesh be freed before the check in
    // TearDown.
    held->Release();

    const D3DVERTEXELEMENT9 withTangent[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
        {0, 32, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0}, D3DDECL_END()};
    // This layout already has a tangent, so only the binormal is appended.
    ID3DXMesh* partial = Triangles({0}, D3DXMESH_MANAGED, withTangent);
    ASSERT_EQ(AddTangentFrame(partial), S_OK);
    partial->GetDeclaration(declaration);
    // The length is four elements plus the end marker.
    EXPECT_EQ(D3DXGetDeclLength(declaration), 5u);
    EXPECT_EQ(declaration[4].Usage, D3DDECLUSAGE_BINORMAL);
    partial->Release();
}

TEST_F(MeshWrapperTest, ElementsAreAppendedAfterTheLastOne)
{
    std::vector<D3DVERTEXELEMENT9> declaration = {D3DDECL_END()};
    // The given offset of 99 is ignored; the first element goes at offset 0.
    ASSERT_TRUE(AppendVertexElement(declaration, {0, 99, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}));
    EXPECT_EQ(declaration[0].Offset, 0);
    ASSERT_TRUE(AppendVertexElement(declaration, {0, 0, D3DDECLTYPE_SHORT4, 0, D3DDECLUSAGE_TEXCOORD, 0}));
    ASSERT_TRUE(AppendVertexElement(declaration, {0, 0, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0}));
    // FLOAT3 takes 12 bytes and SHORT4 takes 8, so the colour starts at 12 + 8 = 20.
    EXPECT_EQ(declaration[2].Offset, 20);
    EXPECT_EQ(declaration.size(), 4u);
    // The end marker stays last, with stream 0xFF.
    EXPECT_EQ(declaration[3].Stream, 0xFF);
    std::vector<D3DVERTEXELEMENT9> unended = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}};
    // A declaration with no end marker is refused.
    EXPECT_FALSE(AppendVertexElement(unended, {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0}));
}

TEST_F(MeshWrapperTest, DrawingLeavesTheCullModeAsItWas)
{
    ID3DXMesh* mesh = Triangles({0, 1});
    MeshWrapper wrapper;
    wrapper.Wrap(mesh);
    wrapper.SetTwoSided(true);
    // Setting NONE, not the device default, before drawing a two-sided mesh shows that the earlier
    // value is put back, rather than some fixed value.
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(wrapper.DrawSubset(0, m_device), S_OK);
    EXPECT_EQ(wrapper.DrawSubset(1, m_device), E_INVALIDARG); // no table: one subset
    m_device->EndScene();
    DWORD cull = 0;
    m_device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, DWORD(D3DCULL_NONE));
    // Unbinding the stream, indices and declaration lets the mesh's buffers be freed, so no object
    // outlives the test.
    m_device->SetStreamSource(0, nullptr, 0, 0);
    m_device->SetIndices(nullptr);
    m_device->SetVertexDeclaration(nullptr);
    mesh->Release();
}

} // namespace
} // namespace tmtest
