/*
 * Owns a vertex declaration created from the tile vertex elements and draws tile meshes through it
 * with the effect's first pass.
 */
#include "aquarium/TileDeclaration.h"

bool TileDeclaration::Create(IDirect3DDevice9* device)
{
    // Releasing first keeps a second Create from leaking the earlier declaration.
    Release();
    if (FAILED(device->CreateVertexDeclaration(TileMesh::VertexElements(), &m_declaration)))
        m_declaration = nullptr;
    return m_declaration != nullptr;
}

void TileDeclaration::Release()
{
    if (m_declaration) {
        m_declaration->Release();
        m_declaration = nullptr;
    }
}

HRESULT TileDeclaration::Draw(
    IDirect3DDevice9* device, ID3DXEffect* effect, const StrongHandle<TileMesh>* tiles, int count) const
{
    // Set before Begin so every tile in the pass uses this layout.
    device->SetVertexDeclaration(m_declaration);
    UINT passes = 0;
    const HRESULT hr = effect->Begin(&passes, 0);
    if (SUCCEEDED(hr)) {
        if (SUCCEEDED(effect->BeginPass(0))) {
            for (int i = 0; i < count; ++i)
                tiles[i]->Draw(device);
            effect->EndPass();
        }
        effect->End();
    }
    // Only Begin's result is returned: a failed BeginPass draws nothing yet still reports success.
    return hr;
}
