// Every shipped species whose flags choose a render pass, drawn with that pass over a gradient of
// water at two moments of its light, beside the same fish with the plain effect material: each
// has its own material kind, draws its fish, leaves the frame's target bound, the lightmapped
// ones change their glow between the two moments, and the bloom around the blurring ones fades
// smoothly, without block edges. Each looks the same drawn alone and drawn after a fish of every
// other pass (the passes share effects and targets). Pictures and a contact sheet (columns: first
// moment, second moment, plain material) go to $TM_RENDER_OUT.

#include "engine/io/SceneClock.h"
#include "engine/render/EffectMaterial.h"
#include "engine/render/FishLightmapPass.h"
#include "engine/render/GlowBatch.h"
#include "engine/render/LightmapRenderer.h"
#include "engine/render/MeshWrapper.h"
#include "engine/render/MultiTexturePass.h"
#include "engine/render/ShadowLayerPass.h"
#include "engine/render/TextureLoader.h"
#include "fishmodel/MeshNode.h"
#include "platform/d3d9/D3d9TestHooks.h"
#include "platform/win32/ClockControl.h"
#include "tests/render/support/FramebufferFetchSetting.h"
#include "tests/render/support/PassWorld.h"
#include "tests/render/support/ReferencePicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace tmtest {
namespace {
namespace species_passes_render_test {

constexpr UINT kWidth = 480;
constexpr UINT kHeight = 270;

const struct Species {
    const char* stem;
    const char* path;
    const char* kind;
    std::function<bool(Material*)> is;
    bool glows;
    bool blooms;
} kSpecies[] = {
    {"KQ1900", "fish\\KQ1900.kmf", "layered, bump",
        [](Material* m) { return dynamic_cast<ShadowLayerPass*>(m); }, false, false},
    {"KQ4600", "fish\\KQ4600.kmf", "layered", [](Material* m) { return dynamic_cast<ShadowLayerPass*>(m); },
        false, false},
    {"KQ5700", "fish\\KQ5700.kmf", "fish lightmap",
        [](Material* m) { return dynamic_cast<FishLightmapPass*>(m); }, true, false},
    {"KQ6800", "fish\\KQ6800.kmf", "lightmap renderer",
        [](Material* m) {
            auto* renderer = dynamic_cast<LightmapRenderer*>(m);
            return renderer && renderer->Standalone() && renderer->Blur();
        },
        true, true},
    {"KQ7900", "fish\\KQ7900.kmf", "layers of a fish lightmap",
        [](Material* m) {
            auto* layers = dynamic_cast<MultiTexturePass*>(m);
            return layers && dynamic_cast<FishLightmapPass*>(&layers->Inner());
        },
        true, false},
    {"KQ8900", "fish\\KQ8900.kmf", "layers of a lightmap renderer",
        [](Material* m) {
            auto* layers = dynamic_cast<MultiTexturePass*>(m);
            auto* inner = layers ? dynamic_cast<LightmapRenderer*>(&layers->Inner()) : nullptr;
            return inner && !inner->Standalone();
        },
        true, true},
};

// The scene time of moment m (0 or 1) of species row: the clock only moves forward.
double Moment(size_t row, int m)
{
    return 2.0 + row * 4.0 + m * 1.3;
}

// The scene clock at t seconds with its smoothed frame step run down to nothing: a held fish keeps
// its pose however often it is drawn.
void StopClockAt(double seconds)
{
    PassWorld::SetSceneTime(seconds);
    for (int i = 0; i < 200; ++i) {
        platform::AdvanceClock(1);
        SceneClock::Instance().Tick(0.0);
    }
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

// How much brighter than the empty water pixel i is: its largest channel difference, 0 for a darker
// pixel.
int Brighter(const Picture& picture, const Picture& empty, size_t i)
{
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>(picture.pixels[i] >> shift & 0xFF);
        const int b = static_cast<int>(empty.pixels[i] >> shift & 0xFF);
        most = std::max(most, a - b);
    }
    return most;
}

// Where bloom fades out over the water (pixels at most 8 levels above it, the fish's own pixels
// left out), the share of neighbours that differ by 2 levels or more. A smooth fade steps by one
// level at a time; a coarse image added more than once, each time rounded, steps by more along
// the edges of its texels.
double SteppedFade(const Picture& picture, const Picture& empty, const Picture& plain)
{
    const UINT w = picture.width, h = picture.height;
    size_t pairs = 0, stepped = 0;
    for (UINT y = 0; y + 1 < h; ++y) {
        for (UINT x = 0; x + 1 < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            for (const size_t j : {i + 1, i + w}) {
                if (!ColourNear(plain.pixels[i], empty.pixels[i], 1)
                    || !ColourNear(plain.pixels[j], empty.pixels[j], 1))
                    continue;
                const int a = Brighter(picture, empty, i), b = Brighter(picture, empty, j);
                if (std::max(a, b) == 0 || std::max(a, b) > 8)
                    continue;
                ++pairs;
                stepped += std::abs(a - b) >= 2 ? 1 : 0;
            }
        }
    }
    return pairs ? static_cast<double>(stepped) / static_cast<double>(pairs) : 0.0;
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
        // Glow moves and pulses: it changes the body where the swim of the fins changes nothing.
        size_t still = 0, changed = 0;
        for (size_t i = 0; i < empty.pixels.size(); ++i) {
            if (ColourNear(references[0].pixels[i], empty.pixels[i], 8)
                || !ColourNear(references[0].pixels[i], references[1].pixels[i], 6))
                continue;
            ++still;
            changed += ColourNear(moments[0].pixels[i], moments[1].pixels[i], 6) ? 0 : 1;
        }
        if (species.glows) {
            EXPECT_GT(changed, still / 20) << "of " << still << " pixels of the body";
        }
        if (species.blooms) {
            EXPECT_LT(SteppedFade(moments[0], empty, reference), 0.05);
        }
    }
    sheet.Write("passes-sheet.png");
}

void ExpectApartLookAsAlone(const char* first, const char* second)
{
    PassWorld world;
    ASSERT_TRUE(world.Open(kWidth, kHeight));
    IDirect3DDevice9* device = world.Device();
    StrongHandle<Fish> pair[2] = {world.AddFish(first), world.AddFish(second)};
    ASSERT_TRUE(pair[0] && pair[1]);
    const SceneCamera camera = world.Frame(*pair[0], 2.6f);
    const float length = pair[0]->GetBounds()->max.z - pair[0]->GetBounds()->min.z;
    for (int i = 0; i < 2; ++i) {
        Matrix4 place;
        place.SetRow(3, Vector3(0, 0, (i ? -0.7f : 0.7f) * length));
        pair[i]->SetMatrix(place);
        world.World().RemoveFish(pair[i].Get());
    }
    StopClockAt(4.0);
    const auto draw = [&](std::initializer_list<int> which) {
        for (int i : which) {
            const Matrix4 place = pair[i]->GetMatrix();
            world.World().AddFish(pair[i]);
            pair[i]->SetMatrix(place);
        }
        world.DrawFrame(camera);
        for (int i : which)
            world.World().RemoveFish(pair[i].Get());
        return BackBufferPicture(device);
    };
    const Picture empty = draw({});
    const Picture alone[2] = {draw({0}), draw({1})};
    const Picture both = draw({0, 1});
    // A layered fish peeled beside another in the layers is drawn moved there by whole pixels,
    // which may round a little differently here and there: held as a reference picture is, except
    // that a pixel on a fish's outline may come out drawn or not (an edge crossed the pixel's
    // centre on the other side). Anything else far off is the other fish's work.
    const auto onOutline = [&](size_t p) {
        const long x = static_cast<long>(p % both.width), y = static_cast<long>(p / both.width);
        bool fish = false, water = false;
        for (long ny = y - 1; ny <= y + 1; ++ny) {
            for (long nx = x - 1; nx <= x + 1; ++nx) {
                if (nx < 0 || ny < 0 || nx >= static_cast<long>(both.width)
                    || ny >= static_cast<long>(both.height))
                    continue;
                const size_t q = static_cast<size_t>(ny) * both.width + static_cast<size_t>(nx);
                const bool drawnHere = !ColourNear(alone[0].pixels[q], empty.pixels[q], 0)
                    || !ColourNear(alone[1].pixels[q], empty.pixels[q], 0);
                (drawnHere ? fish : water) = true;
            }
        }
        return fish && water;
    };
    size_t drawn[2] = {}, differing = 0, far = 0;
    for (size_t p = 0; p < both.pixels.size(); ++p) {
        const bool first = !ColourNear(alone[0].pixels[p], empty.pixels[p], 0);
        const bool second = !ColourNear(alone[1].pixels[p], empty.pixels[p], 0);
        ASSERT_FALSE(first && second) << "the fish are to lie apart";
        drawn[0] += first ? 1 : 0;
        drawn[1] += second ? 1 : 0;
        const Picture& expected = first ? alone[0] : second ? alone[1] : empty;
        differing += ColourNear(both.pixels[p], expected.pixels[p], kSlightDifference) ? 0 : 1;
        far += ColourNear(both.pixels[p], expected.pixels[p], kMostDifference) || onOutline(p) ? 0 : 1;
    }
    EXPECT_GT(drawn[0], both.pixels.size() / 200);
    EXPECT_GT(drawn[1], both.pixels.size() / 200);
    EXPECT_LE(static_cast<double>(differing), kSlightShare * static_cast<double>(drawn[0] + drawn[1]));
    EXPECT_EQ(far, 0u);
}

TEST(SpeciesPasses, TwoFishApartLookAsEachDoesAlone)
{
    // Their offscreen work is shared: the glowing fish's glow is blurred together, the layered
    // fish are peeled layer by layer together. Neither may take anything of the other's.
    const char* const pairs[][2]
        = {{"fish\\KQ6800.kmf", "fish\\KQ8900.kmf"}, {"fish\\KQ1900.kmf", "fish\\KQ4600.kmf"}};
    for (const auto& names : pairs) {
        SCOPED_TRACE(std::string(names[0]) + " and " + names[1]);
        ExpectApartLookAsAlone(names[0], names[1]);
    }
}

TEST(SpeciesPasses, AFishLooksTheSameAloneAndAfterAFishOfEveryOtherPass)
{
    PassWorld world;
    ASSERT_TRUE(world.Open(kWidth, kHeight));
    IDirect3DDevice9* device = world.Device();
    std::vector<StrongHandle<Fish>> fish;
    std::vector<SceneCamera> cameras;
    for (const Species& species : kSpecies) {
        fish.push_back(world.AddFish(species.path));
        ASSERT_TRUE(fish.back()) << species.stem;
        cameras.push_back(world.Frame(*fish.back()));
        world.World().RemoveFish(fish.back().Get());
    }
    // Every frame at one moment of the light, the held fish in one pose: only what was drawn before
    // may differ.
    StopClockAt(3.0);
    const auto draw = [&](size_t which) {
        world.World().AddFish(fish[which]);
        fish[which]->SetMatrix(Matrix4());
        world.DrawFrame(cameras[which]);
        world.World().RemoveFish(fish[which].Get());
        return BackBufferPicture(device);
    };
    for (size_t a = 0; a < fish.size(); ++a) {
        SCOPED_TRACE(kSpecies[a].stem);
        const Picture alone = draw(a);
        for (size_t b = 0; b < fish.size(); ++b) {
            if (b == a)
                continue;
            draw(b);
            const Picture after = draw(a);
            const size_t differing = Differing(alone, after, 2);
            EXPECT_EQ(differing, 0u) << "after " << kSpecies[b].stem;
            if (differing) {
                SavePicture(alone, std::string("passes-alone-") + kSpecies[a].stem + ".png");
                SavePicture(
                    after, std::string("passes-") + kSpecies[a].stem + "-after-" + kSpecies[b].stem + ".png");
            }
        }
    }
}

// Fish of every kind overlapping, in one frame: glow gathered between multi-texture fish that
// cover it, a peeled fish blended between them, glowing fish over glowing fish. Without peeled
// fish, fish lightmaps take their places.
Picture DrawOverlappingFish(const char* savedAs, bool peeled = true)
{
    const char* const layered = peeled ? "fish\\KQ1900.kmf" : "fish\\KQ5700.kmf";
    const char* const names[] = {"fish\\KQ8900.kmf", layered, "fish\\KQ6800.kmf", "fish\\KQ7900.kmf",
        peeled ? "fish\\KQ4600.kmf" : "fish\\KQ5700.kmf", "fish\\KQ7900.kmf", "fish\\KQ6800.kmf", layered,
        "fish\\KQ8900.kmf"};
    PassWorld world;
    if (!world.Open(kWidth, kHeight)) {
        ADD_FAILURE() << "no world";
        return {};
    }
    std::vector<StrongHandle<Fish>> fish;
    for (const char* name : names) {
        fish.push_back(world.AddFish(name));
        if (!fish.back()) {
            ADD_FAILURE() << name;
            return {};
        }
    }
    const SceneCamera camera = world.Frame(*fish[0], 2.6f);
    const float length = fish[0]->GetBounds()->max.z - fish[0]->GetBounds()->min.z;
    StopClockAt(4.0);
    for (size_t i = 0; i < fish.size(); ++i) {
        const float step = static_cast<float>(i) - 4.0f;
        Matrix4 place;
        place.SetRow(3, Vector3(0.15f * step * length, 0.06f * step * length, 0.2f * step * length));
        fish[i]->SetMatrix(place);
    }
    world.DrawFrame(camera);
    Picture picture = BackBufferPicture(world.Device());
    SavePicture(picture, savedAs);
    return picture;
}

TEST(SpeciesPasses, OverlappingFishLookTheSameWithTheirLayersGatheredOrBesideTheFrame)
{
    // Where programs can read their targets, the multi-texture fish lay their layers over the
    // frame one by one, bound beside it (also while glow comes between); else they are gathered
    // and blended where rectangles meet. Both ways come out the same. (Peeled fish differ between
    // the two ways where fish pass through one another: beside the frame each surface is tested
    // against the frame's depth and the fish leaves its own, gathered neither; the tests of fish
    // behind and before other things hold them.)
    Picture pictures[2];
    for (const bool fetch : {false, true}) {
        const FramebufferFetchSetting setting(fetch);
        pictures[fetch ? 1 : 0] = DrawOverlappingFish(
            fetch ? "passes-overlapping-unpeeled.png" : "passes-overlapping-unpeeled-gathered.png", false);
    }
    ASSERT_FALSE(pictures[1].pixels.empty());
    EXPECT_EQ(Differing(pictures[0], pictures[1], 1), 0u);
}

TEST(SpeciesPasses, PeeledFishOverEachOtherNeedNoTargetsOfTheirOwn)
{
    // Peeled fish that overlap cannot share one round of layers: gathered, each round binds its
    // own targets and then the frame's again. Peeled beside the frame at their turns, they switch
    // targets no more often than one fish does.
    const auto switches = [](size_t count, const char* savedAs) -> unsigned long long {
        PassWorld world;
        if (!world.Open(kWidth, kHeight)) {
            ADD_FAILURE() << "no world";
            return 0;
        }
        std::vector<StrongHandle<Fish>> fish;
        for (size_t i = 0; i < count; ++i) {
            fish.push_back(world.AddFish("fish\\KQ1900.kmf"));
            if (!fish.back()) {
                ADD_FAILURE() << "no fish";
                return 0;
            }
        }
        const SceneCamera camera = world.Frame(*fish[0], 1.0f);
        const float length = fish[0]->GetBounds()->max.z - fish[0]->GetBounds()->min.z;
        StopClockAt(4.0);
        for (size_t i = 0; i < fish.size(); ++i) {
            const float step = static_cast<float>(i);
            Matrix4 place;
            place.SetRow(3, Vector3(0.1f * step * length, 0.05f * step * length, 0.2f * step * length));
            fish[i]->SetMatrix(place);
        }
        const unsigned long long before = platform::d3d9::GetDeviceCounters(world.Device()).targetSwitches;
        world.DrawFrame(camera);
        const unsigned long long drawn = platform::d3d9::GetDeviceCounters(world.Device()).targetSwitches;
        if (savedAs)
            SavePicture(BackBufferPicture(world.Device()), savedAs);
        return drawn - before;
    };
    {
        const FramebufferFetchSetting setting(false);
        EXPECT_GT(switches(6, nullptr), switches(1, nullptr));
    }
    EXPECT_EQ(switches(6, "passes-peeled-over-each-other.png"), switches(1, nullptr));
}

TEST(SpeciesPasses, OverlappingGlowLooksTheSameDrawnAheadOrAtEachTurn)
{
    // Glowing fish that later fish cover draw their lightmaps ahead, into pages of spare images,
    // and their glow is added from there; or each round of glow is drawn into the shared images
    // just before a fish covers it. Both ways come out the same but where the sharp glow's filter
    // read, at the edge of one fish's glow, a neighbour drawn into the same images.
    GlowBatch& glow = GlowBatch::Instance();
    glow.Ahead().Allow(false);
    const Picture atTurns = DrawOverlappingFish("passes-overlapping-glow-at-turns.png");
    glow.Ahead().Allow(true);
    const Picture ahead = DrawOverlappingFish("passes-overlapping.png");
    ASSERT_FALSE(ahead.pixels.empty());
    EXPECT_LT(Differing(atTurns, ahead, 3), ahead.pixels.size() / 2000);
    EXPECT_EQ(Differing(atTurns, ahead, 24), 0u);
}

// Moves every vertex of a mesh by offset (in the mesh's own space): as another fish of the kind
// would leave the mesh they share, bent its own way, only far more.
void MoveMeshVertices(MeshNode& node, float offset)
{
    ID3DXMesh* mesh = node.Mesh() ? node.Mesh()->Mesh() : nullptr;
    ASSERT_TRUE(mesh);
    BYTE* vertices = nullptr;
    ASSERT_EQ(mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices)), D3D_OK);
    const DWORD stride = mesh->GetNumBytesPerVertex();
    for (DWORD v = 0; v < mesh->GetNumVertices(); ++v)
        reinterpret_cast<float*>(vertices + v * stride)[1] += offset;
    mesh->UnlockVertexBuffer();
}

