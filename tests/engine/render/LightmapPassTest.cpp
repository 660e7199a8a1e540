// The lightmap materials: texture names, the light's pulse and shift, the lightmap bits, which
// half-size targets the lightmap draw writes for which lightmaps, the blending each draw sees,
// the lightmaps drawn once per draw inside the layers, the glow of a frame's fish blurred once, and
// the lightmap draws kept while deferred and drawn at the flush, and the frame's target bound again
// at End whatever order the passes came in.

#include "engine/math/BoundingBox.h"
#include "engine/math/Matrix4.h"
#include "engine/render/EffectMaterial.h"
#include "engine/render/FishLightmapPass.h"
#include "engine/render/GlowBatch.h"
#include "engine/render/HalfSizeTargetPair.h"
#include "engine/render/LayerTextureNames.h"
#include "engine/render/LightmapRenderer.h"
#include "engine/render/MaterialRecord.h"
#include "engine/render/MeshWrapper.h"
#include "engine/render/MultiTexturePass.h"
#include "platform/d3d9/D3d9TestHooks.h"
#include "tests/engine/render/PassDeviceTest.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace tmtest {
namespace {

TEST(LayerTextureNames, NormalMapsAndLightmapsAreNamedAfterTheFirstDiffuseMark)
{
    const struct {
        const char* texture;
        const char* bump;
        const char* lightmap2;
    } cases[] = {
        {"Fish03-d.tga", "Fish03-b.dds", "Fish03-L2.tga"},
        {"KQ5700-d.png", "KQ5700-b.dds", "KQ5700-L2.tga"},
        {"a.b-d.tga", "a.dds", "a.b-L2.tga"}, // cut at the name's first "."
        {"a-d.b-d.tga", "a-b.dds", "a-L2.tga"},
        {"plain.tga", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LayerTextureNames::Bump(c.texture), c.bump) << c.texture;
        EXPECT_EQ(LayerTextureNames::Lightmap(c.texture, 2), c.lightmap2) << c.texture;
    }
    EXPECT_EQ(LayerTextureNames::Lightmap("Fish03-d.tga", 4), "");
}

TEST(LightParameters, ThePulseStaysBetweenLowAndHighAndTheShiftRepeats)
{
    unsigned char block[160] = {};
    const float values[6] = {0.5f, 0.9f, 0.3f, 2.0f, 99.0f, 0.25f}; // bytes 32 .. 52
    std::memcpy(block + 32, values, sizeof values);
    const LightParameters light = LightParameters::FromAttributes(block);
    EXPECT_FLOAT_EQ(light.base, 0.5f);
    EXPECT_FLOAT_EQ(light.pulseHigh, 0.9f);
    EXPECT_FLOAT_EQ(light.pulseLow, 0.3f);
    EXPECT_FLOAT_EQ(light.pulseFrequency, 2.0f);
    EXPECT_FLOAT_EQ(light.shiftSpeed, 0.25f);
    const float phase = 1.0f;
    const double trough = (3 * 3.14159265358979 / 2 - phase) / 2.0; // sin = -1
    const double crest = (3.14159265358979 / 2 - phase) / 2.0 + 3.14159265358979; // sin = 1
    EXPECT_NEAR(light.Pulse(trough, phase), 0.3f, 1e-5f);
    EXPECT_NEAR(light.Pulse(crest, phase), 0.9f, 1e-5f);
    for (double t = 0; t < 20; t += 0.37) {
        const float pulse = light.Pulse(t, phase);
        EXPECT_GE(pulse, 0.3f - 1e-6f);
        EXPECT_LE(pulse, 0.9f + 1e-6f);
        const float shift = light.Shift(t, 0.1f);
        EXPECT_GE(shift, 0.0f);
        EXPECT_LT(shift, 1.0f);
    }
    EXPECT_NEAR(light.Shift(5.0, 0.1f), 0.35f, 1e-6f);
    EXPECT_EQ(LightParameters::FromAttributes(nullptr).pulseHigh, 0.0f);
}

class LightmapPassTest : public PassDeviceTest {
protected:
    // A lightmap renderer (standalone or not) on the device, with the textures present.
    std::unique_ptr<LightmapRenderer> Renderer(const std::set<std::string>& present, bool standalone)
    {
        auto renderer = std::make_unique<LightmapRenderer>();
        renderer->SetStandalone(standalone);
        renderer->DeviceCreated(m_device);
        renderer->DeviceReset(m_device, &DeviceEventHub::Instance().BackBufferDesc());
        NamedTextureLoader loader(m_device, present);
        MaterialRecord record;
        record.textureName = "Fish03-d.tga";
        EXPECT_EQ(renderer->InitFromMaterial(m_device, record, loader), S_OK);
        renderer->SetObjectBounds(BoundingBox(Vector3(-1, -1, -1), Vector3(1, 1, 1)), Matrix4());
        return renderer;
    }

