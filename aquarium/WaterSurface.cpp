/*
 * Builds the animated water surface from a block of TileMesh tiles, indexed row by row in threes
 * around a centre tile. FollowCamera works out tile steps towards the camera. MoveTo then either
 * swaps tile handles and regenerates the ones marked dirty, or rebuilds every tile after a jump of
 * more than two. A tile's heights come from 3D Perlin noise of x, z and time. Render regenerates
 * every tile each frame and draws them all through the declaration with clockwise culling. Device
 * creation loads the declaration and two textures, and a reset rebuilds the tiles.
 */
#include "aquarium/WaterSurface.h"

#include "aquarium/SceneryTextures.h"
#include "engine/io/SceneClock.h"
#include "engine/math/Noise.h"
#include "engine/render/EffectManager.h"

#include <cmath>
#include <cstdlib>

namespace {

// Texture coordinates repeat every this many tiles, continuous across them.
constexpr float kTilesPerTexture = 7.0f;

// Culls clockwise triangles (shows the undersides of the tiles) for as long as it lives, and
// leaves the cull mode as it found it.
class CullClockwise {
public:
    explicit CullClockwise(IDirect3DDevice9* device) : m_device(device), m_saved(D3DCULL_CW)
    {
        m_device->GetRenderState(D3DRS_CULLMODE, &m_saved);
        // The state is set, and later restored, only when it differs from clockwise.
        if (m_saved != D3DCULL_CW)
            m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    }
    ~CullClockwise()
    {
        if (m_saved != D3DCULL_CW)
            m_device->SetRenderState(D3DRS_CULLMODE, m_saved);
    }
    CullClockwise(const CullClockwise&) = delete;
    CullClockwise& operator=(const CullClockwise&) = delete;

private:
    IDirect3DDevice9* m_device;
    DWORD m_saved;
};

} // namespace

WaterSurface::WaterSurface(
    unsigned quadsAcross, unsigned quadsDeep, float tileWidth, float tileDepth, float baseHeight)
    : m_columns(quadsAcross + 1), m_rows(quadsDeep + 1), m_tileWidth(tileWidth), m_tileDepth(tileDepth),
      m_baseHeight(baseHeight), m_centreX(0), m_centreZ(0), m_waterEffect("Watersurface.fx"),
      m_globalEffect("GlobalParameter.fx"), m_dirty(), m_fakeLightDir(0, 1, 0)
{
    for (int i = 0; i < TileBlock::kTiles; ++i) {
        // The tiles exist from here on, but their meshes appear only at a device reset.
        m_tiles[i] = StrongHandle<TileMesh>(new TileMesh(quadsAcross, quadsDeep, tileWidth, tileDepth,
            TileBlock::TileCentre(i, m_centreX, m_centreZ, tileWidth, tileDepth, baseHeight)));
    }
}

HRESULT WaterSurface::OnCreateDevice(IDirect3DDevice9* device)
{
    m_declaration.Create(device);
    const char* names[] = {"WaterSurface.tga", "WaterDudv.tga"};
    TextureHandle textures[2];
    // The textures come back in the order of names: surface, then dudv.
    SceneryTextures::Load("media\\WaterSurface.kmf", names, 2, textures, device);
    m_waterTexture = textures[0];
    m_dudvTexture = textures[1];
    return S_OK;
}

HRESULT WaterSurface::OnResetDevice(IDirect3DDevice9*, const D3DSURFACE_DESC*)
{
    RebuildTiles();
    return S_OK;
}

HRESULT WaterSurface::OnDestroyDevice()
{
    m_declaration.Release();
    m_waterTexture.Release();
    m_dudvTexture.Release();
    return S_OK;
}