TEST(SpeciesPasses, AGlowingFishDrawnAheadDrawsAtItsTurnWhatWasPlacedThen)
{
    // Two glowing fish of one kind, drawn ahead of the world and then at their turns, the world's
    // way; between the two, their shared mesh is moved away. A fish drawn ahead draws at its turn
    // from the vertices placed then: the frame is the same as when nothing moved the mesh. Not
    // drawn ahead, the fish are placed at their turns, from the moved mesh.
    const auto draw = [](bool ahead, bool move, const char* savedAs) {
        PassWorld world;
        if (!world.Open(kWidth, kHeight)) {
            ADD_FAILURE() << "no world";
            return Picture();
        }
        const StrongHandle<Fish> fish[2]
            = {world.AddFish("fish\\KQ6800.kmf"), world.AddFish("fish\\KQ6800.kmf")};
        if (!fish[0] || !fish[1]) {
            ADD_FAILURE() << "no fish";
            return Picture();
        }
        SceneCamera camera = world.Frame(*fish[0], 1.6f);
        const float length = fish[0]->GetBounds()->max.z - fish[0]->GetBounds()->min.z;
        StopClockAt(4.0);
        for (int i = 0; i < 2; ++i) {
            Matrix4 place;
            place.SetRow(3,
                Vector3(0.2f * length * static_cast<float>(i), 0.1f * length * static_cast<float>(i),
                    -0.3f * length * static_cast<float>(i)));
            fish[i]->SetMatrix(place);
        }
        IDirect3DDevice9* device = world.Device();
        world.BeginFrame(camera);
        GlowBatch& glow = GlowBatch::Instance();
        glow.SetDeferred(true);
        for (const StrongHandle<Fish>& f : fish)
            f->PoseAndTellExtent(device);
        if (ahead) {
            EXPECT_TRUE(glow.Ahead().Ready(device));
            glow.Ahead().Begin();
            for (const StrongHandle<Fish>& f : fish)
                f->RenderPosed(device, camera);
            glow.Ahead().Draw(device);
            EXPECT_TRUE(glow.Ahead().Pages().First(0));
        }
        if (move)
            MoveMeshVertices(*fish[0]->MainMesh(), 0.5f * length);
        for (const StrongHandle<Fish>& f : fish)
            f->RenderPosed(device, camera);
        glow.Flush(device);
        glow.SetDeferred(false);
        world.EndFrame();
        Picture picture = BackBufferPicture(device);
        SavePicture(picture, savedAs);
        return picture;
    };
    const Picture still = draw(true, false, "passes-ahead-still.png");
    const Picture moved = draw(true, true, "passes-ahead-mesh-moved.png");
    const Picture movedAtTurns = draw(false, true, "passes-at-turns-mesh-moved.png");
    ASSERT_FALSE(still.pixels.empty());
    EXPECT_EQ(Differing(still, moved, 0), 0u);
    EXPECT_GT(Differing(still, movedAtTurns, 24), still.pixels.size() / 50);
}