    // Every pass of one draw of the renderer, none of them drawing a mesh.
    static void RunPasses(LightmapRenderer& renderer)
    {
        UINT passes = 0;
        ASSERT_EQ(renderer.Begin(&passes, 0), S_OK);
        for (UINT pass = 0; pass < passes; ++pass) {
            ASSERT_EQ(renderer.BeginPass(pass), S_OK);
            renderer.EndPass();
        }
        ASSERT_EQ(renderer.End(), S_OK);
    }
};

TEST_F(LightmapPassTest, LightmapsThatLoadSetTheirBits)
{
    const struct {
        const char* texture;
        std::set<std::string> present;
        int bits;
    } cases[] = {
        {"Fish03-d.tga", {"Fish03-d.tga", "Fish03-L1.tga", "Fish03-L2.tga", "Fish03-L3.tga"}, 7},
        {"Fish03-d.tga", {"Fish03-d.tga", "Fish03-L2.tga"}, 2},
        {"Fish03-d.tga", {"Fish03-L1.tga", "Fish03-L3.tga"}, 5},
        {"plain.tga", {"plain.tga", "plain-L1.tga"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texture);
        NamedTextureLoader loader(m_device, c.present);
        FishLightmapPass pass;
        pass.DeviceCreated(m_device);
        MaterialRecord record;
        record.textureName = c.texture;
        ASSERT_EQ(pass.InitFromMaterial(m_device, record, loader), S_OK);
        EXPECT_EQ(pass.LightmapBits(), c.bits);
        UINT passes = 0;
        ASSERT_EQ(pass.Begin(&passes, 0), D3D_OK);
        EXPECT_EQ(passes, 1u);
        pass.End();
    }
    // Two fish of a species pulse out of step.
    FishLightmapPass a, b;
    EXPECT_NE(a.PulsePhase(), b.PulsePhase());
}

TEST_F(LightmapPassTest, EveryDrawSeesTheBlendingItsMaterialChooses)
{
    // The state the draw reads is the one after BeginPass: a pass of the effect may set its own.
    const auto lightmapPass = [](bool blend) {
        auto* pass = new FishLightmapPass;
        pass->SetAlphaBlend(blend);
        return pass;
    };
    const struct {
        const char* kind;
        std::function<Material*()> make;
        bool blends;
    } cases[] = {
        {"effect material", [] { return new EffectMaterial; }, false},
        {"fish lightmap, blending", [&] { return lightmapPass(true); }, true},
        {"fish lightmap, not blending", [&] { return lightmapPass(false); }, false},
        {"layers of a fish lightmap",
            [&] { return new MultiTexturePass(StrongHandle<Material>(lightmapPass(false))); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        for (const char* texture : {"Fish03-d.tga", ""}) {
            std::unique_ptr<Material> material(c.make());
            material->DeviceCreated(m_device);
            material->DeviceReset(m_device, &DeviceEventHub::Instance().BackBufferDesc());
            NamedTextureLoader loader(m_device, {"Fish03-d.tga", "Fish03-b.dds"});
            MaterialRecord record;
            record.textureName = texture;
            material->InitFromMaterial(m_device, record, loader);
            material->SetObjectBounds(BoundingBox(Vector3(-1, -1, -1), Vector3(1, 1, 1)), Matrix4());
            m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, c.blends ? FALSE : TRUE);
            UINT passes = 0;
            ASSERT_EQ(material->Begin(&passes, 0), D3D_OK);
            ASSERT_GT(passes, 0u);
            ASSERT_EQ(material->BeginPass(0), D3D_OK);
            EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), DWORD(c.blends)) << texture;
            if (c.blends) {
                EXPECT_EQ(State(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA));
                EXPECT_EQ(State(D3DRS_DESTBLEND), DWORD(D3DBLEND_INVSRCALPHA));
            }
            material->EndPass();
            material->End();
        }
    }
}

TEST_F(LightmapPassTest, TheLightmapDrawWritesTheTargetsItsLightmapsNeed)
{
    FishTargetPair& pair = FishTargetPair::Instance();
    const struct {
        std::set<std::string> lightmaps;
        bool targetA, targetB;
    } cases[] = {
        {{"Fish03-L1.tga", "Fish03-L2.tga"}, true, true},
        {{"Fish03-L2.tga"}, true, false},
        {{"Fish03-L1.tga", "Fish03-L3.tga"}, false, true},
    };
    constexpr DWORD kAll = D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE
        | D3DCOLORWRITEENABLE_ALPHA;
    for (const auto& c : cases) {
        std::set<std::string> present = c.lightmaps;
        present.insert("Fish03-d.tga");
        auto renderer = Renderer(present, true);
        SCOPED_TRACE(renderer->Lightmaps().Bits());
        ASSERT_EQ(renderer->Lightmaps().TargetA() != nullptr, c.targetA);
        ASSERT_EQ(renderer->Lightmaps().TargetB() != nullptr, c.targetB);
        EXPECT_EQ(renderer->Lightmaps().HalfWidth(), 32u);
        UINT passes = 0;
        ASSERT_EQ(renderer->Begin(&passes, 0), S_OK);
        ASSERT_EQ(passes, 2u);
        ASSERT_EQ(renderer->BeginPass(0), S_OK);
        EXPECT_EQ(Target(0), BackBuffer());
        renderer->EndPass();
        ASSERT_EQ(renderer->BeginPass(1), S_OK);
        // Both images are bound for every fish (no switch from one fish's lightmaps to the
        // next's); the write masks let each take only its own lightmaps.
        EXPECT_EQ(Target(0), pair.Second()->Surface());
        EXPECT_EQ(Target(1), pair.First()->Surface());
        EXPECT_EQ(State(D3DRS_COLORWRITEENABLE), c.targetB ? kAll : 0u);
        EXPECT_EQ(State(D3DRS_COLORWRITEENABLE1), c.targetA ? kAll : 0u);
        renderer->EndPass();
        ASSERT_EQ(renderer->End(), S_OK);
        EXPECT_EQ(Target(0), BackBuffer());
        EXPECT_EQ(Target(1), nullptr);
        EXPECT_EQ(State(D3DRS_COLORWRITEENABLE), kAll);
        EXPECT_EQ(State(D3DRS_COLORWRITEENABLE1), kAll);
    }
}

TEST_F(LightmapPassTest, StandaloneTheBaseBlendsInsideTheLayersItDoesNot)
{
    for (bool standalone : {true, false}) {
        auto renderer = Renderer({"Fish03-d.tga", "Fish03-L1.tga"}, standalone);
        m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, standalone ? FALSE : TRUE);
        UINT passes = 0;
        ASSERT_EQ(renderer->Begin(&passes, 0), S_OK);
        ASSERT_EQ(renderer->BeginPass(0), S_OK);
        EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), DWORD(standalone));
        EXPECT_EQ(State(D3DRS_ZWRITEENABLE), DWORD(TRUE));
        renderer->EndPass();
        renderer->End();
    }
}

