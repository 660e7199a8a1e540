// The layered pass and the multi-texture pass: which targets each pass draws into and clears, the
// depth images turned round from pass to pass, the inner material run once per layer with each
// layer's depth test and culling, the frame's target back (and no second target left) at End,
// nothing drawn without the layers, the shared targets following device loss and reset, and layered
// fish side by side sharing one round of layers while the batch defers, peeled fish one round of
// peels, and fish peeled ahead of their turns.

#include "engine/math/BoundingBox.h"
#include "engine/math/Matrix4.h"
#include "engine/render/LayerBatch.h"
#include "engine/render/MaterialRecord.h"
#include "engine/render/MultiTexturePass.h"
#include "engine/render/PeelBatch.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/ShadowDepthTargets.h"
#include "engine/render/ShadowLayerPass.h"
#include "engine/render/ShadowLayerTargets.h"
#include "platform/d3d9/D3d9TestHooks.h"
#include "tests/engine/render/PassDeviceTest.h"

#include <memory>
#include <string>
#include <vector>

namespace tmtest {
namespace {

// A material that writes down what it is asked to do.
class RecordingMaterial : public Material {
public:
    explicit RecordingMaterial(UINT passes) : m_passes(passes) { }
    HRESULT DeviceCreated(IDirect3DDevice9*) override { return Note("created"); }
    HRESULT DeviceDestroyed() override { return Note("destroyed"); }
    HRESULT DeviceReset(IDirect3DDevice9*, const D3DSURFACE_DESC* d) override
    {
        return Note("reset " + std::to_string(d ? d->Width : 0));
    }
    HRESULT DeviceLost() override { return Note("lost"); }
    Material* Clone() override { return nullptr; }
    HRESULT InitFromMaterial(IDirect3DDevice9*, const MaterialRecord& r, TextureLoader&) override
    {
        return Note("init " + r.textureName);
    }
    HRESULT PrepareMesh(ID3DXMesh*&) override { return Note("prepare"); }
    HRESULT Begin(UINT* passes, DWORD) override
    {
        *passes = m_passes;
        return Note("begin");
    }
    HRESULT End() override { return Note("end"); }
    HRESULT BeginPass(UINT pass) override { return Note("pass " + std::to_string(pass)); }
    HRESULT EndPass() override { return S_OK; }
    bool NeedsObjectBounds() override { return false; }
    bool SetObjectBounds(const BoundingBox&, const Matrix4&) override { return Note("bounds") == S_OK; }
    void Accept(MaterialVisitor&) override { }

