/*
 * Loads and optimizes the source's mesh, wraps it and builds a node with its material records; a
 * missing mesh or a failed wrap gives an empty handle.
 */
#include "fishmodel/LoadSingleMesh.h"

#include "engine/io/LoadedMesh.h"

StrongHandle<MeshNode> LoadSingleMesh(DataSource& source, IDirect3DDevice9* device)
{
    LoadedMesh loaded(source, device);
    if (!loaded.mesh)
        return StrongHandle<MeshNode>();
    loaded.Optimize();
    StrongHandle<MeshWrapper> wrapper(new MeshWrapper);
    if (FAILED(wrapper->Wrap(loaded.mesh)))
        return StrongHandle<MeshNode>();
    StrongHandle<MeshNode> node(new MeshNode);
    node->SetMesh(wrapper);
    // No materials buffer passes null.
    node->SetMaterialRecords(
        loaded.materials ? static_cast<const D3DXMATERIAL*>(loaded.materials->GetBufferPointer()) : nullptr,
        loaded.materialCount);
    return node;
}