TEST_F(LightmapPassTest, InsideTheLayersTheLightmapsAreDrawnInTheFirstLayerOfEachDraw)
{
    auto* renderer = Renderer({"Fish03-d.tga", "Fish03-L1.tga"}, false).release();
    MultiTexturePass layers {StrongHandle<Material>(renderer)};
    layers.DeviceCreated(m_device);
    layers.DeviceReset(m_device, &DeviceEventHub::Instance().BackBufferDesc());
    for (int draw = 0; draw < 2; ++draw) {
        SCOPED_TRACE(draw);
        layers.SetObjectBounds(BoundingBox(Vector3(-1, -1, -1), Vector3(1, 1, 1)), Matrix4());
        UINT passes = 0;
        ASSERT_EQ(layers.Begin(&passes, 0), S_OK);
        ASSERT_EQ(passes, 8u);
        for (UINT pass = 0; pass < passes; ++pass) {
            // The base pass of every layer; the lightmap pass of layer 0 alone.
            const bool drawn = pass % 2 == 0 || pass == 1;
            ASSERT_EQ(SUCCEEDED(layers.BeginPass(pass)), drawn) << pass;
            if (drawn)
                layers.EndPass();
        }
        ASSERT_EQ(layers.End(), S_OK);
        EXPECT_EQ(Target(0), BackBuffer());
        EXPECT_EQ(Target(1), nullptr);
    }
}

