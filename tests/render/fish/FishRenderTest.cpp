// Every shipped species and the food pellet, made by the world from the install folder's packages
// and drawn at rest from the side through the fish's own draw, at each effect level: 2, 1 (ps_1_4),
// 0 (no pixel shaders, the "_0" effects) and the fixed-function skinning road (no shaders at all).
// Each leaves a fish-shaped mark in its texture's colours. The pictures and one contact sheet of
// all of them go to $TM_RENDER_OUT.

#include "aquarium/Fish.h"
#include "engine/render/EffectManager.h"
#include "tests/render/support/PassWorld.h"

#include <d3dx9.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tmtest {
namespace {

constexpr UINT kWidth = 320;
constexpr UINT kHeight = 180;
constexpr D3DCOLOR kWater = kPassWater;

const struct {
    const char* path;
    const char* stem;
} kModels[] = {{"fish\\KQ1100.kmf", "KQ1100"}, {"fish\\KQ1203.kmf", "KQ1203"}, {"fish\\KQ1900.kmf", "KQ1900"},
    {"fish\\KQ2300.kmf", "KQ2300"}, {"fish\\KQ3500.kmf", "KQ3500"}, {"fish\\KQ4600.kmf", "KQ4600"},
    {"fish\\KQ5700.kmf", "KQ5700"}, {"fish\\KQ6800.kmf", "KQ6800"}, {"fish\\KQ7900.kmf", "KQ7900"},
    {"fish\\KQ8900.kmf", "KQ8900"}, {"fish\\KQ9900.kmf", "KQ9900"}, {"media\\food.kmf", "food"}};

// The mean colour (red, green, blue shares of their sum) of the opaque pixels of a catalogue
// picture: a 32-bit TGA of the fish drawn by the generator from its texture.
bool PictureChroma(const std::string& path, double chroma[3])
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 18 || bytes[2] != 2 || bytes[16] != 32)
        return false;
    double sum[3] = {0, 0, 0};
    for (size_t i = 18; i + 3 < bytes.size(); i += 4) {
        const auto at = [&](size_t k) { return static_cast<double>(static_cast<uint8_t>(bytes[i + k])); };
        if (at(3) < 200)
            continue;
        sum[0] += at(2);
        sum[1] += at(1);
        sum[2] += at(0);
    }
    const double total = sum[0] + sum[1] + sum[2];
    if (total <= 0)
        return false;
    for (int k = 0; k < 3; ++k)
        chroma[k] = sum[k] / total;
    return true;
}

DWORD FloatBits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct Level {
    const char* name;
    const char* profile; // TM_SHADER_PROFILE, null for the device's own
};

const Level kLevels[] = {{"level2", nullptr}, {"level1", "ps_1_4"}, {"level0", "ps_none"}, {"fixed", "none"}};

// The fraction of pixels that differ from the water, and the mean colour of those.
struct Mark {
    double share = 0;
    double red = 0, green = 0, blue = 0;
    UINT left = kWidth, right = 0, top = kHeight, bottom = 0;
};

Mark MarkOf(const Picture& picture)
{
    Mark mark;
    size_t drawn = 0;
    for (UINT y = 0; y < picture.height; ++y) {
        for (UINT x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.At(x, y);
            if (!ColourNear(p, kWater, 6))
                ++drawn;
            else
                continue;
            mark.red += (p >> 16) & 0xFF;
            mark.green += (p >> 8) & 0xFF;
            mark.blue += p & 0xFF;
            mark.left = std::min(mark.left, x);
            mark.right = std::max(mark.right, x);
            mark.top = std::min(mark.top, y);
            mark.bottom = std::max(mark.bottom, y);
        }
    }
    if (drawn) {
        mark.red /= drawn;
        mark.green /= drawn;
        mark.blue /= drawn;
    }
    mark.share = static_cast<double>(drawn) / (static_cast<double>(picture.width) * picture.height);
    return mark;
}