// A red quad over the pixels left to right, top to bottom at depth z, drawn after the world as a
// bubble would be: depth-tested, not written.
void DrawRedQuadAfter(IDirect3DDevice9* device, float left, float top, float right, float bottom, float z)
{
    const float x1 = left - 0.5f, x2 = right - 0.5f, y1 = top - 0.5f, y2 = bottom - 0.5f;
    const ScreenVertex quad[4] = {{x1, y1, z, 1.0f, 0xFFFF0000, 0, 0}, {x2, y1, z, 1.0f, 0xFFFF0000, 1, 0},
        {x1, y2, z, 1.0f, 0xFFFF0000, 0, 1}, {x2, y2, z, 1.0f, 0xFFFF0000, 1, 1}};
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetTexture(0, nullptr);
    device->SetFVF(kScreenFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

// The name a picture of the fish at `path` ("fish\\KQ....kmf") is saved under, after prefix.
std::string FishPictureName(const char* prefix, const char* path, bool fetch)
{
    return std::string(prefix).append(path + 5, 6).append(fetch ? ".png" : "-layer-by-layer.png");
}

TEST(SpeciesPasses, AFishInLayersBehindWhatWasDrawnBeforeItStaysHidden)
{
    // A block in front of the fish, drawn before it as scenery is: where it covers the fish, the
    // frame is the block's, as if no fish were there, glow and all; around it the fish shows.
    // Multi-texture fish: with the layers filled in one draw (programs reading their targets), the
    // fish's farthest surfaces are tested against the frame's depth too; drawn one by one, the
    // stencil keeps them where the nearest did not come. Before either, their own depth test let
    // them through. Peeled fish: their blend is tested at the fish's nearest depth; before, it was
    // not tested at all, and the frame's depth under the fish was cleared for it, so that what
    // drew after it there came through the block as well.
    const struct {
        bool fetch;
        const char* path;
    } kCases[] = {{true, "fish\\KQ7900.kmf"}, {true, "fish\\KQ8900.kmf"}, {false, "fish\\KQ7900.kmf"},
        {false, "fish\\KQ8900.kmf"}, {true, "fish\\KQ1900.kmf"}, {false, "fish\\KQ1900.kmf"},
        {true, "fish\\KQ4600.kmf"}};
    for (const auto& [fetch, path] : kCases) {
        SCOPED_TRACE(fetch ? "in one draw" : "layer by layer");
        SCOPED_TRACE(path);
        const FramebufferFetchSetting setting(fetch);
        PassWorld world;
        ASSERT_TRUE(world.Open(kWidth, kHeight));
        const StrongHandle<Fish> fish = world.AddFish(path);
        ASSERT_TRUE(fish);
        SceneCamera camera = world.Frame(*fish);
        StopClockAt(3.0);
        const D3DRECT block = {kWidth / 3, kHeight / 4, 2 * kWidth / 3, 3 * kHeight / 4};
        const auto draw = [&](const char* savedAs) {
            world.BeginFrame(camera);
            IDirect3DDevice9* device = world.Device();
            device->Clear(1, &block, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF808080, 0.0f, 0);
            EXPECT_EQ(world.World().Render(device, camera), 0);
            // What draws after the fish (a bubble, say) lies behind the block too: the block keeps
            // it out, the fish's rectangle over it or not.
            DrawRedQuadAfter(device, static_cast<float>(block.x1), static_cast<float>(block.y1),
                static_cast<float>(block.x2), static_cast<float>(block.y2), 0.5f);
            world.EndFrame();
            Picture picture = BackBufferPicture(world.Device());
            SavePicture(picture, savedAs);
            return picture;
        };
        const Picture hidden = draw(FishPictureName("passes-behind-block-", path, fetch).c_str());
        world.World().RemoveFish(fish.Get());
        const Picture block_only = draw("passes-block-alone.png");
        ASSERT_FALSE(hidden.pixels.empty());
        size_t inside = 0, outside = 0;
        for (UINT y = 0; y < kHeight; ++y) {
            for (UINT x = 0; x < kWidth; ++x) {
                const size_t i = static_cast<size_t>(y) * kWidth + x;
                const bool covered = static_cast<LONG>(x) >= block.x1 && static_cast<LONG>(x) < block.x2
                    && static_cast<LONG>(y) >= block.y1 && static_cast<LONG>(y) < block.y2;
                if (!ColourNear(hidden.pixels[i], block_only.pixels[i], 1))
                    ++(covered ? inside : outside);
            }
        }
        EXPECT_EQ(inside, 0u);
        EXPECT_GT(outside, hidden.pixels.size() / 200); // the fins or the tail beside the block
    }
}

TEST(SpeciesPasses, WhatDrawsAfterAFishInLayersBehindItStaysHidden)
{
    // A quad behind the fish drawn after the world (a bubble rising behind it, say): where the
    // fish is, it stays hidden, as behind any model that leaves its depth. Multi-texture fish leave
    // the depth of their farthest surface either way of filling their layers, and so do peeled
    // fish peeled beside the frame; peeled fish gathered in rounds leave their nearest surface's
    // once their round is blended. Before, peeled fish left the frame's depth as it was, and the
    // quad came through them whole.
    const struct {
        bool fetch;
        const char* path;
    } kCases[] = {{true, "fish\\KQ7900.kmf"}, {false, "fish\\KQ7900.kmf"}, {true, "fish\\KQ1900.kmf"},
        {false, "fish\\KQ1900.kmf"}, {true, "fish\\KQ4600.kmf"}, {false, "fish\\KQ4600.kmf"}};
    for (const auto& [fetch, path] : kCases) {
        SCOPED_TRACE(fetch ? "in one draw" : "layer by layer");
        SCOPED_TRACE(path);
        const FramebufferFetchSetting setting(fetch);
        PassWorld world;
        ASSERT_TRUE(world.Open(kWidth, kHeight));
        const StrongHandle<Fish> fish = world.AddFish(path);
        ASSERT_TRUE(fish);
        SceneCamera camera = world.Frame(*fish);
        StopClockAt(3.0);
        const auto draw = [&](bool quad, const char* savedAs) {
            world.BeginFrame(camera);
            IDirect3DDevice9* device = world.Device();
            EXPECT_EQ(world.World().Render(device, camera), 0);
            if (quad)
                DrawRedQuadAfter(
                    device, 0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight), 0.99999f);
            world.EndFrame();
            Picture picture = BackBufferPicture(world.Device());
            if (savedAs)
                SavePicture(picture, savedAs);
            return picture;
        };
        const Picture alone = draw(false, nullptr);
        const Picture before = draw(true, FishPictureName("passes-before-quad-", path, fetch).c_str());
        world.World().RemoveFish(fish.Get());
        const Picture empty = draw(false, nullptr);
        ASSERT_FALSE(alone.pixels.empty());
        // Where the fish shows, it shows as without the quad; elsewhere the quad does.
        size_t fishPixels = 0, through = 0, quadPixels = 0;
        for (size_t i = 0; i < alone.pixels.size(); ++i) {
            if (!ColourNear(alone.pixels[i], empty.pixels[i], 8)) {
                ++fishPixels;
                through += ColourNear(alone.pixels[i], before.pixels[i], 1) ? 0 : 1;
            } else {
                quadPixels += before.pixels[i] == 0xFFFF0000u ? 1 : 0;
            }
        }
        EXPECT_GT(fishPixels, alone.pixels.size() / 20);
        EXPECT_GT(quadPixels, alone.pixels.size() / 4);
        EXPECT_EQ(through, 0u);
    }
}

} // namespace species_passes_render_test
} // namespace
} // namespace tmtest