    std::vector<std::string> log;

private:
    HRESULT Note(const std::string& what)
    {
        log.push_back(what);
        return S_OK;
    }
    UINT m_passes;
};

using LayeredPassTest = PassDeviceTest;

// Layered passes of a shipped fish's texture, made for the device's back buffer.
template <size_t N>
void PrepareLayeredFish(IDirect3DDevice9* device, ShadowLayerPass (&fish)[N])
{
    const D3DSURFACE_DESC& back = DeviceEventHub::Instance().BackBufferDesc();
    NamedTextureLoader loader(device, {"Fish03-d.tga"});
    MaterialRecord record;
    record.textureName = "Fish03-d.tga";
    for (ShadowLayerPass& pass : fish) {
        pass.DeviceCreated(device);
        pass.DeviceReset(device, &back);
        pass.InitFromMaterial(device, record, loader);
    }
}

TEST_F(LayeredPassTest, EachPeelDrawsIntoItsLayerAndDepthImageAndReadsThePreviousOne)
{
    NamedTextureLoader loader(m_device, {"Fish03-d.tga", "Fish03-b.dds"});
    ShadowLayerPass pass;
    pass.DeviceCreated(m_device);
    pass.DeviceReset(m_device, &DeviceEventHub::Instance().BackBufferDesc());
    MaterialRecord record;
    record.textureName = "Fish03-d.tga";
    ASSERT_EQ(pass.InitFromMaterial(m_device, record, loader), S_OK);
    EXPECT_EQ(loader.asked, (std::set<std::string> {"Fish03-d.tga", "Fish03-b.dds"}));
    EXPECT_STREQ(pass.Technique(), "Larers4Bump");
    EXPECT_TRUE(pass.NeedsObjectBounds());
    EXPECT_TRUE(pass.SetObjectBounds(BoundingBox(Vector3(-1, -1, -1), Vector3(1, 1, 1)), Matrix4()));

    UINT passes = 0;
    ASSERT_EQ(pass.Begin(&passes, 0), S_OK);
    ASSERT_EQ(passes, 4u);
    ShadowLayerTargets& layers = ShadowLayerTargets::Instance();
    ShadowDepthTargets& depth = ShadowDepthTargets::Instance();
    ASSERT_TRUE(layers.Complete());
    ASSERT_TRUE(depth.Complete());
    IDirect3DSurface9* written[4] = {};
    for (UINT i = 0; i < passes; ++i) {
        ASSERT_EQ(pass.BeginPass(i), S_OK);
        EXPECT_EQ(Target(0), layers.Layer(static_cast<int>(i))->Surface());
        written[i] = Target(1);
        EXPECT_EQ(written[i], depth.Current()->Surface());
        // A second subset in the same pass keeps the targets and what they hold.
        pass.EndPass();
        ASSERT_EQ(pass.BeginPass(i), S_OK);
        EXPECT_EQ(Target(1), written[i]);
        pass.EndPass();
    }
    // The two depth images are used in turn, so each peel reads the one before.
    EXPECT_NE(written[0], written[1]);
    EXPECT_EQ(written[0], written[2]);
    EXPECT_EQ(written[1], written[3]);
    EXPECT_EQ(pass.BeginPass(4), E_FAIL);
    ASSERT_EQ(pass.End(), S_OK);
    EXPECT_EQ(Target(0), BackBuffer());
    EXPECT_EQ(Target(1), nullptr);

    // Without a normal map the other technique, with the same four layers.
    NamedTextureLoader plain(m_device, {"Fish03-d.tga"});
    ShadowLayerPass flat;
    flat.DeviceCreated(m_device);
    flat.InitFromMaterial(m_device, record, plain);
    EXPECT_STREQ(flat.Technique(), "AllInOne");
    ASSERT_EQ(flat.Begin(&passes, 0), S_OK);
    EXPECT_EQ(passes, 4u);
    flat.End();
}

TEST_F(LayeredPassTest, WithoutItsLayersTheLayeredPassDrawsNothingAndTheResetGoesThrough)
{
    ShadowLayerPass pass;
    pass.DeviceCreated(m_device);
    UINT passes = 0;
    ASSERT_EQ(pass.Begin(&passes, 0), S_OK);
    pass.End();
    // Lost: the shared targets are gone, so the device can be reset, and nothing is drawn.
    LoseDevice();
    EXPECT_FALSE(ShadowLayerTargets::Instance().Complete());
    ASSERT_EQ(pass.Begin(&passes, 0), S_OK);
    EXPECT_EQ(passes, 0u);
    EXPECT_EQ(pass.BeginPass(0), E_FAIL);
    EXPECT_EQ(pass.End(), S_OK);
    EXPECT_EQ(Target(0), BackBuffer());
    EXPECT_EQ(m_device->Reset(&m_params), D3D_OK);
    ResetDevice();
    EXPECT_TRUE(ShadowLayerTargets::Instance().Complete());
    EXPECT_TRUE(ShadowDepthTargets::Instance().Complete());
    ASSERT_EQ(pass.Begin(&passes, 0), S_OK);
    EXPECT_EQ(passes, 4u);
    pass.End();
}

TEST_F(LayeredPassTest, LiveLayersKeepTheDeviceFromBeingReset)
{
    ShadowLayerTargets::Instance();
    EXPECT_EQ(m_device->Reset(&m_params), D3DERR_INVALIDCALL);
    LoseDevice();
    EXPECT_EQ(m_device->Reset(&m_params), D3D_OK);
    ResetDevice();
}

TEST_F(LayeredPassTest, TheInnerMaterialRunsOncePerLayerWithThatLayersStates)
{
    auto* inner = new RecordingMaterial(2);
    MultiTexturePass layers {StrongHandle<Material>(inner)};
    layers.DeviceCreated(m_device);
    layers.DeviceReset(m_device, &DeviceEventHub::Instance().BackBufferDesc());
    NamedTextureLoader loader(m_device, {});
    MaterialRecord record;
    record.textureName = "x-d.tga";
    layers.InitFromMaterial(m_device, record, loader);
    EXPECT_TRUE(layers.NeedsObjectBounds());
    layers.SetObjectBounds(BoundingBox(Vector3(-1, -1, -1), Vector3(1, 1, 1)), Matrix4());
    EXPECT_EQ(inner->log, (std::vector<std::string> {"created", "reset 64", "init x-d.tga", "bounds"}));
    inner->log.clear();

    UINT passes = 0;
    ASSERT_EQ(layers.Begin(&passes, 0), S_OK);
    ASSERT_EQ(passes, 8u);
    const struct {
        DWORD zFunc, cull;
    } states[4] = {{D3DCMP_LESSEQUAL, D3DCULL_CCW}, {D3DCMP_LESSEQUAL, D3DCULL_CW},
        {D3DCMP_GREATEREQUAL, D3DCULL_CCW}, {D3DCMP_GREATEREQUAL, D3DCULL_CW}};
    // The four layers bound at once, only the current one taking the draw.
    ShadowLayerTargets& targets = ShadowLayerTargets::Instance();
    const D3DRENDERSTATETYPE masks[4]
        = {D3DRS_COLORWRITEENABLE, D3DRS_COLORWRITEENABLE1, D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3};
    for (UINT p = 0; p < passes; ++p) {
        ASSERT_EQ(layers.BeginPass(p), S_OK);
        const int layer = static_cast<int>(p / 2);
        EXPECT_EQ(layers.CurrentLayer(), layer);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Target(static_cast<DWORD>(i)), targets.Layer(i)->Surface());
            EXPECT_EQ(State(masks[i]), i == layer ? 0xFu : 0u) << p << " " << i;
        }
        EXPECT_EQ(State(D3DRS_ZFUNC), states[layer].zFunc) << p;
        EXPECT_EQ(State(D3DRS_CULLMODE), states[layer].cull) << p;
        layers.EndPass();
    }
    ASSERT_EQ(layers.End(), S_OK);
    EXPECT_EQ(inner->log,
        (std::vector<std::string> {"begin", "pass 0", "pass 1", "end", "begin", "pass 0", "pass 1", "end",
            "begin", "pass 0", "pass 1", "end", "begin", "pass 0", "pass 1", "end"}));
    EXPECT_EQ(Target(0), BackBuffer());
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(Target(static_cast<DWORD>(i)), nullptr);
    for (const D3DRENDERSTATETYPE mask : masks)
        EXPECT_EQ(State(mask), 0xFu);
    EXPECT_EQ(State(D3DRS_ZFUNC), DWORD(D3DCMP_LESSEQUAL));
    EXPECT_EQ(State(D3DRS_CULLMODE), DWORD(D3DCULL_CCW));
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), DWORD(TRUE));

    inner->log.clear();
    layers.DeviceLost();
    layers.DeviceDestroyed();
    EXPECT_EQ(inner->log, (std::vector<std::string> {"lost", "destroyed"}));
}

