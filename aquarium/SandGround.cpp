/*
 * Keeps nine tile meshes and their height grids in matching slots, numbered row by row around a
 * centre tile on a grid of tile-sized steps. FollowCamera turns camera movement into MoveTo.
 * MoveTo swaps tiles so that those still in the block keep their heights, regenerates only the
 * slots m_dirty marks, and restitches every border so normals agree across seams. Render sorts the
 * tiles by distance from the last followed eye and draws them with the sand effect and the current
 * caustic frame. Height reads the stored grids, not the meshes. OnResetDevice rebuilds every tile.
 */
#include "aquarium/SandGround.h"

#include "engine/io/PathStrings.h"
#include "engine/io/SceneClock.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Noise.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

// m_columns and m_rows count vertices, one more than the quads on each side; the block starts
// centred on grid tile (0, 0).
SandGround::SandGround(
    unsigned quadsAcross, unsigned quadsDeep, float tileWidth, float tileDepth, float baseHeight)
    : m_columns(quadsAcross + 1), m_rows(quadsDeep + 1), m_tileWidth(tileWidth), m_tileDepth(tileDepth),
      m_baseHeight(baseHeight), m_centreX(0), m_centreZ(0), m_eye(0, 0, 0), m_sandPath("media\\sand.kmf"),
      m_rockPathBase("media\\rock0.kmf"), m_causticFrame(0), m_causticRate(15), m_sandEffect("SandGround.fx"),
      m_globalEffect("GlobalParameter.fx"), m_dirty()
{
    for (int i = 0; i < TileBlock::kTiles; ++i) {
        m_tiles[i] = StrongHandle<TileMesh>(new TileMesh(quadsAcross, quadsDeep, tileWidth, tileDepth,
            TileBlock::TileCentre(i, m_centreX, m_centreZ, tileWidth, tileDepth, baseHeight)));
        // Until the first generation the ground is flat at its base height.
        m_heights[i].assign(static_cast<size_t>(m_columns) * m_rows, baseHeight);
    }
}

HRESULT SandGround::OnCreateDevice(IDirect3DDevice9* device)
{
    m_declaration.Create(device);
    LoadSandTexture(m_sandPath.c_str(), device);
    // The earlier stages only warm the texture cache; stage 3 stays.
    SetRockStage(9, device);
    SetRockStage(6, device);
    SetRockStage(3, device);
    return S_OK;
}

HRESULT SandGround::OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC*)
{
    RebuildTiles();
    SceneryTextures::LoadCausticFrames(m_caustics, device);
    return S_OK;
}

HRESULT SandGround::OnLostDevice()
{
    for (TextureHandle& frame : m_caustics)
        frame.Release();
    return S_OK;
}

HRESULT SandGround::OnDestroyDevice()
{
    m_declaration.Release();
    m_sandTexture.Release();
    m_rockTexture.Release();
    return S_OK;
}

HRESULT SandGround::LoadSandTexture(const char* path, IDirect3DDevice9* device)
{
    m_sandPath = path ? path : "";
    const std::string entry = GetStem(m_sandPath.c_str()) + ".dds";
    const char* names[] = {entry.c_str()};
    if (!SceneryTextures::Load(m_sandPath.c_str(), names, 1, &m_sandTexture, device) || !m_sandTexture)
        return E_FAIL;
    return S_OK;
}

HRESULT SandGround::SetRockStage(int stage, IDirect3DDevice9* device)
{
    // Three stages share a pack: stage 5 gives 4 / 3 + 1 = 2 and stage 9 gives 3. Stage 0 also
    // gives 1, because integer division truncates toward zero.
    const int n = (stage - 1) / 3 + 1;
    // With the base "media\rock0.kmf" and n = 2, this is "media\rock02.kmf".
    const std::string pack = RemoveExtension(m_rockPathBase.c_str()) + std::to_string(n) + ".kmf";
    const std::string entry = GetStem(pack.c_str()) + ".dds";
    const char* names[] = {entry.c_str()};
    // The load's result is not checked, so a failed stage still reports S_OK.
    SceneryTextures::Load(pack.c_str(), names, 1, &m_rockTexture, device);
    return S_OK;
}

void SandGround::Generate(int index)
{
    TileMesh* tile = m_tiles[index].Get();
    // The placement comes from the current centre, so MoveTo must store the new centre before
    // regenerating.
    tile->Reposition(
        TileBlock::TileCentre(index, m_centreX, m_centreZ, m_tileWidth, m_tileDepth, m_baseHeight));
    TileVertex* vertices = tile->LockVertices();
    // When the vertices cannot be locked, the tile keeps its old vertices and normals.
    if (!vertices)
        return;
    ApplyTerrainHeights(vertices, static_cast<int>(m_columns * m_rows), m_heights[index].data());
    tile->UnlockVertices();
    tile->RecomputeNormals();
}

