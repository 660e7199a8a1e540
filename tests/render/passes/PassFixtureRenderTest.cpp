// The passes on small fixtures, drawn for real at each effect level (2, 1 on ps_1_4, 0 without
// pixel shaders): the layered pass peels (a far quad shows through a near translucent one, both
// quads being subsets of one mesh), the lightmap's glow pulses between two moments, and the bloom
// chain widens a bright line and leaves its result in its destination.

#include "engine/math/Matrix4.h"
#include "engine/render/DeviceEventHub.h"
#include "engine/render/FishLightmapPass.h"
#include "engine/render/LayerBatch.h"
#include "engine/render/MaterialRecord.h"
#include "engine/render/MeshWrapper.h"
#include "engine/render/PeelBatch.h"
#include "engine/render/PostFilterChain.h"
#include "engine/render/ShadowLayerPass.h"
#include "engine/render/ShadowLayerTargets.h"
#include "engine/render/TextureLoader.h"
#include "fishmodel/MeshNode.h"
#include "tests/render/support/FramebufferFetchSetting.h"
#include "tests/render/support/PassWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

namespace tmtest {
namespace {
namespace pass_fixture_render_test {

constexpr UINT kWidth = 160;
constexpr UINT kHeight = 120;

struct Level {
    const char* name;
    const char* profile;
};
const Level kLevels[] = {{"level2", nullptr}, {"level1", "ps_1_4"}, {"level0", "ps_none"}};

void PrintTo(const Level& level, std::ostream* out)
{
    *out << level.name;
}

// Textures made from texels, by name (a missing name loads nothing).
class TexelLoader : public TextureLoader {
public:
    void Add(const std::string& name, UINT width, UINT height, std::vector<uint32_t> texels)
    {
        m_textures[name] = {width, height, std::move(texels)};
    }
    TextureHandle Load(const char* name, IDirect3DDevice9* device) override
    {
        const auto found = m_textures.find(name);
        if (found == m_textures.end())
            return TextureHandle();
        const Texels& t = found->second;
        IDirect3DTexture9* texture = nullptr;
        if (FAILED(device->CreateTexture(
                t.width, t.height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)))
            return TextureHandle();
        D3DLOCKED_RECT locked;
        texture->LockRect(0, &locked, nullptr, 0);
        for (UINT y = 0; y < t.height; ++y)
            std::memcpy(
                static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, &t.texels[y * t.width], t.width * 4);
        texture->UnlockRect(0);
        return TextureHandle(new TextureResource(texture));
    }

private:
    struct Texels {
        UINT width, height;
        std::vector<uint32_t> texels;
    };
    std::map<std::string, Texels> m_textures;
};

struct QuadVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

// A mesh node of axis-aligned quads facing -z, one subset each, all naming texture.
StrongHandle<MeshNode> Quads(
    IDirect3DDevice9* device, const std::vector<std::array<float, 7>>& quads, const char* texture)
{
    // Each quad: x0, y0, x1, y1, z, u0, u1 (v from 0 to 1).
    const D3DVERTEXELEMENT9 layout[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}, D3DDECL_END()};
    const DWORD count = static_cast<DWORD>(quads.size());
    ID3DXMesh* mesh = nullptr;
    if (FAILED(D3DXCreateMesh(count * 2, count * 4, D3DXMESH_MANAGED, layout, device, &mesh)))
        return StrongHandle<MeshNode>();
    QuadVertex* vertices = nullptr;
    uint16_t* indices = nullptr;
    DWORD* attributes = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
    mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&indices));
    mesh->LockAttributeBuffer(0, &attributes);
    std::vector<D3DXATTRIBUTERANGE> table;
    for (DWORD q = 0; q < count; ++q) {
        const auto& r = quads[q];
        QuadVertex* v = vertices + q * 4;
        v[0] = {r[0], r[3], r[4], 0, 0, -1, r[5], 0};
        v[1] = {r[2], r[3], r[4], 0, 0, -1, r[6], 0};
        v[2] = {r[0], r[1], r[4], 0, 0, -1, r[5], 1};
        v[3] = {r[2], r[1], r[4], 0, 0, -1, r[6], 1};
        const uint16_t base = static_cast<uint16_t>(q * 4);
        const uint16_t faces[6] = {base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 2),
            uint16_t(base + 1), uint16_t(base + 3)};
        std::memcpy(indices + q * 6, faces, sizeof faces);
        attributes[q * 2] = attributes[q * 2 + 1] = q;
        table.push_back({q, q * 2, 2, q * 4, 4});
    }
    mesh->UnlockAttributeBuffer();
    mesh->UnlockIndexBuffer();
    mesh->UnlockVertexBuffer();
    mesh->SetAttributeTable(table.data(), count);
    auto* wrapper = new MeshWrapper;
    wrapper->Wrap(mesh);
    mesh->Release();
    StrongHandle<MeshNode> node(new MeshNode);
    std::vector<D3DXMATERIAL> materials(count);
    for (D3DXMATERIAL& m : materials) {
        m = {};
        m.MatD3D.Diffuse = {1, 1, 1, 1};
        m.pTextureFilename = const_cast<char*>(texture);
    }
    node->SetMaterialRecords(materials.data(), count);
    node->SetMesh(StrongHandle<MeshWrapper>(wrapper));
    return node;
}

