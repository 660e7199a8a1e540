// The model material factory makes the kind the render flags choose, set up as that kind is used
// (standalone or inside the layers, blending, falloff, the light of the record), told of the
// device and of its back buffer; without vertex shaders every model gets the effect material,
// the one the fixed-function draw can serve.

#include "engine/math/BoundingBox.h"
#include "engine/math/Matrix4.h"
#include "engine/render/CreateModelMaterial.h"
#include "engine/render/EffectMaterial.h"
#include "engine/render/FishLightmapPass.h"
#include "engine/render/LightmapRenderer.h"
#include "engine/render/MultiTexturePass.h"
#include "engine/render/ShadowLayerPass.h"
#include "tests/engine/render/PassDeviceTest.h"

#include <cstring>
#include <memory>

namespace tmtest {
namespace {

using ModelMaterialTest = PassDeviceTest;

std::unique_ptr<Material> Make(IDirect3DDevice9* device, int layers, int lightmap, int blur)
{
    unsigned char attributes[160] = {};
    attributes[25] = static_cast<unsigned char>(layers);
    attributes[26] = static_cast<unsigned char>(lightmap);
    attributes[29] = static_cast<unsigned char>(blur);
    const float light[6] = {0.5f, 1.0f, 0.25f, 2.0f, 0.0f, 0.125f};
    std::memcpy(attributes + 32, light, sizeof light);
    return std::unique_ptr<Material>(CreateModelMaterial(device, attributes));
}

TEST_F(ModelMaterialTest, EachKindIsMadeAndSetUpAsItIsUsed)
{
    {
        auto material = Make(m_device, 1, 1, 1);
        auto* layers = dynamic_cast<MultiTexturePass*>(material.get());
        ASSERT_NE(layers, nullptr);
        auto* inner = dynamic_cast<LightmapRenderer*>(&layers->Inner());
        ASSERT_NE(inner, nullptr);
        EXPECT_FALSE(inner->Standalone());
        EXPECT_TRUE(inner->Blur());
        EXPECT_FLOAT_EQ(inner->Light().shiftSpeed, 0.125f);
        // The reset reached the inner material through the layers.
        EXPECT_EQ(inner->Lightmaps().HalfWidth(), 32u);
    }
    {
        auto material = Make(m_device, 1, 1, 0);
        auto* layers = dynamic_cast<MultiTexturePass*>(material.get());
        ASSERT_NE(layers, nullptr);
        auto* inner = dynamic_cast<FishLightmapPass*>(&layers->Inner());
        ASSERT_NE(inner, nullptr);
        EXPECT_FALSE(inner->AlphaBlend());
        EXPECT_TRUE(inner->Falloff());
        EXPECT_FLOAT_EQ(inner->Light().pulseLow, 0.25f);
    }
    {
        auto material = Make(m_device, 0, 1, 1);
        auto* renderer = dynamic_cast<LightmapRenderer*>(material.get());
        ASSERT_NE(renderer, nullptr);
        EXPECT_TRUE(renderer->Standalone());
        EXPECT_TRUE(renderer->Blur());
        EXPECT_FLOAT_EQ(renderer->Light().base, 0.5f);
    }
    {
        auto material = Make(m_device, 0, 1, 0);
        auto* pass = dynamic_cast<FishLightmapPass*>(material.get());
        ASSERT_NE(pass, nullptr);
        EXPECT_TRUE(pass->AlphaBlend());
        EXPECT_FALSE(pass->Falloff());
        EXPECT_FLOAT_EQ(pass->Light().pulseFrequency, 2.0f);
    }
    {
        auto material = Make(m_device, 1, 0, 1);
        auto* pass = dynamic_cast<ShadowLayerPass*>(material.get());
        ASSERT_NE(pass, nullptr);
        // It knows the back buffer's size: a box filling the view clears all of it.
        pass->SetObjectBounds(BoundingBox(Vector3(-9, -9, 0.5f), Vector3(9, 9, 0.6f)), Matrix4());
        EXPECT_EQ(pass->ClearRect().x2, 64);
        EXPECT_EQ(pass->ClearRect().y2, 64);
    }
    EXPECT_NE(dynamic_cast<EffectMaterial*>(Make(m_device, 0, 0, 0).get()), nullptr);
}

TEST_F(ModelMaterialTest, WithoutVertexShadersEveryModelGetsTheEffectMaterial)
{
    EffectManager::Instance().vertexShaderLevel = 0;
    for (int flags = 0; flags < 8; ++flags) {
        auto material = Make(m_device, flags & 1, (flags >> 1) & 1, (flags >> 2) & 1);
        EXPECT_NE(dynamic_cast<EffectMaterial*>(material.get()), nullptr) << flags;
    }
    EffectManager::Instance().vertexShaderLevel = 2;
}

} // namespace
} // namespace tmtest
