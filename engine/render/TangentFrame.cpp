/*
 * Reads the mesh's vertex declaration and looks for tangent and binormal elements. It clones the
 * mesh with a declaration that adds whichever are missing, fills them with D3DXComputeTangent and
 * swaps the clone into the caller's pointer, releasing the original.
 */
#include "engine/render/TangentFrame.h"

#include "engine/render/VertexElementMap.h"

#include <vector>

HRESULT AddTangentFrame(ID3DXMesh*& mesh)
{
    if (!mesh)
        return E_FAIL;
    std::vector<D3DVERTEXELEMENT9> declaration(MAX_FVF_DECL_SIZE);
    if (HRESULT hr = mesh->GetDeclaration(declaration.data()); FAILED(hr))
        return hr;
    const UINT length = D3DXGetDeclLength(declaration.data());
    // D3DXGetDeclLength counts the elements without the end marker, so length + 1 keeps the
    // elements and the marker after them.
    declaration.resize(length + 1);
    bool tangent = false;
    bool binormal = false;
    for (UINT i = 0; i < length; ++i) {
        tangent = tangent || declaration[i].Usage == D3DDECLUSAGE_TANGENT;
        binormal = binormal || declaration[i].Usage == D3DDECLUSAGE_BINORMAL;
    }
    if (tangent && binormal)
        return S_OK;
    if (!binormal)
        AppendVertexElement(
            declaration, {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0});
    if (!tangent)
        AppendVertexElement(
            declaration, {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0});
    // GetDevice adds a reference, dropped as soon as CloneMesh returns, whether it succeeded or
    // not.
    IDirect3DDevice9* device = nullptr;
    if (HRESULT hr = mesh->GetDevice(&device); FAILED(hr))
        return hr;
    ID3DXMesh* framed = nullptr;
    const HRESULT hr = mesh->CloneMesh(D3DXMESH_MANAGED, declaration.data(), device, &framed);
    device->Release();
    if (FAILED(hr))
        return hr;
    D3DXComputeTangent(framed, 0, 0, 0, 1, nullptr);
    // The original is released only after a successful clone; the caller's pointer then owns the
    // clone's reference.
    mesh->Release();
    mesh = framed;
    return S_OK;
}
