// Every shipped species whose flags choose a render pass, drawn with that pass over a gradient of
// water at two moments of its light, beside the same fish with the plain effect material: each
// has its own material kind, draws its fish, leaves the frame's target bound, and the lightmapped
// ones change their glow between the two moments. Pictures and a contact sheet (columns: first
// moment, second moment, plain material) go to $TM_RENDER_OUT.

#include "engine/render/EffectMaterial.h"
#include "engine/render/FishLightmapPass.h"
#include "engine/render/LightmapRenderer.h"
#include "engine/render/MultiTexturePass.h"
#include "engine/render/ShadowLayerPass.h"
#include "engine/render/TextureLoader.h"
#include "fishmodel/MeshNode.h"
#include "tests/render/support/PassWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

namespace tmtest {
namespace {

constexpr UINT kWidth = 480;
constexpr UINT kHeight = 270;

const struct Species {
    const char* stem;
    const char* path;
    const char* kind;
    std::function<bool(Material*)> is;
    bool glows;
} kSpecies[] = {
    {"KQ1900", "fish\\KQ1900.kmf", "layered, bump",
        [](Material* m) { return dynamic_cast<ShadowLayerPass*>(m); }, false},
    {"KQ4600", "fish\\KQ4600.kmf", "layered", [](Material* m) { return dynamic_cast<ShadowLayerPass*>(m); },
        false},
    {"KQ5700", "fish\\KQ5700.kmf", "fish lightmap",
        [](Material* m) { return dynamic_cast<FishLightmapPass*>(m); }, true},
    {"KQ6800", "fish\\KQ6800.kmf", "lightmap renderer",
        [](Material* m) {
            auto* renderer = dynamic_cast<LightmapRenderer*>(m);
            return renderer && renderer->Standalone() && renderer->Blur();
        },
        true},
    {"KQ7900", "fish\\KQ7900.kmf", "layers of a fish lightmap",
        [](Material* m) {
            auto* layers = dynamic_cast<MultiTexturePass*>(m);
            return layers && dynamic_cast<FishLightmapPass*>(&layers->Inner());
        },
        true},
    {"KQ8900", "fish\\KQ8900.kmf", "layers of a lightmap renderer",
        [](Material* m) {
            auto* layers = dynamic_cast<MultiTexturePass*>(m);
            auto* inner = layers ? dynamic_cast<LightmapRenderer*>(&layers->Inner()) : nullptr;
            return inner && !inner->Standalone();
        },
        true},
};

// The scene time of moment m (0 or 1) of species row: the clock only moves forward.
double Moment(size_t row, int m)
{
    return 2.0 + row * 4.0 + m * 1.3;
}

// How many pixels of the region differ by more than tolerance in any channel.
size_t Differing(const Picture& a, const Picture& b, int tolerance)
{
    size_t count = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        if (!ColourNear(a.pixels[i], b.pixels[i], tolerance))
            ++count;
    }
    return count;
}

TEST(SpeciesPasses, EachSpeciesDrawsWithItsOwnPassAndLeavesTheFramesTarget)
{
    PassWorld world;
    ASSERT_TRUE(world.Open(kWidth, kHeight));
    IDirect3DDevice9* device = world.Device();
    ContactSheet sheet(kWidth, kHeight, 3, std::size(kSpecies));
    for (size_t row = 0; row < std::size(kSpecies); ++row) {
        const Species& species = kSpecies[row];
        SCOPED_TRACE(species.stem);
        StrongHandle<Fish> fish = world.AddFish(species.path);
        ASSERT_TRUE(fish);
        Material* material = fish->MainMesh()->GetMaterial().Get();
        EXPECT_TRUE(species.is(material)) << "expected " << species.kind;
        const SceneCamera camera = world.Frame(*fish);

        Picture moments[2];
        for (int m = 0; m < 2; ++m) {
            world.SetSceneTime(Moment(row, m));
            world.DrawFrame(camera);
            moments[m] = BackBufferPicture(device);
            IDirect3DSurface9* target = nullptr;
            IDirect3DSurface9* backBuffer = nullptr;
            ASSERT_EQ(device->GetRenderTarget(0, &target), D3D_OK);
            device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
            EXPECT_EQ(target, backBuffer) << "the frame's target is bound again";
            target->Release();
            backBuffer->Release();
            EXPECT_EQ(device->GetRenderTarget(1, &target), D3DERR_NOTFOUND)
                << "no second target is left bound";
            sheet.Place(m, row, moments[m]);
            SavePicture(moments[m], std::string("passes-") + species.stem + "-" + char('a' + m) + ".png");
        }

        // The same fish with the plain material at the same two moments, for comparison.
        auto* plain = new EffectMaterial;
        plain->DeviceCreated(device);
        TextureLoader loader;
        for (const MaterialRecord& record : fish->MainMesh()->MaterialRecords()) {
            if (record.textureName.find("-d.") != std::string::npos) {
                plain->InitFromMaterial(device, record, loader);
                break;
            }
        }
        fish->MainMesh()->SetMaterial(StrongHandle<Material>(plain));
        Picture references[2];
        for (int m = 0; m < 2; ++m) {
            PassWorld::SetSceneTime(Moment(row, 1) + 0.1 + m * 1.3);
            world.DrawFrame(camera);
            references[m] = BackBufferPicture(device);
        }
        const Picture& reference = references[0];
        sheet.Place(2, row, reference);
        SavePicture(reference, std::string("passes-") + species.stem + "-plain.png");
        world.World().RemoveFish(fish.Get());

        // The pass draws the fish where the plain material does, in about the same amount.
        size_t drawn = 0, plainDrawn = 0;
        world.DrawFrame(camera);
        const Picture empty = BackBufferPicture(device);
        for (size_t i = 0; i < empty.pixels.size(); ++i) {
            drawn += ColourNear(moments[0].pixels[i], empty.pixels[i], 8) ? 0 : 1;
            plainDrawn += ColourNear(reference.pixels[i], empty.pixels[i], 8) ? 0 : 1;
        }
        EXPECT_GT(plainDrawn, empty.pixels.size() / 20);
        EXPECT_GT(drawn, plainDrawn * 8 / 10);
        EXPECT_LT(drawn, plainDrawn * 2);
        // Glow moves and pulses: it changes the fish more than the swim of its fins alone does.
        const size_t changed = Differing(moments[0], moments[1], 6);
        const size_t plainChanged = Differing(references[0], references[1], 6);
        if (species.glows) {
            EXPECT_GT(changed, plainChanged + plainDrawn / 50);
        }
    }
    sheet.Write("passes-sheet.png");
}

} // namespace
} // namespace tmtest