void WaterSurface::Generate(int index)
{
    TileMesh* tile = m_tiles[index].Get();
    tile->Reposition(
        TileBlock::TileCentre(index, m_centreX, m_centreZ, m_tileWidth, m_tileDepth, m_baseHeight));
    TileVertex* vertices = tile->LockVertices();
    if (!vertices)
        return;
    const double t = SceneClock::Instance().GetTime();
    // For example, centre column 4 and index 5 give column 4 - 1 + 2 = 5.
    const float column = static_cast<float>(m_centreX - 1 + index % 3);
    const float row = static_cast<float>(m_centreZ - 1 + index / 3);
    const unsigned count = m_columns * m_rows;
    for (unsigned i = 0; i < count; ++i) {
        TileVertex& v = vertices[i];
        const double wave = PerlinNoise3(v.position[0] * 0.002327, t * 0.2, v.position[2] * 0.002324);
        // The height is the base plus 45 times the noise, plus 30.
        v.position[1] = static_cast<float>(v.position[1] + 45 * wave + 30);
        // Starting from -0.5..0.5, column 5 maps u to 4.5/7..5.5/7, and column 6 starts at 5.5/7,
        // so the texture runs on unbroken across tiles.
        v.uv[0] = (v.uv[0] + column) / kTilesPerTexture;
        v.uv[1] = (v.uv[1] + row) / kTilesPerTexture;
    }
    tile->UnlockVertices();
}

void WaterSurface::RebuildTiles()
{
    for (int i = 0; i < TileBlock::kTiles; ++i)
        Generate(i);
}

void WaterSurface::SwapTiles(int i, int j)
{
    // Only the handles move; the meshes keep their contents until they are regenerated.
    const StrongHandle<TileMesh> tile = m_tiles[i];
    m_tiles[i] = m_tiles[j];
    m_tiles[j] = tile;
}

void WaterSurface::FollowCamera(const Matrix4& cameraToWorld)
{
    const Vector3 position = cameraToWorld.Row(3);
    // A non-finite position skips the move, but the light direction below is still updated.
    if (std::isfinite(position.x) && std::isfinite(position.z)) {
        int dx = 0, dz = 0;
        TileBlock::StepsToward(
            position.x, position.z, m_centreX, m_centreZ, m_tileWidth, m_tileDepth, &dx, &dz);
        if (dx != 0 || dz != 0)
            MoveTo(m_centreX + dx, m_centreZ + dz);
    }
    const Vector3 forward = cameraToWorld.Row(2);
    // Forward (1, 0, 0) gives a light direction of about (0.707, 0.707, 0).
    m_fakeLightDir = Vector3(forward.x, 1, forward.z);
    m_fakeLightDir.Normalize();
}

void WaterSurface::MoveTo(int x, int z)
{
    const int ddx = x - m_centreX, ddz = z - m_centreZ;
    m_centreX = x;
    m_centreZ = z;
    // A jump of more than two tiles in either direction leaves nothing to reuse.
    if (std::abs(ddx) > 2 || std::abs(ddz) > 2) {
        RebuildTiles();
        return;
    }
    // Shift swaps handles through the callback and marks in m_dirty the tiles that need new
    // contents.
    TileBlock::Shift(ddx, ddz, m_dirty, [this](int i, int j) { SwapTiles(i, j); });
    for (int i = 0; i < TileBlock::kTiles; ++i) {
        if (m_dirty[i])
            Generate(i);
    }
}

HRESULT WaterSurface::Render(IDirect3DDevice9* device)
{
    // The waves move every frame.
    RebuildTiles();
    ID3DXEffect* water = m_waterEffect.Effect();
    // The tiles are already regenerated even when this returns E_FAIL.
    if (!water || !m_declaration.Exists())
        return E_FAIL;
    if (ID3DXEffect* global = m_globalEffect.Effect()) {
        global->SetMatrix("g_WorldMatrix", &Matrix4::Identity());
    }
    water->SetTexture("diffuseTexture", m_waterTexture.GetTexture());
    water->SetTexture("dudvTexture", m_dudvTexture.GetTexture());
    if (EffectManager::Instance().EffectLevel == 0)
        device->SetTexture(0, nullptr);
    // Only the last component carries the scene time.
    const float waveParams[4] = {0, 0, 0, static_cast<float>(SceneClock::Instance().GetTime())};
    water->SetValue("l_vWaveParams", waveParams, sizeof waveParams);

    water->SetTechnique("RenderDiffuse");
    // The cull mode stays clockwise until Render returns, after Draw.
    CullClockwise cull(device);
    water->SetValue("g_fakeLightDir", &m_fakeLightDir, 3 * sizeof(float));
    return m_declaration.Draw(device, water, m_tiles, TileBlock::kTiles);
}