void SandGround::Stitch()
{
    // Both copies of a shared border vertex get the same normalised sum of the two tiles' normal
    // sums, so the lighting shows no seam.
    auto join = [](TileMesh* a, unsigned va, TileMesh* b, unsigned vb) {
        Vector3 n = a->NormalSums()[va] + b->NormalSums()[vb];
        n.Normalize();
        a->SetVertexNormal(va, n);
        b->SetVertexNormal(vb, n);
    };
    const unsigned columns = m_columns, rows = m_rows;
    // Tiles are numbered row by row, three to a row. When j % 3 != 2 there is a tile to the right
    // at j + 1, and when j < 6 there is one beyond at j + 3. Tile 8 has neither, so the loop stops
    // before it.
    for (int j = 0; j < 8; ++j) {
        TileMesh* tile = m_tiles[j].Get();
        if (j % 3 != 2) {
            TileMesh* right = m_tiles[j + 1].Get();
            for (unsigned r = 0; r < rows; ++r)
                join(tile, r * columns + columns - 1, right, r * columns);
        }
        if (j < 6) {
            TileMesh* farTile = m_tiles[j + 3].Get();
            for (unsigned c = 0; c < columns; ++c)
                join(tile, (rows - 1) * columns + c, farTile, c);
        }
    }
    // The four inner corners, where four tiles meet.
    for (int a : {0, 1, 3, 4}) {
        TileMesh* corner[4]
            = {m_tiles[a].Get(), m_tiles[a + 1].Get(), m_tiles[a + 3].Get(), m_tiles[a + 4].Get()};
        // Tile a meets the corner at its last vertex, a + 1 at the first vertex of its last row, a
        // + 3 at the last vertex of its first row, and a + 4 at vertex 0. With a 3 x 3 vertex grid
        // these are 8, 6, 2 and 0. The edge joins above combined only two tiles here.
        const unsigned vertex[4] = {columns * rows - 1, columns * (rows - 1), columns - 1, 0};
        Vector3 n(0, 0, 0);
        for (int k = 0; k < 4; ++k)
            n += corner[k]->NormalSums()[vertex[k]];
        n.Normalize();
        for (int k = 0; k < 4; ++k)
            corner[k]->SetVertexNormal(vertex[k], n);
    }
}

void SandGround::RebuildTiles()
{
    for (int i = 0; i < TileBlock::kTiles; ++i)
        Generate(i);
    Stitch();
}

void SandGround::SwapTiles(int i, int j)
{
    // Heights move with their mesh, so Height keeps reading the grid of the mesh that now fills
    // the slot.
    const StrongHandle<TileMesh> tile = m_tiles[i];
    m_tiles[i] = m_tiles[j];
    m_tiles[j] = tile;
    std::swap(m_heights[i], m_heights[j]);
}

void SandGround::FollowCamera(const Vector3& position)
{
    // NaN or infinite coordinates give no meaningful tile step, so they leave both the block and
    // the eye unchanged.
    if (!std::isfinite(position.x) || !std::isfinite(position.z))
        return;
    m_eye = position;
    int dx = 0, dz = 0;
    TileBlock::StepsToward(position.x, position.z, m_centreX, m_centreZ, m_tileWidth, m_tileDepth, &dx, &dz);
    if (dx != 0 || dz != 0)
        MoveTo(m_centreX + dx, m_centreZ + dz);
}

void SandGround::MoveTo(int x, int z)
{
    const int ddx = x - m_centreX, ddz = z - m_centreZ;
    // The centre is stored first because Generate places each tile from it.
    m_centreX = x;
    m_centreZ = z;
    // A jump of more than two tiles leaves no tile to keep.
    if (std::abs(ddx) > 2 || std::abs(ddz) > 2) {
        RebuildTiles();
        return;
    }
    // Shift reorders the slots through SwapTiles; m_dirty then decides which slots are regenerated
    // below.
    TileBlock::Shift(ddx, ddz, m_dirty, [this](int i, int j) { SwapTiles(i, j); });
    for (int i = 0; i < TileBlock::kTiles; ++i) {
        if (m_dirty[i])
            Generate(i);
    }
    // Stitching waits until every tile is final, since each border needs both neighbours' normal
    // sums. All borders are redone because kept tiles may have new neighbours.
    Stitch();
}

void SandGround::NearestFirst(StrongHandle<TileMesh>* order) const
{
    // How far the eye lies outside each tile, across the ground.
    float away[TileBlock::kTiles];
    int index[TileBlock::kTiles];
    for (int i = 0; i < TileBlock::kTiles; ++i) {
        const Vector3 centre = TileBlock::TileCentre(i, m_centreX, m_centreZ, m_tileWidth, m_tileDepth, 0.0f);
        // This is the distance from the eye to the tile's rectangle in x and z, zero inside it.
        // With square tiles of width w and the eye in the middle of the centre tile, a side
        // neighbour scores 0.25 w^2 and a diagonal one 0.5 w^2.
        const float dx = std::max(std::fabs(m_eye.x - centre.x) - 0.5f * m_tileWidth, 0.0f);
        const float dz = std::max(std::fabs(m_eye.z - centre.z) - 0.5f * m_tileDepth, 0.0f);
        away[i] = dx * dx + dz * dz;
        index[i] = i;
    }
    // The stable sort keeps equal distances in slot order, so the same eye always gives the same
    // draw order.
    std::stable_sort(index, index + TileBlock::kTiles, [&away](int a, int b) { return away[a] < away[b]; });
    for (int i = 0; i < TileBlock::kTiles; ++i)
        order[i] = m_tiles[index[i]];
}

