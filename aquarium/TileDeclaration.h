#pragma once
// The vertex declaration of tile meshes on the current device, and the drawing of a block of
// tiles through it. A declaration is no pool resource: its owner makes it when the device is
// created and lets it go when the device is destroyed, and it lasts through resets.

#include "aquarium/TileMesh.h"
#include "engine/math/StrongHandle.h"

#include <d3dx9.h>

class TileDeclaration {
public:
    TileDeclaration() = default;
    ~TileDeclaration() { Release(); }
    TileDeclaration(const TileDeclaration&) = delete;
    TileDeclaration& operator=(const TileDeclaration&) = delete;

    // Makes the declaration of TileVertex on device, letting go of one made before; false when it
    // cannot be made (there is none then).
    bool Create(IDirect3DDevice9* device);
    void Release();
    bool Exists() const { return m_declaration != nullptr; }

    // Draws the tiles through the declaration with pass 0 of the effect's current technique.
    // The result of the effect's Begin: nothing is drawn when it fails.
    HRESULT Draw(
        IDirect3DDevice9* device, ID3DXEffect* effect, const StrongHandle<TileMesh>* tiles, int count) const;

private:
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
};