TEST_F(LightmapPassTest, TheGlowOfAFrameIsBlurredOnceAndAddedForEachFish)
{
    auto renderer = Renderer({"Fish03-d.tga", "Fish03-L1.tga", "Fish03-L2.tga"}, true);
    GlowBatch& glow = GlowBatch::Instance();
    ASSERT_TRUE(glow.Empty());
    const auto draw = [&](const BoundingBox& box) {
        glow.FlushIfCovered(m_device, {box.min.x, box.min.y, box.max.x, box.max.y});
        renderer->SetObjectBounds(box, Matrix4());
        RunPasses(*renderer);
    };
    // Two fish apart (the identity transforms leave the boxes where they are on the screen).
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    draw(BoundingBox(Vector3(-0.9f, -0.9f, 0.5f), Vector3(-0.5f, -0.5f, 0.6f)));
    draw(BoundingBox(Vector3(0.5f, 0.5f, 0.5f), Vector3(0.9f, 0.9f, 0.6f)));
    ASSERT_EQ(glow.Entries().size(), 2u);
    EXPECT_LT(glow.Entries()[0].rect.right, glow.Entries()[1].rect.left);
    EXPECT_TRUE(glow.Entries()[0].sharpA && glow.Entries()[0].sharpB);
    EXPECT_EQ(Target(0), BackBuffer());

    // Both images blurred once, together (six filters, each pass drawing into both), then the
    // sharp glow of each fish on the frame and the blurred glow of both in one draw.
    const platform::d3d9::DeviceCounters before = platform::d3d9::GetDeviceCounters(m_device);
    glow.Flush(m_device);
    const platform::d3d9::DeviceCounters after = platform::d3d9::GetDeviceCounters(m_device);
    EXPECT_TRUE(glow.Empty());
    EXPECT_FALSE(glow.BlurPending());
    EXPECT_EQ(after.draws - before.draws, 6u + 2u + 1u);
    EXPECT_EQ(after.targetSwitches - before.targetSwitches, 6u + 1u);
    EXPECT_EQ(Target(0), BackBuffer());

    // A draw over gathered glow has it added first; one beside it does not.
    draw(BoundingBox(Vector3(-0.9f, -0.9f, 0.5f), Vector3(-0.5f, -0.5f, 0.6f)));
    glow.FlushIfCovered(m_device, {0.0f, 0.0f, 0.4f, 0.4f});
    EXPECT_FALSE(glow.Empty());
    glow.FlushIfCovered(m_device, {-0.6f, -0.6f, 0.0f, 0.0f});
    EXPECT_TRUE(glow.Empty());
    draw(BoundingBox(Vector3(-0.9f, -0.9f, 0.5f), Vector3(-0.5f, -0.5f, 0.6f)));
    m_device->EndScene();

    // A lost device takes the images with it: what was gathered is dropped.
    LoseDevice();
    EXPECT_TRUE(glow.Empty());
    ResetDevice();
}

