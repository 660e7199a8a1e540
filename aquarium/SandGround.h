#pragma once
// The sea floor: a 3 x 3 block of tiles with rolling noise heights that follows the camera,
// textured with sand, a rock texture that changes with the species-cycle stage, and animated
// caustics. It answers height queries for the camera and the fish.

#include "aquarium/GroundHeight.h"
#include "aquarium/SceneryTextures.h"
#include "aquarium/TileBlock.h"
#include "aquarium/TileDeclaration.h"
#include "aquarium/TileMesh.h"
#include "engine/math/StrongHandle.h"
#include "engine/render/EffectRef.h"
#include "engine/render/TextureResource.h"

#include <d3d9.h>

#include <string>
#include <vector>

class SandGround : public GroundHeight {
public:
    // Nine tiles of quadsAcross x quadsDeep quads, each tileWidth x tileDepth, around the origin
    // at baseHeight (the noise then raises and lowers them).
    SandGround(unsigned quadsAcross, unsigned quadsDeep, float tileWidth, float tileDepth, float baseHeight);
    SandGround(const SandGround&) = delete;
    SandGround& operator=(const SandGround&) = delete;

    // Makes the tiles' vertex declaration, loads the sand texture and the rock texture of stage 3.
    // Always S_OK (without the declaration nothing is drawn).
    HRESULT OnCreateDevice(IDirect3DDevice9* device);
    // Regenerates all nine tiles (their meshes were made flat by the reset) and loads the caustic
    // frames. Always S_OK.
    HRESULT OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
    // Lets go of the caustic frames. Always S_OK.
    HRESULT OnLostDevice();
    // Lets go of the vertex declaration and the sand and rock textures. Always S_OK.
    HRESULT OnDestroyDevice();

    // The sand texture: entry GetStem(path) + ".dds" of the pack at path. E_FAIL (texture empty)
    // when the pack cannot be opened or the texture not made.
    HRESULT LoadSandTexture(const char* path, IDirect3DDevice9* device);
    // The rock texture of a species-cycle stage: stages 1-3 take "media\rock01.kmf", 4-6
    // "media\rock02.kmf", 7-9 "media\rock03.kmf". Always S_OK (a missing pack empties it).
    HRESULT SetRockStage(int stage, IDirect3DDevice9* device);

    // Recentres the block on the tile under the camera; only tiles that wrap around are made anew.
    void FollowCamera(const Vector3& position);
    // Generates every tile at its place, then matches the normals along all borders.
    void RebuildTiles();
    // Moves the block's centre tile to grid position (x, z).
    void MoveTo(int x, int z);

    // Advances the caustics and draws the nine tiles with the sand effect, the nearest to the eye
    // first; E_FAIL without the effect or the vertex declaration.
    HRESULT Render(IDirect3DDevice9* device);

    // The height of the ground's triangle under (x, z), or -FLT_MAX outside the nine tiles.
    float Height(float x, float z) const override;

    TileMesh* Tile(int index) const { return m_tiles[index].Get(); }
    const std::vector<float>& TileHeights(int index) const { return m_heights[index]; }
    int CentreX() const { return m_centreX; }
    int CentreZ() const { return m_centreZ; }
    float CausticFrame() const { return m_causticFrame; }
    const TextureHandle& SandTexture() const { return m_sandTexture; }
    const TextureHandle& RockTexture() const { return m_rockTexture; }
    const TextureHandle& Caustic(int frame) const { return m_caustics[frame]; }

private:
    // Lays tile index out at its place with noise heights and fresh normals.
    void Generate(int index);
    // Every border vertex gets the normalised sum of both neighbours' normal sums.
    void Stitch();
    void SwapTiles(int i, int j);
    // The tiles by how far the eye last followed lies outside them, the nearest first: where hills
    // lie behind hills, the depth test then turns away the farther before they are shaded, and
    // the sand's shading is the dearest of the scenery's.
    void NearestFirst(StrongHandle<TileMesh>* order) const;

    StrongHandle<TileMesh> m_tiles[TileBlock::kTiles];
    std::vector<float> m_heights[TileBlock::kTiles];
    unsigned m_columns;
    unsigned m_rows;
    float m_tileWidth;
    float m_tileDepth;
    float m_baseHeight;
    int m_centreX;
    int m_centreZ;
    // The position FollowCamera was last given.
    Vector3 m_eye;
    TextureHandle m_sandTexture;
    TextureHandle m_rockTexture;
    std::string m_sandPath;
    std::string m_rockPathBase;
    TextureHandle m_caustics[SceneryTextures::kCausticFrames];
    float m_causticFrame;
    float m_causticRate;
    TileDeclaration m_declaration;
    EffectRef m_sandEffect;
    EffectRef m_globalEffect;
    bool m_dirty[TileBlock::kTiles];
};
