// A skinned model read from a pack and drawn the way a fish's mesh is: the X scene read into
// frames, its skinned mesh converted for indexed blending, the model material made for it from
// the "-d." texture of its materials, and every bone combination drawn with the palette of its
// bones' matrices through the effect runtime. Drawn at rest and with the middle bone turned: the
// box shows its texture where it stands, and its upper half follows the bone. The pictures go to
// $TM_RENDER_OUT.

#include "engine/io/PackSource.h"
#include "engine/io/XFileNode.h"
#include "engine/render/CreateModelMaterial.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialRecord.h"
#include "engine/render/MeshWrapper.h"
#include "engine/render/SkinBinding.h"
#include "engine/render/SkinnedVertices.h"
#include "fishmodel/MeshFactory.h"
#include "fishmodel/XSceneLoader.h"
#include "platform/win32/HostPath.h"
#include "tests/fishmodel/SceneModel.h"
#include "tests/render/support/InstallDeviceTest.h"
#include "tests/support/TempDir.h"
#include "tools/packtool/PackWriter.h"

#include <d3dx9.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tmtest {
namespace {

constexpr UINT kWidth = 256;
constexpr UINT kHeight = 192;
constexpr D3DCOLOR kClear = 0xFF203040;

// A 16 x 16 TGA (type 2, 32 bits, bottom-left origin) of 4 x 4 squares in two colours.
std::string CheckerTga(uint32_t a, uint32_t b)
{
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = 16;
    tga[14] = 16;
    tga[16] = 32;
    tga[17] = 8;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const uint32_t c = ((x / 4 + y / 4) & 1) ? a : b;
            for (int i = 0; i < 4; ++i)
                tga.push_back(static_cast<char>(c >> (8 * i)));
        }
    }
    return tga;
}

// What a fish's mesh node holds: the blended mesh, its skin, its material records and material.
class SkinnedNode : public MeshNode {
public:
    HRESULT Draw(IDirect3DDevice9*) override { return S_OK; }
    const BoundingBox* GetBoundingBox() override { return mesh.GetBoundingBox(); }

    MeshWrapper mesh;
    std::unique_ptr<SkinBinding> skin;
    std::vector<MaterialRecord> records;
    std::unique_ptr<Material> material;
};

class SkinnedFactory : public MeshFactory {
public:
    StrongHandle<MeshNode> Create(XFileNode& data, IDirect3DDevice9* device, TextureLoader* loader) override
    {
        ID3DXMesh* loaded = nullptr;
        ID3DXSkinInfo* skin = nullptr;
        ID3DXBuffer* materials = nullptr;
        DWORD count = 0;
        if (FAILED(D3DXLoadSkinMeshFromXof(data.Data(), D3DXMESH_SYSTEMMEM, device, nullptr, &materials,
                nullptr, &count, &skin, &loaded)))
            return StrongHandle<MeshNode>();
        auto* node = new SkinnedNode;
        node->mesh.Wrap(loaded);
        node->skin.reset(node->mesh.ConvertToSkinned(skin));
        const auto* list = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
        for (DWORD i = 0; i < count; ++i)
            node->records.push_back(
                {list[i].MatD3D, list[i].pTextureFilename ? list[i].pTextureFilename : ""});
        // The model's material, initialised from the first "-d." texture.
        node->material.reset(CreateModelMaterial(device, nullptr));
        for (const MaterialRecord& record : node->records) {
            if (record.textureName.find("-d.") != std::string::npos) {
                node->material->InitFromMaterial(device, record, *loader);
                break;
            }
        }
        node->mesh.PrepareForMaterial(*node->material);
        materials->Release();
        skin->Release();
        loaded->Release();
        return StrongHandle<MeshNode>(node);
    }
};

class ModelRenderTest : public InstallDeviceTest {
protected:
    ModelRenderTest() : InstallDeviceTest(kWidth, kHeight) { }