TEST_F(LightmapPassTest, OnlyADrawOverTheFishsPixelsWaitsForItsSharpGlow)
{
    auto renderer = Renderer({"Fish03-d.tga", "Fish03-L1.tga"}, true);
    GlowBatch& glow = GlowBatch::Instance();
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    // A fish turned across the view: its pixels lie in a band along the bottom of its box.
    renderer->SetObjectBounds(BoundingBox(Vector3(-0.9f, -0.9f, 0.5f), Vector3(0.1f, 0.1f, 0.6f)), Matrix4());
    renderer->SetPixelScreenRect({-0.95f, -0.9f, 0.1f, -0.7f});
    RunPasses(*renderer);
    ASSERT_EQ(glow.Entries().size(), 1u);
    const GlowBatch::Entry& entry = glow.Entries()[0];
    // The sharp glow keeps inside both rectangles; the blur still spreads over the box's.
    EXPECT_EQ(entry.sharpRect.left, entry.rect.left);
    EXPECT_EQ(entry.sharpRect.bottom, entry.rect.bottom);
    EXPECT_LT(entry.sharpRect.bottom - entry.sharpRect.top, (entry.rect.bottom - entry.rect.top) / 2);

    glow.FlushIfCovered(m_device, {-0.5f, -0.5f, 0.0f, 0.0f}); // over the box, above the fish
    EXPECT_FALSE(glow.Empty());
    glow.FlushIfCovered(m_device, {-0.5f, -0.85f, 0.0f, -0.75f});
    EXPECT_TRUE(glow.Empty());
    m_device->EndScene();
}

TEST_F(LightmapPassTest, DeferredTheLightmapDrawsWaitForTheFlushAndGoToTheImagesInOneRound)
{
    auto renderer = Renderer({"Fish03-d.tga", "Fish03-L1.tga", "Fish03-L2.tga"}, true);
    const D3DVERTEXELEMENT9 layout[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMesh(1, 3, D3DXMESH_MANAGED, layout, m_device, &mesh), D3D_OK);
    StrongHandle<MeshWrapper> wrapper(new MeshWrapper);
    ASSERT_EQ(wrapper->Wrap(mesh), D3D_OK);
    mesh->Release();

    GlowBatch& glow = GlowBatch::Instance();
    glow.SetDeferred(true);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    const auto gather = [&](float x) {
        renderer->SetObjectBounds(
            BoundingBox(Vector3(x, x, 0.5f), Vector3(x + 0.4f, x + 0.4f, 0.6f)), Matrix4());
        UINT passes = 0;
        ASSERT_EQ(renderer->Begin(&passes, 0), S_OK);
        ASSERT_EQ(passes, 2u);
        ASSERT_EQ(renderer->BeginPass(0), S_OK);
        renderer->EndPass();
        ASSERT_EQ(renderer->BeginPass(1), S_FALSE);
        EXPECT_EQ(Target(0), BackBuffer());
        glow.AddSubset(StrongHandle<Material>(), wrapper, 0, Matrix4());
        renderer->EndPass();
        ASSERT_EQ(renderer->End(), S_OK);
        EXPECT_EQ(Target(0), BackBuffer());
    };
    const platform::d3d9::DeviceCounters before = platform::d3d9::GetDeviceCounters(m_device);
    gather(-0.9f);
    gather(0.5f);
    ASSERT_EQ(glow.Entries().size(), 2u);
    // Nothing went to the images yet.
    const platform::d3d9::DeviceCounters gathered = platform::d3d9::GetDeviceCounters(m_device);
    EXPECT_EQ(gathered.draws + gathered.clears, before.draws + before.clears);

    // A model drawn over the first fish has the sharp glow of both added before it: one switch to
    // the images for both fish's lightmaps, one back to the frame, no blur.
    glow.FlushIfCovered(m_device, {-0.8f, -0.8f, -0.7f, -0.7f});
    const platform::d3d9::DeviceCounters sharp = platform::d3d9::GetDeviceCounters(m_device);
    EXPECT_EQ(sharp.draws - gathered.draws, 2u + 2u);
    EXPECT_EQ(sharp.targetSwitches - gathered.targetSwitches, 1u + 1u);
    EXPECT_EQ(Target(0), BackBuffer());
    EXPECT_EQ(Target(1), nullptr);
    EXPECT_TRUE(glow.Empty());
    EXPECT_TRUE(glow.BlurPending());

    // A third fish over the first: the images keep the first two's lightmaps for the blur, and
    // only its own rectangle is cleared for its own. The world's flush adds its sharp glow, blurs
    // both images together once and adds the blurred glow of all three in one draw (the first and
    // the third over the same rectangle: one quad of it).
    gather(-0.9f);
    glow.Flush(m_device);
    const platform::d3d9::DeviceCounters after = platform::d3d9::GetDeviceCounters(m_device);
    EXPECT_EQ(after.clears - sharp.clears, 1u + 6u); // its rectangle, then each filter's target
    EXPECT_EQ(after.draws - sharp.draws, 1u + 1u + 6u + 1u);
    EXPECT_EQ(after.targetSwitches - sharp.targetSwitches, 1u + 6u + 1u);
    EXPECT_EQ(Target(0), BackBuffer());
    EXPECT_FALSE(glow.BlurPending());
    m_device->EndScene();
    glow.SetDeferred(false);
}