// What the scene adds to the world's light for its fish: a specular light, the fish material,
// blending, and fog in the water's colour.
void LightLikeTheScene(IDirect3DDevice9* device)
{
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE {1.0f, 1.0f, 1.0f, 1.0f};
    light.Specular = D3DCOLORVALUE {1.0f, 1.0f, 1.0f, 1.0f};
    light.Ambient = D3DCOLORVALUE {0.1f, 0.1f, 0.1f, 0.1f};
    light.Direction = D3DVECTOR {0.0f, -1.0f, 0.0f};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    D3DMATERIAL9 material = {};
    material.Diffuse = D3DCOLORVALUE {1.0f, 1.0f, 1.0f, 1.0f};
    material.Ambient = D3DCOLORVALUE {1.0f, 1.0f, 1.0f, 1.0f};
    device->SetMaterial(&material);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, kWater);
    if (EffectManager::Instance().EffectLevel == 0) {
        device->SetRenderState(D3DRS_FOGSTART, FloatBits(0.0f));
        device->SetRenderState(D3DRS_FOGEND, FloatBits(1800.0f));
        device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    }
}

// The model at rest, nose to the left, filling most of the picture.
Picture Draw(PassWorld& world, const char* model)
{
    StrongHandle<Fish> fish = world.AddFish(model);
    EXPECT_TRUE(fish) << model;
    if (!fish)
        return Picture();
    const BoundingBox bounds = *fish->GetBounds();
    const Vector3 centre = bounds.Centre();
    const Vector3 size = bounds.max - bounds.min;
    // The fish's length (or its height, for a tall one) across 85 % of the picture.
    const float aspect = float(kWidth) / kHeight;
    const float reach = std::max(size.z, size.y * aspect);
    const float distance = reach / (0.85f * 2.0f * std::tan(3.14159265f / 8) * aspect) + size.x * 0.5f;
    SceneCamera camera;
    camera.SetAspect(aspect);
    camera.SetNearPlane(0.5f);
    camera.LookAt(Vector3(centre.x - distance, centre.y, centre.z), centre, Vector3(0, 1, 0));
    world.UseCamera(camera);
    IDirect3DDevice9* device = world.Device();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kWater, 1.0f, 0);
    device->BeginScene();
    EXPECT_EQ(world.World().Render(device, camera), 0);
    device->EndScene();
    world.World().RemoveFish(fish.Get());
    return BackBufferPicture(device);
}

TEST(FishRenderTest, EverySpeciesDrawsAtEveryLevel)
{
    const size_t columns = std::size(kLevels);
    const size_t rows = std::size(kModels);
    ContactSheet sheet(kWidth, kHeight, columns, rows);
    PassWorld world;
    for (size_t c = 0; c < columns; ++c) {
        const Level& level = kLevels[c];
        // A device and a world at the level, lit and fogged as the scene lights its fish.
        ASSERT_TRUE(world.Open(kWidth, kHeight, level.profile));
        LightLikeTheScene(world.Device());
        for (size_t r = 0; r < rows; ++r) {
            SCOPED_TRACE(std::string(level.name) + " " + kModels[r].stem);
            const Picture picture = Draw(world, kModels[r].path);
            if (picture.pixels.empty())
                continue;
            const Mark mark = MarkOf(picture);
            // A fish-shaped mark: framed as its length (or height) was, neither collapsed nor torn
            // across the picture by stray vertices, and not a solid block.
            EXPECT_GT(mark.share, 0.04);
            EXPECT_LT(mark.share, 0.7);
            const double across = std::max(
                double(mark.right - mark.left + 1) / kWidth, double(mark.bottom - mark.top + 1) / kHeight);
            EXPECT_GT(across, 0.55);
            EXPECT_LT(across, 0.98);
            EXPECT_NEAR((mark.left + mark.right) / 2.0, kWidth / 2.0, kWidth * 0.15);
            // In the colours of the generator's own picture of it, give or take the water's blue.
            double expected[3];
            if (PictureChroma(std::string("fish/") + kModels[r].stem + ".tga", expected)) {
                const double total = mark.red + mark.green + mark.blue;
                const double drawn[3] = {mark.red / total, mark.green / total, mark.blue / total};
                const double tolerance = level.profile && std::string(level.profile) == "none" ? 0.17 : 0.12;
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(drawn[k], expected[k], tolerance) << "channel " << k;
            }
            sheet.Place(c, r, picture);
            SavePicture(picture, std::string("fish-") + level.name + "-" + kModels[r].stem + ".png");
        }
        world.Close();
    }
    sheet.Write("fish-sheet.png");
}

} // namespace
} // namespace tmtest