// The camera at the origin looking along +z, as wide as it is high over 90 degrees.
SceneCamera Straight()
{
    SceneCamera camera;
    camera.SetAspect(float(kWidth) / kHeight);
    camera.SetFieldOfView(3.14159265f / 2);
    camera.SetNearPlane(1.0f);
    camera.LookAt(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0));
    return camera;
}

uint32_t Channel(uint32_t p, int shift)
{
    return (p >> shift) & 0xFF;
}

// Gives the node the layered material on texture; false when it cannot be made.
bool GiveLayeredMaterial(IDirect3DDevice9* device, MeshNode& node, TexelLoader& loader, const char* texture)
{
    auto* material = new ShadowLayerPass;
    StrongHandle<Material> held(material);
    material->DeviceCreated(device);
    material->DeviceReset(device, &DeviceEventHub::Instance().BackBufferDesc());
    MaterialRecord record;
    record.textureName = texture;
    if (material->InitFromMaterial(device, record, loader) != S_OK)
        return false;
    node.SetMaterial(held);
    return true;
}

// The two quads of the layered tests with the layered material on texture: subset 0 the far one
// (the texture's right half, lower), subset 1 the near one (its left half, higher). Null on failure.
StrongHandle<MeshNode> LayeredQuads(IDirect3DDevice9* device, TexelLoader& loader, const char* texture)
{
    StrongHandle<MeshNode> node = Quads(device,
        {{{-2.0f, -2.0f, 1.0f, 1.0f, 8.0f, 0.6f, 0.9f}}, {{-1.0f, -0.5f, 2.0f, 2.5f, 5.0f, 0.1f, 0.4f}}},
        texture);
    if (!node || !GiveLayeredMaterial(device, *node, loader, texture))
        return StrongHandle<MeshNode>();
    return node;
}

class PassFixtureRenderTest : public ::testing::TestWithParam<Level> { };