    void SetUp() override
    {
        InstallDeviceTest::SetUp();
        if (HasFatalFailure())
            return;

        // The model package: the skinned box and its textures.
        const std::string model = SceneModelText(false);
        const std::string side = CheckerTga(0xFFE08020, 0xFF603010);
        const std::string top = CheckerTga(0xFF2040E0, 0xFF101060);
        std::vector<uint8_t> pack;
        std::string error;
        ASSERT_TRUE(packtool::BuildPack("KQ1100",
            {{"KQ1100.x", std::vector<uint8_t>(model.begin(), model.end()), packtool::EntryForm::Deflated},
                {"box-d.tga", std::vector<uint8_t>(side.begin(), side.end()), packtool::EntryForm::Deflated},
                {"box-top.tga", std::vector<uint8_t>(top.begin(), top.end()), packtool::EntryForm::Plain}},
            false, &pack, &error))
            << error;
        ASSERT_TRUE(WriteFile(m_dir.file("fish/KQ1100.kmf"), std::string(pack.begin(), pack.end())));
    }
    void TearDown() override
    {
        m_root.Reset();
        m_loader.reset();
        m_source.reset();
        InstallDeviceTest::TearDown();
    }

    void Load()
    {
        m_source = std::make_unique<PackSource>(platform::WindowsPath(m_dir.file("fish/KQ1100.kmf")).c_str());
        m_loader = std::make_unique<XSceneLoader>(&m_factory);
        std::unique_ptr<AnimationSetList> sets;
        ASSERT_EQ(m_loader->Load(*m_source, m_device, &m_root, &sets), S_OK);
        ASSERT_TRUE(m_root);
        ASSERT_EQ(m_loader->Meshes().size(), 1u);
        m_node = static_cast<SkinnedNode*>(m_loader->Meshes()[0].Get());
        ASSERT_NE(m_node->skin, nullptr);
    }

    // One frame of the model with the middle bone turned by angle (radians) about z.
    Picture Frame(float angle)
    {
        SceneFrame* mid = m_root->Find("Mid", nullptr);
        Matrix4 local;
        local.SetRotationAxis(Vector3(0, 0, 1), angle, true);
        local.SetRow(3, Vector3(0, 1, 0));
        mid->SetLocalMatrix(local);
        m_root->UpdateCombined(Matrix4());

        D3DXMATRIX view, projection;
        const D3DXVECTOR3 eye(2.5f, 3.0f, -5.5f), at(0, 1.2f, 0), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 3.14159265f / 4, float(kWidth) / kHeight, 0.5f, 100.0f);
        const float towardsLight[3] = {-0.3f, 0.8f, -0.5f};
        SetCamera(view, projection, towardsLight);
        // The mesh node's effect road: the vertices placed by each bone combination's palette,
        // then each subset's passes with no bones to blend.
        const D3DXBONECOMBINATION* combinations = m_node->skin->Combinations();
        ID3DXSkinInfo* skin = m_node->skin->Skin();
        const SkinnedVertices::Buffer placed = SkinnedVertices::Instance().Place(m_device, m_node->mesh,
            static_cast<int>(m_node->skin->MaxFaceInfluences()), [&](size_t subset, Matrix4* palette) {
                for (DWORD j = 0; j < m_node->skin->PaletteSize(); ++j) {
                    const DWORD bone = combinations[subset].BoneId[j];
                    if (bone == UINT32_MAX)
                        continue;
                    SceneFrame* frame = m_root->Find(skin->GetBoneName(bone), nullptr);
                    palette[j] = Matrix4(*skin->GetBoneOffsetMatrix(bone)) * frame->CombinedMatrix();
                }
            });
        EXPECT_TRUE(placed);
        ID3DXEffect* global = m_global->Effect();
        global->SetMatrix("g_WorldMatrix", &Matrix4::Identity());

        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
        m_device->BeginScene();
        UINT passes = 0;
        EXPECT_EQ(m_node->material->Begin(&passes, 0), D3D_OK);
        for (const SubsetRecord& record : m_node->mesh.Subsets()) {
            const SubsetRecord& subset = m_node->mesh.Subsets()[record.index];
            if (!subset.enabled)
                continue;
            for (UINT p = 0; p < passes; ++p) {
                m_node->material->BeginPass(p);
                EXPECT_EQ(m_node->mesh.DrawSubset(record.index, m_device, placed.get()), S_OK);
                m_node->material->EndPass();
            }
        }
        m_node->material->End();
        m_device->EndScene();
        return BackBufferPicture(m_device);
    }

    // The mean x of the drawn pixels in rows [top, bottom), or -1 when there are none.
    static double DrawnCentreX(const Picture& picture, UINT top, UINT bottom, size_t* count)
    {
        double sum = 0;
        *count = 0;
        for (UINT y = top; y < bottom; ++y) {
            for (UINT x = 0; x < picture.width; ++x) {
                if ((picture.At(x, y) & 0xFFFFFF) != (kClear & 0xFFFFFF)) {
                    sum += x;
                    ++*count;
                }
            }
        }
        return *count ? sum / static_cast<double>(*count) : -1;
    }

    TempDir m_dir;
    SkinnedFactory m_factory;
    std::unique_ptr<PackSource> m_source;
    std::unique_ptr<XSceneLoader> m_loader;
    StrongHandle<MeshFrame> m_root;
    SkinnedNode* m_node = nullptr;
};