TEST_F(LayeredPassTest, DeferredLayeredFishSideBySideShareTheLayersAndOverlappingOnesBlendFirst)
{
    const D3DSURFACE_DESC& back = DeviceEventHub::Instance().BackBufferDesc();
    const auto layered = [&](RecordingMaterial*& inner) {
        inner = new RecordingMaterial(1);
        auto pass = std::make_unique<MultiTexturePass>(StrongHandle<Material>(inner));
        pass->DeviceCreated(m_device);
        pass->DeviceReset(m_device, &back);
        return pass;
    };
    RecordingMaterial* innerA = nullptr;
    RecordingMaterial* innerB = nullptr;
    const std::unique_ptr<MultiTexturePass> a = layered(innerA);
    const std::unique_ptr<MultiTexturePass> b = layered(innerB);
    const auto draw = [&](MultiTexturePass& fish, float left, float right) {
        fish.SetObjectBounds(BoundingBox(Vector3(left, -0.5f, 0.1f), Vector3(right, 0.5f, 0.2f)), Matrix4());
        UINT passes = 0;
        ASSERT_EQ(fish.Begin(&passes, 0), S_OK);
        ASSERT_EQ(passes, 4u);
        for (UINT p = 0; p < passes; ++p) {
            fish.BeginPass(p);
            fish.EndPass();
        }
        fish.End();
    };
    ShadowLayerTargets& targets = ShadowLayerTargets::Instance();
    LayerBatch& batch = LayerBatch::Instance();
    batch.SetDeferred(true);

    // Side by side: the second fish finds the layers still bound and its neighbour still waiting.
    draw(*a, -0.9f, -0.5f);
    EXPECT_EQ(Target(0), targets.Layer(0)->Surface());
    b->SetObjectBounds(BoundingBox(Vector3(0.5f, -0.5f, 0.1f), Vector3(0.9f, 0.5f, 0.2f)), Matrix4());
    UINT passes = 0;
    ASSERT_EQ(b->Begin(&passes, 0), S_OK);
    EXPECT_FALSE(batch.Empty());
    b->End();
    batch.Flush(m_device);
    EXPECT_EQ(Target(0), BackBuffer());
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(Target(static_cast<DWORD>(i)), nullptr);
    EXPECT_EQ(State(D3DRS_COLORWRITEENABLE1), 0xFu);
    EXPECT_TRUE(batch.Empty());

    // Overlapping: the first fish's layers go to the frame before the second one clears over them.
    draw(*a, -0.9f, 0.1f);
    b->SetObjectBounds(BoundingBox(Vector3(0.0f, -0.5f, 0.1f), Vector3(0.9f, 0.5f, 0.2f)), Matrix4());
    ASSERT_EQ(b->Begin(&passes, 0), S_OK);
    EXPECT_TRUE(batch.Empty());
    EXPECT_EQ(Target(0), targets.Layer(0)->Surface());
    b->End();
    batch.Flush(m_device);
    batch.SetDeferred(false);
    EXPECT_EQ(Target(0), BackBuffer());

    // Not deferred, every fish blends its layers at once.
    draw(*a, -0.9f, -0.5f);
    EXPECT_EQ(Target(0), BackBuffer());
    EXPECT_TRUE(batch.Empty());
}

