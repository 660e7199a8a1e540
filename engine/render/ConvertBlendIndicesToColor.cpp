/*
 * Edits the mesh's vertex declaration in place so its first blend-indices element is read as
 * D3DCOLOR; the vertex data itself is never touched.
 */
#include "engine/render/ConvertBlendIndicesToColor.h"

HRESULT ConvertBlendIndicesToColor(ID3DXMesh* mesh)
{
    if (!mesh)
        return E_FAIL;
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    if (HRESULT hr = mesh->GetDeclaration(declaration); FAILED(hr))
        return hr;
    // D3DXGetDeclLength counts elements up to the D3DDECL_END terminator, so the loop never
    // changes the terminator.
    const UINT length = D3DXGetDeclLength(declaration);
    for (UINT i = 0; i < length; ++i) {
        if (declaration[i].Usage == D3DDECLUSAGE_BLENDINDICES && declaration[i].UsageIndex == 0)
            declaration[i].Type = D3DDECLTYPE_D3DCOLOR;
    }
    return mesh->UpdateSemantics(declaration);
}