TEST_F(ModelRenderTest, ASkinnedModelFromAPackDrawsTexturedAndFollowsItsBones)
{
    Load();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(m_node->records.size(), 2u);
    EXPECT_EQ(m_node->records[1].textureName, "box-top.tga");
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    m_node->mesh.Mesh()->GetDeclaration(declaration);
    EXPECT_EQ(declaration[D3DXGetDeclLength(declaration) - 1].Usage, D3DDECLUSAGE_TANGENT);

    const Picture rest = Frame(0.0f);
    Save(rest, "model-skinned-rest");
    const Picture bent = Frame(-0.6f); // the top leans towards +x
    Save(bent, "model-skinned-bent");

    // The box stands in the middle of the picture, textured with the side's orange squares.
    size_t drawn = 0;
    const double restCentre = DrawnCentreX(rest, 0, kHeight, &drawn);
    EXPECT_GT(drawn, kWidth * kHeight / 20);
    EXPECT_NEAR(restCentre, kWidth / 2.0, kWidth / 6.0);
    size_t orange = 0;
    for (uint32_t pixel : rest.pixels) {
        const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        orange += (r > 90 && r > g + 30 && g > b) ? 1 : 0;
    }
    EXPECT_GT(orange, drawn / 4);

    // Bent, the upper half turns about the middle joint (its outline changes); the lower rows,
    // moved by the root bone alone, stay as they were.
    size_t changed = 0, upper = 0;
    for (UINT y = 0; y < kHeight / 2; ++y) {
        for (UINT x = 0; x < kWidth; ++x) {
            const bool wasDrawn = (rest.At(x, y) & 0xFFFFFF) != (kClear & 0xFFFFFF);
            const bool isDrawn = (bent.At(x, y) & 0xFFFFFF) != (kClear & 0xFFFFFF);
            upper += wasDrawn ? 1 : 0;
            changed += wasDrawn != isDrawn ? 1 : 0;
        }
    }
    EXPECT_GT(changed, upper / 4);
    size_t restLow = 0, bentLow = 0;
    const double lowBefore = DrawnCentreX(rest, kHeight * 3 / 4, kHeight, &restLow);
    const double lowAfter = DrawnCentreX(bent, kHeight * 3 / 4, kHeight, &bentLow);
    EXPECT_NEAR(lowAfter, lowBefore, 2.0);
}

} // namespace
} // namespace tmtest