TEST_F(LayeredPassTest, GatheredPeelsSideBySideShareEachLayerAndAFishOverOneComesARoundLater)
{
    const D3DSURFACE_DESC& back = DeviceEventHub::Instance().BackBufferDesc();
    ShadowLayerPass fish[3];
    PrepareLayeredFish(m_device, fish);
    PeelBatch& peel = PeelBatch::Instance();
    ASSERT_TRUE(PeelBatch::Ready());
    const auto switchesToFlush = [&](const std::vector<std::pair<float, float>>& spans) {
        for (size_t i = 0; i < spans.size(); ++i) {
            fish[i].SetObjectBounds(
                BoundingBox(Vector3(spans[i].first, -0.5f, 0.1f), Vector3(spans[i].second, 0.5f, 0.2f)),
                Matrix4());
            peel.Add(StrongHandle<Material>(), fish[i], StrongHandle<MeshWrapper>());
        }
        const unsigned long long before = platform::d3d9::GetDeviceCounters(m_device).targetSwitches;
        peel.Flush(m_device);
        EXPECT_TRUE(peel.Empty());
        EXPECT_EQ(Target(0), BackBuffer());
        EXPECT_EQ(Target(1), nullptr);
        return platform::d3d9::GetDeviceCounters(m_device).targetSwitches - before;
    };
    // One round of four layers and the frame back, however many fish lie side by side; a fish over
    // a gathered one is peeled beside it in the same round while there is room in the layers, one
    // that cannot move (it reaches the edge of the screen) in a round of its own after it.
    const unsigned long long one = switchesToFlush({{-0.9f, -0.6f}});
    EXPECT_GT(one, 0u);
    EXPECT_EQ(switchesToFlush({{-0.9f, -0.6f}, {-0.3f, 0.0f}, {0.3f, 0.6f}}), one);
    EXPECT_EQ(switchesToFlush({{-0.9f, -0.2f}, {-0.5f, 0.0f}, {0.3f, 0.6f}}), one);
    EXPECT_EQ(switchesToFlush({{-0.9f, -0.2f}, {-1.0f, 1.0f}}), 2 * one);

    // The fish over the first is moved by whole pixels to a place of the layers no other fish of
    // the round uses, and blended back from there onto its own place.
    const auto add = [&](ShadowLayerPass& pass, float left, float right) -> PeelBatch::Entry& {
        pass.SetObjectBounds(BoundingBox(Vector3(left, -0.5f, 0.1f), Vector3(right, 0.5f, 0.2f)), Matrix4());
        return peel.Add(StrongHandle<Material>(), pass, StrongHandle<MeshWrapper>());
    };
    const PeelBatch::Entry under = add(fish[0], -0.9f, -0.2f);
    const PeelBatch::Entry over = add(fish[1], -0.5f, 0.0f);
    EXPECT_EQ(under.dx, 0);
    EXPECT_EQ(under.dy, 0);
    EXPECT_EQ(over.round, under.round);
    EXPECT_FALSE(ClearRectsMeet(over.place, under.place));
    EXPECT_TRUE(over.dx != 0 || over.dy != 0);
    EXPECT_EQ(over.place.x1 - over.clearRect.x1, over.dx);
    EXPECT_EQ(over.place.y2 - over.clearRect.y2, over.dy);
    const float du = static_cast<float>(over.dx) / static_cast<float>(back.Width);
    EXPECT_FLOAT_EQ(over.quad.corners[0].u, fish[1].Quad().corners[0].u + du);
    EXPECT_FLOAT_EQ(over.quad.corners[0].x, fish[1].Quad().corners[0].x);
    peel.Flush(m_device);

    // A pass that has heard of a larger screen than the layers were made for (a window resized
    // before the device was reset) reaches past them: each such fish keeps its own place, taking
    // a round of its own when another is there, and none is moved out of the layers.
    D3DSURFACE_DESC larger = back;
    larger.Width *= 2;
    larger.Height *= 2;
    fish[0].DeviceReset(m_device, &larger);
    fish[1].DeviceReset(m_device, &larger);
    const PeelBatch::Entry first = add(fish[0], 0.2f, 0.9f);
    const PeelBatch::Entry second = add(fish[1], 0.1f, 0.8f);
    EXPECT_GT(first.clearRect.x2, static_cast<LONG>(back.Width));
    for (const PeelBatch::Entry& entry : {first, second}) {
        EXPECT_EQ(entry.dx, 0);
        EXPECT_EQ(entry.dy, 0);
        EXPECT_TRUE(ClearRectsMeet(entry.place, entry.clearRect));
    }
    EXPECT_EQ(second.round, first.round + 1);
    peel.Flush(m_device);
}