HRESULT SandGround::Render(IDirect3DDevice9* device)
{
    const float step = static_cast<float>(SceneClock::Instance().GetSmoothedDt());
    // The frame advances before the effect is checked, so the caustics keep time even while
    // nothing is drawn. At 15 frames a second, a 0.02 s step moves it by 0.3.
    m_causticFrame = SceneryTextures::AdvanceWrapped(
        m_causticFrame, step * m_causticRate, static_cast<float>(SceneryTextures::kCausticFrames));
    ID3DXEffect* sand = m_sandEffect.Effect();
    if (!sand || !m_declaration.Exists())
        return E_FAIL;
    // Truncates the fractional frame (3.7 becomes 3) and clamps it, so a value at the wrap edge
    // still indexes a loaded frame.
    const int frame = std::clamp(static_cast<int>(m_causticFrame), 0, SceneryTextures::kCausticFrames - 1);
    IDirect3DTexture9* caustics = m_caustics[frame].GetTexture();
    sand->SetTexture("causticsTexture", caustics);
    // The global effect is optional; without it, only the sand effect sees the caustics.
    if (ID3DXEffect* global = m_globalEffect.Effect()) {
        global->SetTexture("g_WaterTexture", caustics);
        global->SetMatrix("g_WorldMatrix", &Matrix4::Identity());
    }
    sand->SetTexture("diffuseTexture", m_sandTexture.GetTexture());
    device->SetTexture(0, m_sandTexture.GetTexture());
    sand->SetTexture("g_RockTexture", m_rockTexture.GetTexture());

    sand->SetTechnique("RenderDiffuse");
    StrongHandle<TileMesh> nearestFirst[TileBlock::kTiles];
    NearestFirst(nearestFirst);
    return m_declaration.Draw(device, sand, nearestFirst, TileBlock::kTiles);
}

float SandGround::Height(float x, float z) const
{
    // Tile n spans from n - 0.5 to n + 0.5 tile widths: with a width of 10, x = 12 gives fx = 1.7
    // and column 1.
    const float fx = x / m_tileWidth + 0.5f, fz = z / m_tileDepth + 0.5f;
    const float column = std::floor(fx), row = std::floor(fz);
    // The column and the row are each checked against the block: a point two tiles to the side of
    // the centre is off the ground even where the combined tile number would fall inside 0..8.
    const float columnStep = column - static_cast<float>(m_centreX);
    const float rowStep = row - static_cast<float>(m_centreZ);
    // The negated test also sends NaN coordinates to -FLT_MAX.
    if (!(columnStep >= -1 && columnStep <= 1 && rowStep >= -1 && rowStep <= 1))
        return -FLT_MAX;
    // A column step of 1 and a row step of -1 give 0 * 3 + 2 = 2, the right tile of the first row.
    const int tile = (static_cast<int>(rowStep) + 1) * 3 + static_cast<int>(columnStep) + 1;

    const float gx = static_cast<float>(m_columns - 1) * (fx - column);
    const float gz = static_cast<float>(m_rows - 1) * (fz - row);
    // The clamp keeps i + 1 inside the grid when rounding makes gx reach the last vertex.
    const int i = std::min(static_cast<int>(gx), static_cast<int>(m_columns) - 2);
    const int j = std::min(static_cast<int>(gz), static_cast<int>(m_rows) - 2);
    const float cw = m_tileWidth / static_cast<float>(m_columns - 1);
    const float cd = m_tileDepth / static_cast<float>(m_rows - 1);
    // These are offsets within the cell in world units. For example, 5 vertices across a width of
    // 10 give cw = 2.5, and gx = 2.8 gives i = 2 and ox = 2.0.
    const float ox = (gx - static_cast<float>(i)) * cw, oz = (gz - static_cast<float>(j)) * cd;

    const std::vector<float>& h = m_heights[tile];
    const size_t columns = m_columns;
    const float h00 = h[j * columns + i], h10 = h[j * columns + i + 1];
    const float h01 = h[(j + 1) * columns + i], h11 = h[(j + 1) * columns + i + 1];
    // The plane of the cell's triangle under the point; the cell is split along the diagonal from
    // (i, j) to (i + 1, j + 1). Written without dividing by the offsets, so a point on a grid line
    // gets the height of that line.
    if (oz * cw > ox * cd)
        return h00 + (h01 - h00) * oz / cd + (h11 - h01) * ox / cw;
    // Otherwise the point lies on or below the diagonal, in the triangle through (i + 1, j).
    return h00 + (h10 - h00) * ox / cw + (h11 - h10) * oz / cd;
}
