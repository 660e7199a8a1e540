#pragma once
// The sea surface seen from below: a 3 x 3 block of tiles that follows the camera, whose vertices
// rise and fall with time-varying noise every frame, drawn with a du/dv-distorted water texture.

#include "aquarium/TileBlock.h"
#include "aquarium/TileDeclaration.h"
#include "aquarium/TileMesh.h"
#include "engine/math/Matrix4.h"
#include "engine/math/StrongHandle.h"
#include "engine/render/EffectRef.h"
#include "engine/render/TextureResource.h"

#include <d3d9.h>

class WaterSurface {
public:
    // Nine tiles of quadsAcross x quadsDeep quads, each tileWidth x tileDepth, around the origin
    // at baseHeight.
    WaterSurface(
        unsigned quadsAcross, unsigned quadsDeep, float tileWidth, float tileDepth, float baseHeight);
    WaterSurface(const WaterSurface&) = delete;
    WaterSurface& operator=(const WaterSurface&) = delete;

    // Makes the tiles' vertex declaration, loads the water and du/dv textures of
    // "media\WaterSurface.kmf". Always S_OK (without the declaration nothing is drawn).
    HRESULT OnCreateDevice(IDirect3DDevice9* device);
    // Lays the waves into the tiles' fresh meshes. Always S_OK.
    HRESULT OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
    // Lets go of the vertex declaration and both textures. Always S_OK.
    HRESULT OnDestroyDevice();

    // Recentres the block on the tile under the camera (row 3 of cameraToWorld) and turns the
    // light the surface is drawn with towards where the camera looks.
    void FollowCamera(const Matrix4& cameraToWorld);
    // Generates every tile with the waves of the current scene time.
    void RebuildTiles();
    // Moves the block's centre tile to grid position (x, z).
    void MoveTo(int x, int z);

    // Moves the waves on and draws the nine tiles (their undersides) with the water effect; E_FAIL
    // without the effect or the vertex declaration.
    HRESULT Render(IDirect3DDevice9* device);

    TileMesh* Tile(int index) const { return m_tiles[index].Get(); }
    int CentreX() const { return m_centreX; }
    int CentreZ() const { return m_centreZ; }
    const Vector3& FakeLightDir() const { return m_fakeLightDir; }
    const TextureHandle& WaterTexture() const { return m_waterTexture; }
    const TextureHandle& DudvTexture() const { return m_dudvTexture; }

private:
    void Generate(int index);
    void SwapTiles(int i, int j);

    StrongHandle<TileMesh> m_tiles[TileBlock::kTiles];
    unsigned m_columns;
    unsigned m_rows;
    float m_tileWidth;
    float m_tileDepth;
    float m_baseHeight;
    int m_centreX;
    int m_centreZ;
    TextureHandle m_waterTexture;
    TextureHandle m_dudvTexture;
    TileDeclaration m_declaration;
    EffectRef m_waterEffect;
    EffectRef m_globalEffect;
    bool m_dirty[TileBlock::kTiles];
    Vector3 m_fakeLightDir;
};