TEST_P(PassFixtureRenderTest, TheLayeredPassShowsTheFarQuadThroughTheNearTranslucentOne)
{
    PassWorld world;
    ASSERT_TRUE(world.Open(kWidth, kHeight, GetParam().profile));
    IDirect3DDevice9* device = world.Device();
    // Left half of the texture: translucent red; right half: opaque green.
    std::vector<uint32_t> texels(8 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texels[y * 8 + x] = x < 4 ? 0x80FF2020 : 0xFF20FF20;
    TexelLoader loader;
    loader.Add("quads-d.tga", 8, 8, texels);
    // The far quad green, the near one red.
    StrongHandle<MeshNode> node = LayeredQuads(device, loader, "quads-d.tga");
    ASSERT_TRUE(node);

    SceneCamera camera = Straight();
    world.BeginFrame(camera);
    world.EndFrame();
    const Picture before = BackBufferPicture(device);
    world.BeginFrame(camera);
    EXPECT_EQ(node->Draw(device), S_OK);
    world.EndFrame();
    const Picture picture = BackBufferPicture(device);
    SavePicture(picture, std::string("passes-peel-") + GetParam().name + ".png");
    // Screen positions: x = 80 + 60 X / Z (y up). Far quad at z 8: x -2..1 -> 65..87, y -2..1.
    // Near quad at z 5: x -1..2 -> 68..104, y -0.5..2.5.
    const uint32_t farOnly = picture.At(67, 66); // below the near quad
    const uint32_t nearOnly = picture.At(95, 45); // right of the far quad
    const uint32_t both = picture.At(78, 58);
    EXPECT_GT(Channel(farOnly, 8), Channel(farOnly, 16) + 40) << std::hex << farOnly;
    EXPECT_GT(Channel(nearOnly, 16), Channel(nearOnly, 8) + 40) << std::hex << nearOnly;
    // Through the near quad the far one adds its green; the near one its red.
    EXPECT_GT(Channel(both, 8), Channel(nearOnly, 8) + 30) << std::hex << both;
    EXPECT_GT(Channel(both, 16), Channel(farOnly, 16) + 30) << std::hex << both;
    // Outside the quads, also inside the rectangle the layers were blended over, the frame is as it
    // was.
    EXPECT_TRUE(ColourNear(picture.At(5, 60), before.At(5, 60), 1));
    EXPECT_TRUE(ColourNear(picture.At(98, 78), before.At(98, 78), 1));
    IDirect3DSurface9* second = nullptr;
    EXPECT_EQ(device->GetRenderTarget(1, &second), D3DERR_NOTFOUND);
}

TEST_P(PassFixtureRenderTest, GatheredPeelsGiveThePictureOfThePassesDrawnAlone)
{
    if (std::strcmp(GetParam().name, "level0") == 0)
        GTEST_SKIP() << "without pixel shaders nothing is peeled";
    // Gathered fish are peeled in one pass where programs can read their targets, else layer by
    // layer: both as on a renderer without it and as this one can.
    for (const bool fetch : {false, true}) {
        SCOPED_TRACE(fetch ? "in one pass" : "layer by layer");
        const FramebufferFetchSetting setting(fetch);
        PassWorld world;
        ASSERT_TRUE(world.Open(kWidth, kHeight, GetParam().profile));
        IDirect3DDevice9* device = world.Device();
        // The far quad translucent green; the near one red, translucent but for its lowest quarter.
        std::vector<uint32_t> texels(8 * 8);
        for (int i = 0; i < 64; ++i)
            texels[i] = i % 8 >= 4 ? 0x9020FF20 : i / 8 >= 6 ? 0xFFFF2020 : 0x80FF2020;
        TexelLoader loader;
        loader.Add("quads-t.tga", 8, 8, texels);
        StrongHandle<MeshNode> node = LayeredQuads(device, loader, "quads-t.tga");
        ASSERT_TRUE(node);
        // One surface right of the far quad, two where they overlap (as in the test above), and
        // the near quad's opaque part over the far one.
        const UINT oneX = 95, oneY = 45, twoX = 78, twoY = 54, opaqueX = 78, opaqueY = 62;
        const auto cover = [&](int layer, UINT x, UINT y) {
            return Channel(ReadPicture(ShadowLayerTargets::Instance().Layer(layer)->Surface()).At(x, y), 24);
        };

        // Drawn on its own, each pass peels everything again where nothing is left: one surface
        // gives it in layers 1 and 3, two give the first again in layer 4. Behind an opaque surface
        // the far one is peeled all the same.
        SceneCamera camera = Straight();
        world.BeginFrame(camera);
        EXPECT_EQ(node->Draw(device), S_OK);
        world.EndFrame();
        const Picture alone = BackBufferPicture(device);
        EXPECT_GT(cover(2, oneX, oneY), 0u);
        EXPECT_GT(cover(3, twoX, twoY), 0u);
        EXPECT_EQ(cover(0, opaqueX, opaqueY), 255u);
        EXPECT_GT(cover(1, opaqueX, opaqueY), 0u);

        // Drawn with the world's fish (gathered, or where programs can read their targets peeled
        // at once beside the frame), those repeats are left out of the layers (peeled layer by
        // layer, so is all behind an opaque surface), and the blend takes the repeats from the
        // first layer: the same picture.
        world.BeginFrame(camera);
        LayerBatch::Instance().SetDeferred(true);
        const bool besideFrame = PeelBatch::Instance().PeelsBesideFrame(device);
        EXPECT_EQ(besideFrame, fetch && std::strcmp(GetParam().name, "level2") == 0);
        EXPECT_EQ(node->Draw(device), S_OK);
        EXPECT_EQ(PeelBatch::Instance().Empty(), besideFrame);
        PeelBatch::Instance().Flush(device);
        LayerBatch::Instance().Flush(device);
        LayerBatch::Instance().SetDeferred(false);
        world.EndFrame();
        const Picture gathered = BackBufferPicture(device);
        EXPECT_GT(cover(0, oneX, oneY), 0u);
        EXPECT_EQ(cover(1, oneX, oneY), 0u);
        EXPECT_EQ(cover(2, oneX, oneY), 0u);
        EXPECT_GT(cover(1, twoX, twoY), 0u);
        EXPECT_EQ(cover(2, twoX, twoY), 0u);
        EXPECT_EQ(cover(3, twoX, twoY), 0u);
        EXPECT_EQ(cover(1, opaqueX, opaqueY) > 0u, fetch);
        size_t differing = 0;
        for (size_t i = 0; i < alone.pixels.size(); ++i)
            differing += ColourNear(alone.pixels[i], gathered.pixels[i], 1) ? 0 : 1;
        EXPECT_EQ(differing, 0u);
        EXPECT_TRUE(Channel(gathered.At(twoX, twoY), 8) > 60 && Channel(gathered.At(twoX, twoY), 16) > 60)
            << std::hex << gathered.At(twoX, twoY);

        // Peeled ahead of its turn into the other layers and blended at its turn: the same picture.
        world.BeginFrame(camera);
        LayerBatch::Instance().SetDeferred(true);
        PeelBatch& peel = PeelBatch::Instance();
        ASSERT_TRUE(PeelBatch::AheadReady());
        peel.BeginAhead();
        EXPECT_EQ(node->Draw(device), S_OK);
        ASSERT_EQ(peel.AheadCount(), 1u);
        EXPECT_TRUE(peel.Empty());
        peel.PeelAhead(device);
        peel.TakeTurn(device, 0);
        peel.EndAhead();
        LayerBatch::Instance().SetDeferred(false);
        world.EndFrame();
        const Picture ahead = BackBufferPicture(device);
        differing = 0;
        for (size_t i = 0; i < alone.pixels.size(); ++i)
            differing += ColourNear(alone.pixels[i], ahead.pixels[i], 1) ? 0 : 1;
        EXPECT_EQ(differing, 0u);
    }
}

TEST_P(PassFixtureRenderTest, GatheredLayersHoldTheFourNearestSurfacesWhateverOrderTheyComeIn)
{
    if (std::strcmp(GetParam().name, "level0") == 0)
        GTEST_SKIP() << "without pixel shaders nothing is peeled";
    // Seven quads over the middle of the view, told apart by their texel's alpha, drawn in this
    // order: z 7, 5, 9, 4, 6, 5 again (equal: the later stays), 10 (behind four nearer ones).
    const struct {
        float z;
        uint32_t alpha;
    } kQuads[] = {{7, 0x40}, {5, 0x50}, {9, 0x60}, {4, 0x70}, {6, 0x80}, {5, 0x90}, {10, 0xA0}};
    const uint32_t kExpected[4] = {0x70, 0x90, 0x80, 0x40};
    for (const bool fetch : {false, true}) {
        SCOPED_TRACE(fetch ? "in one pass" : "layer by layer");
        const FramebufferFetchSetting setting(fetch);
        PassWorld world;
        ASSERT_TRUE(world.Open(kWidth, kHeight, GetParam().profile));
        IDirect3DDevice9* device = world.Device();
        std::vector<uint32_t> texels(8 * 8);
        for (int i = 0; i < 64; ++i)
            texels[i] = (i % 8 < 7 ? kQuads[i % 8].alpha << 24 : 0xFF000000u) | 0x00C08040u;
        TexelLoader loader;
        loader.Add("stack-d.tga", 8, 8, texels);
        std::vector<std::array<float, 7>> quads;
        for (int q = 0; q < 7; ++q) {
            // One texel column each: u at its centre.
            const float u = (q + 0.5f) / 8.0f;
            quads.push_back({{-1.0f, -1.0f, 1.0f, 1.0f, kQuads[q].z, u, u}});
        }
        StrongHandle<MeshNode> node = Quads(device, quads, "stack-d.tga");
        ASSERT_TRUE(node);
        ASSERT_TRUE(GiveLayeredMaterial(device, *node, loader, "stack-d.tga"));

        SceneCamera camera = Straight();
        world.BeginFrame(camera);
        LayerBatch::Instance().SetDeferred(true);
        EXPECT_EQ(node->Draw(device), S_OK);
        PeelBatch::Instance().Flush(device);
        LayerBatch::Instance().Flush(device);
        LayerBatch::Instance().SetDeferred(false);
        world.EndFrame();
        for (int layer = 0; layer < 4; ++layer) {
            const uint32_t alpha
                = Channel(ReadPicture(ShadowLayerTargets::Instance().Layer(layer)->Surface()).At(80, 60), 24);
            EXPECT_EQ(alpha, kExpected[layer]) << "layer " << layer;
        }
    }
}

TEST_P(PassFixtureRenderTest, TheLightmapsGlowPulsesBetweenTwoMoments)
{
    PassWorld world;
    ASSERT_TRUE(world.Open(kWidth, kHeight, GetParam().profile));
    IDirect3DDevice9* device = world.Device();
    TexelLoader loader;
    loader.Add("glow-d.tga", 4, 4, std::vector<uint32_t>(16, 0xFF404040));
    loader.Add("glow-L1.tga", 4, 4, std::vector<uint32_t>(16, 0xFF00C0C0));
    StrongHandle<MeshNode> node
        = Quads(device, {{{-2.0f, -1.5f, 2.0f, 1.5f, 5.0f, 0.0f, 1.0f}}}, "glow-d.tga");
    ASSERT_TRUE(node);
    auto* material = new FishLightmapPass;
    LightParameters light;
    light.base = 0.1f;
    light.pulseHigh = 1.2f;
    light.pulseLow = 0.0f;
    light.pulseFrequency = 1.0f;
    material->SetLightParameters(light);
    material->SetAlphaBlend(true);
    material->DeviceCreated(device);
    MaterialRecord record;
    record.textureName = "glow-d.tga";
    ASSERT_EQ(material->InitFromMaterial(device, record, loader), S_OK);
    ASSERT_EQ(material->LightmapBits(), 1);
    node->SetMaterial(StrongHandle<Material>(material));

    // The first trough and the crest after it, at least a second from now.
    const double pi = 3.14159265358979;
    double trough = 3 * pi / 2 - material->PulsePhase();
    while (trough < 1.0)
        trough += 2 * pi;
    const double moments[2] = {trough, trough + pi};
    uint32_t centre[2];
    for (int m = 0; m < 2; ++m) {
        PassWorld::SetSceneTime(moments[m]);
        SceneCamera camera = Straight();
        world.BeginFrame(camera);
        EXPECT_EQ(node->Draw(device), S_OK);
        world.EndFrame();
        const Picture picture = BackBufferPicture(device);
        SavePicture(picture, std::string("passes-pulse-") + GetParam().name + "-" + char('a' + m) + ".png");
        centre[m] = picture.At(80, 60);
    }
    // At the crest the cyan glow brightens green and blue well beyond the trough; red stays.
    EXPECT_GT(Channel(centre[1], 8), Channel(centre[0], 8) + 40) << std::hex << centre[0] << " " << centre[1];
    EXPECT_GT(Channel(centre[1], 0), Channel(centre[0], 0) + 40);
    EXPECT_NEAR(double(Channel(centre[1], 16)), double(Channel(centre[0], 16)), 12);
}

// The rectangle the bloom tests filter: most of an image of kWidth x kHeight, not at its corner.
PixelRect BloomRect()
{
    PixelRect rect;
    rect.left = 16;
    rect.top = 8;
    rect.right = 144;
    rect.bottom = 112;
    rect.width = kWidth;
    rect.height = kHeight;
    return rect;
}

TEST_P(PassFixtureRenderTest, TheBloomChainWidensABrightLineIntoItsDestination)
{
    PassWorld world;
    ASSERT_TRUE(world.Open(kWidth * 2, kHeight * 2, GetParam().profile));
    IDirect3DDevice9* device = world.Device();
    const D3DSURFACE_DESC& backBuffer = DeviceEventHub::Instance().BackBufferDesc();
    // Images of half the back buffer, as the lightmap renderer's.
    auto source = std::make_unique<RenderTarget>(kWidth, kHeight, device, D3DFMT_A8R8G8B8);
    StrongHandle<RenderTarget> destination(new RenderTarget(kWidth, kHeight, device, D3DFMT_A8R8G8B8));
    ASSERT_TRUE(source->Surface());
    IDirect3DSurface9* frame = nullptr;
    device->GetRenderTarget(0, &frame);
    device->SetRenderTarget(0, source->Surface());
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    const D3DRECT line = {60, 20, 62, 100};
    device->Clear(1, &line, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    device->SetRenderTarget(0, destination->Surface());
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);

    std::unique_ptr<PostFilterChain> chain = PostFilterChain::MakeBloom();
    chain->DeviceReset(device, &backBuffer);
    const PixelRect rect = BloomRect();
    chain->SetTarget(rect, destination);
    device->BeginScene();
    ASSERT_EQ(chain->Run(device, source->Texture()), S_OK);
    device->EndScene();
    IDirect3DSurface9* last = nullptr;
    device->GetRenderTarget(0, &last);
    EXPECT_EQ(last, destination->Surface());
    last->Release();
    device->SetRenderTarget(0, frame);
    frame->Release();

    const Picture result = ReadPicture(destination->Surface());
    SavePicture(result, std::string("passes-bloom-") + GetParam().name + ".png");
    // Across the middle row: the line's light spread over more pixels than the 2 it had.
    UINT lit = 0;
    uint32_t peak = 0;
    for (UINT x = 0; x < kWidth; ++x) {
        const uint32_t green = Channel(result.At(x, 60), 8);
        lit += green > 8 ? 1 : 0;
        peak = std::max(peak, green);
    }
    EXPECT_GT(peak, 20u);
    EXPECT_GE(lit, std::string(GetParam().name) == "level0" ? 4u : 8u);
    // Outside the rectangle the destination keeps what it held.
    EXPECT_EQ(result.At(2, 60) & 0xFFFFFF, 0x102030u);
    EXPECT_EQ(result.At(80, 118) & 0xFFFFFF, 0x102030u);
}

TEST_P(PassFixtureRenderTest, TheBloomChainFiltersTwoImagesAtOnceAsItFiltersEachAlone)
{
    PassWorld world;
    ASSERT_TRUE(world.Open(kWidth * 2, kHeight * 2, GetParam().profile));
    IDirect3DDevice9* device = world.Device();
    const D3DSURFACE_DESC& backBuffer = DeviceEventHub::Instance().BackBufferDesc();
    IDirect3DSurface9* frame = nullptr;
    device->GetRenderTarget(0, &frame);
    // Two images with a line each, crossing; a destination per image and per way of running.
    std::vector<std::unique_ptr<RenderTarget>> sources;
    std::vector<StrongHandle<RenderTarget>> alone, paired;
    const D3DRECT lines[2] = {{60, 20, 62, 100}, {20, 58, 140, 61}};
    const D3DCOLOR colours[2] = {0xFFFFFFFF, 0xFF40C020};
    for (int i = 0; i < 2; ++i) {
        sources.push_back(std::make_unique<RenderTarget>(kWidth, kHeight, device, D3DFMT_A8R8G8B8));
        alone.emplace_back(new RenderTarget(kWidth, kHeight, device, D3DFMT_A8R8G8B8));
        paired.emplace_back(new RenderTarget(kWidth, kHeight, device, D3DFMT_A8R8G8B8));
        ASSERT_TRUE(sources[i]->Surface() && alone[i]->Surface() && paired[i]->Surface());
        device->SetRenderTarget(0, sources[i]->Surface());
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device->Clear(1, &lines[i], D3DCLEAR_TARGET, colours[i], 1.0f, 0);
        for (RenderTarget* destination : {alone[i].Get(), paired[i].Get()}) {
            device->SetRenderTarget(0, destination->Surface());
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
        }
    }
    std::unique_ptr<PostFilterChain> chain = PostFilterChain::MakeBloom();
    chain->DeviceReset(device, &backBuffer);
    ASSERT_TRUE(chain->CanRunPair());
    const PixelRect rect = BloomRect();
    device->BeginScene();
    for (int i = 0; i < 2; ++i) {
        chain->SetTarget(rect, alone[i]);
        ASSERT_EQ(chain->Run(device, sources[i]->Texture()), S_OK);
    }
    const unsigned long long before = platform::d3d9::GetDeviceCounters(device).targetSwitches;
    chain->SetTarget(rect, paired[0]);
    ASSERT_EQ(chain->RunPair(device, sources[0]->Texture(), sources[1]->Texture(), paired[1]), S_OK);
    // One switch a pass, for both images.
    EXPECT_EQ(platform::d3d9::GetDeviceCounters(device).targetSwitches - before, chain->Size());
    // The second target is let go of: the caller draws on into one.
    IDirect3DSurface9* second = nullptr;
    EXPECT_EQ(device->GetRenderTarget(1, &second), D3DERR_NOTFOUND);
    device->EndScene();
    device->SetRenderTarget(0, frame);
    frame->Release();

    for (int i = 0; i < 2; ++i) {
        const Picture one = ReadPicture(alone[i]->Surface());
        const Picture two = ReadPicture(paired[i]->Surface());
        EXPECT_TRUE(one.pixels == two.pixels) << "image " << i;
    }
    // Without a second image or its destination there is nothing to pair.
    chain->SetTarget(rect, paired[0]);
    EXPECT_EQ(chain->RunPair(device, sources[0]->Texture(), nullptr, paired[1]), E_FAIL);
    EXPECT_EQ(chain->RunPair(device, sources[0]->Texture(), sources[1]->Texture(), paired[1]), E_FAIL);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, PassFixtureRenderTest, ::testing::ValuesIn(kLevels),
    [](const ::testing::TestParamInfo<Level>& info) { return std::string(info.param.name); });

} // namespace pass_fixture_render_test
} // namespace
} // namespace tmtest
