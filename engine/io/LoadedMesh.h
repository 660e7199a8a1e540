#pragma once
// A source's whole mesh as DataSource::LoadMesh gives it, released with the object.

#include <d3dx9.h>

class DataSource;

struct LoadedMesh {
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materials = nullptr; // D3DXMATERIALs
    DWORD materialCount = 0;

    // Loads from source; all four stay zero when that fails.
    LoadedMesh(DataSource& source, IDirect3DDevice9* device);
    ~LoadedMesh();
    LoadedMesh(const LoadedMesh&) = delete;
    LoadedMesh& operator=(const LoadedMesh&) = delete;

    // Compacts and sorts the mesh by attribute with the loaded adjacency; E_FAIL without a mesh.
    HRESULT Optimize();
};
