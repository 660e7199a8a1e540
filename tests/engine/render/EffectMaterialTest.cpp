// The effect material: normal-map names, the technique its textures choose, clones sharing
// textures, and the model material factory's choice by render flags.

#include "engine/render/EffectMaterial.h"
#include "engine/render/CreateModelMaterial.h"
#include "engine/render/MaterialRecord.h"
#include "engine/render/MaterialVisitor.h"
#include "tests/engine/render/PassDeviceTest.h"

#include <memory>
#include <set>
#include <string>

namespace tmtest {
namespace {

TEST(EffectMaterialNames, TheNormalMapIsNamedAfterTheLastDiffuseMark)
{
    // The name loses its extension, its last "-d" becomes "-b" and ".dds" is added, whatever the
    // case of the extension; a name without a lowercase "-d." mark, or an empty name, gives an
    // empty string.
    const struct {
        const char* texture;
        const char* bump;
    } cases[] = {
        {"Fish03-d.tga", "Fish03-b.dds"},
        {"a-d.b-d.tga", "a-d.b-b.dds"}, // the last "-d" of the name without its extension
        {"KQ1100-d.TGA", "KQ1100-b.dds"},
        {"x-D.y-d.png", "x-D.y-b.dds"},
        {"plain.tga", ""},
        {"Rock-D.png", ""}, // the mark is "-d." as it stands
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EffectMaterial::BumpTextureName(c.texture), c.bump) << c.texture;
}

// Records only whether the visited material was an EffectMaterial, so the factory's choice can be
// checked without a cast.
struct KindVisitor : MaterialVisitor {
    void VisitEffectMaterial(EffectMaterial&) override { effect = true; }
    void VisitMultiTexturePass(MultiTexturePass&) override { }
    void VisitLightmapRenderer(LightmapRenderer&) override { }
    void VisitFishLightmapPass(FishLightmapPass&) override { }
    bool effect = false;
};

class EffectMaterialTest : public PassDeviceTest { };

TEST_F(EffectMaterialTest, TheTexturesChooseTheTechniqueOnTheFirstBegin)
{
    // A normal map found by the loader chooses RenderBump whether or not the diffuse texture
    // loaded; a diffuse texture alone gives RenderDiffuse, and an empty name gives
    // RenderNoTexture.
    const struct {
        const char* texture;
        std::set<std::string> present;
        const char* technique;
    } cases[] = {
        {"Rock-d.png", {"Rock-d.png", "Rock-b.dds"}, "RenderBump"},
        {"Rock-d.png", {"Rock-d.png"}, "RenderDiffuse"},
        {"Rock-d.png", {"Rock-b.dds"}, "RenderBump"}, // a normal map alone still bumps
        {"plain.tga", {"plain.tga"}, "RenderDiffuse"},
        {"", {}, "RenderNoTexture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.texture) + " -> " + c.technique);
        NamedTextureLoader loader(m_device, c.present);
        EffectMaterial material;
        MaterialRecord record;
        record.textureName = c.texture;
        ASSERT_EQ(material.InitFromMaterial(m_device, record, loader), S_OK);
        // No technique is chosen at initialisation; the choice waits for the first Begin.
        EXPECT_EQ(material.Technique(), nullptr);
        UINT passes = 0;
        ASSERT_EQ(material.Begin(&passes, 0), D3D_OK);
        EXPECT_EQ(passes, 1u);
        EXPECT_STREQ(material.Technique(), c.technique);
        EXPECT_EQ(material.BeginPass(0), D3D_OK);
        EXPECT_EQ(material.EndPass(), D3D_OK);
        EXPECT_EQ(material.End(), D3D_OK);
        // Seeded with 1 so that a read which leaves the value untouched fails; the material must
        // leave alpha blending off.
        DWORD blend = 1;
        m_device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
        EXPECT_EQ(blend, 0u);

        // A clone shares the textures and chooses again.
        std::unique_ptr<Material> clone(material.Clone());
        // The static_cast relies on Clone of an EffectMaterial returning an EffectMaterial.
        auto* copy = static_cast<EffectMaterial*>(clone.get());
        EXPECT_EQ(copy->Technique(), nullptr);
        ASSERT_EQ(copy->Begin(&passes, 0), D3D_OK);
        EXPECT_STREQ(copy->Technique(), c.technique);
        copy->End();
        // Unbinds stage 0 so this case's texture does not stay on the device into the next case.
        m_device->SetTexture(0, nullptr);
    }
}

TEST_F(EffectMaterialTest, TheFactoryChoosesByFlagsAndFallsBackToTheEffectMaterial)
{
    const struct {
        int layers, lightmap, blur, twoSided;
        ModelMaterialKind kind;
    } cases[] = {
        {0, 0, 0, 0, ModelMaterialKind::Effect},
        {1, 1, 0, 1, ModelMaterialKind::Effect}, // two-sided wins
        {1, 1, 1, 0, ModelMaterialKind::MultiTextureOverLightmapRenderer},
        {1, 1, 0, 0, ModelMaterialKind::MultiTextureOverFishLightmap},
        {0, 1, 1, 0, ModelMaterialKind::LightmapRenderer},
        {0, 1, 0, 0, ModelMaterialKind::FishLightmap},
        {1, 0, 1, 0, ModelMaterialKind::ShadowLayer},
    };
    for (const auto& c : cases) {
        // Only bytes 25, 26, 29 and 31 are written and the rest stays zero; the cases show
        // two-sided forcing the effect material, layers with lightmap choosing a multi-texture
        // pass over a lightmap renderer (blur) or a fish lightmap (no blur), lightmap alone
        // choosing between those two by blur, and layers with blur but no lightmap giving a shadow
        // layer.
        unsigned char attributes[160] = {};
        attributes[25] = static_cast<unsigned char>(c.layers * 7);
        attributes[26] = static_cast<unsigned char>(c.lightmap);
        attributes[29] = static_cast<unsigned char>(c.blur * 255);
        attributes[31] = static_cast<unsigned char>(c.twoSided);
        EXPECT_EQ(ChooseModelMaterialKind(attributes), c.kind);
    }
    // Without attributes the choice falls back to the effect material.
    EXPECT_EQ(ChooseModelMaterialKind(nullptr), ModelMaterialKind::Effect);

    // Null attributes make an EffectMaterial, as the visitor confirms, which does not ask for
    // object bounds.
    std::unique_ptr<Material> material(CreateModelMaterial(m_device, nullptr));
    ASSERT_NE(material, nullptr);
    KindVisitor visitor;
    material->Accept(visitor);
    EXPECT_TRUE(visitor.effect);
    EXPECT_FALSE(material->NeedsObjectBounds());
    // It heard of the device: Begin reaches the device's states.
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    UINT passes = 0;
    ASSERT_EQ(material->Begin(&passes, 0), D3D_OK);
    material->End();
    DWORD source = 0;
    m_device->GetRenderState(D3DRS_SRCBLEND, &source);
    EXPECT_EQ(source, DWORD(D3DBLEND_SRCALPHA));
}

} // namespace
} // namespace tmtest