TEST_F(LayeredPassTest, FishPeeledAheadTakeFreePlacesAndTheOthersWaitForOneOrForTheirTurn)
{
    ShadowLayerPass fish[4];
    PrepareLayeredFish(m_device, fish);
    PeelBatch& peel = PeelBatch::Instance();
    ASSERT_TRUE(PeelBatch::AheadReady());
    const auto add = [&](ShadowLayerPass& pass, float left, float right) {
        pass.SetObjectBounds(BoundingBox(Vector3(left, -0.5f, 0.1f), Vector3(right, 0.5f, 0.2f)), Matrix4());
        peel.Add(StrongHandle<Material>(), pass, StrongHandle<MeshWrapper>());
        return peel.AheadCount() - 1;
    };
    // The fish across the whole screen meets the first and cannot move: it waits.
    peel.BeginAhead();
    const size_t left = add(fish[0], -0.9f, -0.2f);
    const size_t across = add(fish[1], -1.0f, 1.0f);
    const size_t right = add(fish[2], 0.3f, 0.6f);
    EXPECT_TRUE(peel.Empty());
    EXPECT_FALSE(peel.AheadPending(left));
    EXPECT_TRUE(peel.AheadPending(across));
    EXPECT_FALSE(peel.AheadPending(right));
    const auto switches = [&] { return platform::d3d9::GetDeviceCounters(m_device).targetSwitches; };
    const unsigned long long before = switches();
    peel.PeelAhead(m_device);
    EXPECT_FALSE(peel.GatheringAhead());
    EXPECT_EQ(Target(0), BackBuffer());
    EXPECT_EQ(Target(1), nullptr);
    peel.TakeTurn(m_device, left);
    const unsigned long long round = switches() - before;
    EXPECT_GT(round, 1u);

    // A place is free again once its fish is blended; the fish of a round blend with no further
    // switch of targets.
    peel.BeginAhead();
    peel.RetryPending();
    EXPECT_TRUE(peel.AheadPending(across));
    const unsigned long long blended = switches();
    peel.TakeTurn(m_device, right);
    EXPECT_EQ(switches(), blended);
    peel.RetryPending();
    EXPECT_FALSE(peel.AheadPending(across));
    peel.PeelAhead(m_device);
    peel.TakeTurn(m_device, across);
    EXPECT_EQ(switches() - blended, round);

    // A round ahead while the multi-texture layers are gathered lays them on the frame first and
    // puts the frame's own target back, not a layer.
    peel.BeginAhead();
    const size_t later = add(fish[3], 0.3f, 0.6f);
    LayerBatch& layers = LayerBatch::Instance();
    layers.SetDeferred(true);
    ASSERT_TRUE(layers.Bind(m_device));
    layers.Add(fish[3].ClearRect(), fish[3].Quad());
    peel.PeelAhead(m_device);
    EXPECT_FALSE(layers.Bound());
    EXPECT_EQ(Target(0), BackBuffer());
    EXPECT_EQ(Target(1), nullptr);
    layers.SetDeferred(false);
    peel.TakeTurn(m_device, later);

    // One still without a place at its turn is gathered with the fish drawn at their turns.
    peel.BeginAhead();
    const size_t under = add(fish[3], -0.9f, -0.2f);
    peel.PeelAhead(m_device);
    peel.BeginAhead();
    const size_t over = add(fish[1], -1.0f, 1.0f);
    peel.PeelAhead(m_device);
    ASSERT_TRUE(peel.AheadPending(over));
    peel.GatherAtTurn(m_device, over);
    EXPECT_FALSE(peel.AheadPending(over));
    EXPECT_FALSE(peel.Empty());
    peel.TakeTurn(m_device, under);
    peel.Flush(m_device);
    peel.EndAhead();
    EXPECT_EQ(peel.AheadCount(), 0u);
}

} // namespace
} // namespace tmtest
