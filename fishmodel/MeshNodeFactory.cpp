/*
 * Loads one X-file mesh with its materials and skin and builds a MeshNode from it. A mesh with
 * bones is converted to an indexed blended mesh and wrapped with its bone combinations, and the
 * node gets a SkinBinding; a mesh without bones is compacted and sorted by attribute in place,
 * then wrapped. Any failure to load, convert or wrap yields an empty handle. The material records
 * are set before SetMesh, which copies the mesh's box into the node's bounds.
 */
#include "fishmodel/MeshNodeFactory.h"

#include "engine/io/XFileNode.h"
#include "engine/render/ComPtr.h"
#include "engine/render/ConvertBlendIndicesToColor.h"
#include "fishmodel/MeshNode.h"

#include <algorithm>
#include <vector>

StrongHandle<MeshNode> MeshNodeFactory::Create(XFileNode& data, IDirect3DDevice9* device, TextureLoader*)
{
    ID3DXBuffer* adjacencyOut = nullptr;
    ID3DXBuffer* materialsOut = nullptr;
    ID3DXSkinInfo* skinOut = nullptr;
    ID3DXMesh* meshOut = nullptr;
    DWORD materialCount = 0;
    const HRESULT loaded = D3DXLoadSkinMeshFromXof(data.Data(), D3DXMESH_SYSTEMMEM, device, &adjacencyOut,
        &materialsOut, nullptr, &materialCount, &skinOut, &meshOut);
    // Whatever the loader handed out is released with these, whether it succeeded or not.
    ComPtr<ID3DXBuffer> adjacency, materials, combinations;
    ComPtr<ID3DXSkinInfo> skin;
    ComPtr<ID3DXMesh> mesh;
    adjacency.Attach(adjacencyOut);
    materials.Attach(materialsOut);
    skin.Attach(skinOut);
    mesh.Attach(meshOut);
    if (FAILED(loaded) || !mesh)
        return StrongHandle<MeshNode>();
    StrongHandle<MeshWrapper> wrapper(new MeshWrapper);
    StrongHandle<MeshNode> node(new MeshNode);
    const DWORD* adjacent = adjacency ? static_cast<const DWORD*>(adjacency->GetBufferPointer()) : nullptr;
    if (skin && skin->GetNumBones() > 0) {
        // The palette never exceeds the bone count or SkinBinding::kMaxPalette: 30 bones against a
        // limit of 20 give 20.
        const DWORD palette = std::min<DWORD>(skin->GetNumBones(), SkinBinding::kMaxPalette);
        DWORD influences = 0, count = 0;
        ID3DXBuffer* combinationsOut = nullptr;
        ID3DXMesh* blendedOut = nullptr;
        // The converter writes three adjacency entries per face, one for each edge.
        std::vector<DWORD> newAdjacency(static_cast<size_t>(mesh->GetNumFaces()) * 3);
        skin->ConvertToIndexedBlendedMesh(mesh.Get(), 0, palette, adjacent, newAdjacency.data(), nullptr,
            nullptr, &influences, &count, &combinationsOut, &blendedOut);
        ComPtr<ID3DXMesh> blended;
        combinations.Attach(combinationsOut);
        blended.Attach(blendedOut);
        if (!blended)
            return StrongHandle<MeshNode>();
        ConvertBlendIndicesToColor(blended.Get());
        if (FAILED(wrapper->WrapBoneCombinations(blended.Get(), combinations.Get(), count)))
            return StrongHandle<MeshNode>();
        StrongHandle<SkinBinding> binding(new SkinBinding);
        binding->SetSkin(skin.Get(), influences, combinations.Get(), count);
        node->SetSkin(binding);
    } else {
        // Sorting by attribute groups each material's faces together, so each subset is one
        // contiguous range of faces.
        mesh->OptimizeInplace(
            D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT, adjacent, nullptr, nullptr, nullptr);
        if (FAILED(wrapper->Wrap(mesh.Get())))
            return StrongHandle<MeshNode>();
    }
    node->SetMaterialRecords(
        materials ? static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer()) : nullptr, materialCount);
    node->SetMesh(wrapper);
    return node;
}
