/*
 * Wraps one DataSource::LoadMesh call. The constructor loads the mesh, adjacency and materials
 * into the struct's fields, and the destructor releases whichever of them are non-null. Optimize
 * then reorders the loaded mesh in place, using the adjacency when the load returned one.
 */
#include "engine/io/LoadedMesh.h"

#include "engine/io/DataSource.h"

LoadedMesh::LoadedMesh(DataSource& source, IDirect3DDevice9* device)
{
    if (FAILED(source.LoadMesh(device, &adjacency, &materials, &materialCount, &mesh))) {
        // A failed load hands nothing back; anything it left is let go rather than forgotten.
        if (mesh)
            mesh->Release();
        if (adjacency)
            adjacency->Release();
        if (materials)
            materials->Release();
        mesh = nullptr;
        adjacency = nullptr;
        materials = nullptr;
        materialCount = 0;
    }
}

LoadedMesh::~LoadedMesh()
{
    if (mesh)
        mesh->Release();
    if (adjacency)
        adjacency->Release();
    if (materials)
        materials->Release();
}

HRESULT LoadedMesh::Optimize()
{
    if (!mesh)
        return E_FAIL;
    // A missing adjacency buffer is handed to OptimizeInplace as a null pointer.
    const DWORD* adjacent = adjacency ? static_cast<const DWORD*>(adjacency->GetBufferPointer()) : nullptr;
    return mesh->OptimizeInplace(
        D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT, adjacent, nullptr, nullptr, nullptr);
}