TEST_F(LightmapPassTest, PassesPerSubsetStillEndOnTheFramesTarget)
{
    // Two subsets drawn pass 0, pass 1, pass 0, pass 1: the base draw always goes to the frame,
    // and End leaves the frame's target bound, not a lightmap image.
    auto renderer = Renderer({"Fish03-d.tga", "Fish03-L1.tga", "Fish03-L2.tga"}, true);
    UINT passes = 0;
    ASSERT_EQ(renderer->Begin(&passes, 0), S_OK);
    for (int subset = 0; subset < 2; ++subset) {
        ASSERT_EQ(renderer->BeginPass(0), S_OK);
        EXPECT_EQ(Target(0), BackBuffer());
        renderer->EndPass();
        ASSERT_EQ(renderer->BeginPass(1), S_OK);
        EXPECT_EQ(Target(0), FishTargetPair::Instance().Second()->Surface());
        renderer->EndPass();
    }
    ASSERT_EQ(renderer->End(), S_OK);
    EXPECT_EQ(Target(0), BackBuffer());
    EXPECT_EQ(Target(1), nullptr);
}

TEST_F(LightmapPassTest, AFishWithoutLightmapsHasOnlyItsBasePass)
{
    auto renderer = Renderer({"Fish03-d.tga"}, true);
    EXPECT_EQ(renderer->Lightmaps().Bits(), 0);
    UINT passes = 0;
    ASSERT_EQ(renderer->Begin(&passes, 0), S_OK);
    EXPECT_EQ(passes, 1u);
    ASSERT_EQ(renderer->BeginPass(0), S_OK);
    renderer->EndPass();
    EXPECT_EQ(renderer->BeginPass(1), E_FAIL);
    ASSERT_EQ(renderer->End(), S_OK);
    EXPECT_EQ(Target(0), BackBuffer());
}

TEST_F(LightmapPassTest, TheHalfSizeTargetsFollowTheDevice)
{
    FishTargetPair& pair = FishTargetPair::Instance();
    ASSERT_TRUE(pair.First());
    ASSERT_TRUE(RenderTargetPair::Instance().Second());
    D3DSURFACE_DESC desc;
    pair.First()->Surface()->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    LoseDevice();
    EXPECT_FALSE(pair.First());
    EXPECT_FALSE(RenderTargetPair::Instance().Second());
    EXPECT_EQ(m_device->Reset(&m_params), D3D_OK);
    ResetDevice();
    EXPECT_TRUE(pair.Second());
}

} // namespace
} // namespace tmtest
