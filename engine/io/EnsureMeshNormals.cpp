/*
 * Swaps a mesh without normals for a clone that has them computed.
 */
#include "engine/io/EnsureMeshNormals.h"

HRESULT EnsureMeshNormals(IDirect3DDevice9* device, ID3DXMesh*& mesh)
{
    if (!mesh)
        return E_FAIL;
    if (mesh->GetFVF() & D3DFVF_NORMAL)
        return S_OK;
    ID3DXMesh* clone = nullptr;
    if (HRESULT hr = mesh->CloneMeshFVF(mesh->GetOptions(), mesh->GetFVF() | D3DFVF_NORMAL, device, &clone);
        FAILED(hr))
        return hr;
    if (FAILED(D3DXComputeNormals(clone, nullptr))) {
        clone->Release();
        return E_FAIL;
    }
    // Released only after normals succeed, so any failure leaves the caller's original mesh
    // untouched.
    mesh->Release();
    mesh = clone;
    return S_OK;
}
