#pragma once
// Retypes the blend indices of an indexed blended mesh as D3DCOLOR: the bytes stay, and the
// vertex stage reads them back in memory order (as D3DCOLORtoUBYTE4 does).

#include <d3dx9mesh.h>

// Every BLENDINDICES element of usage index 0 becomes D3DDECLTYPE_D3DCOLOR (UpdateSemantics).
HRESULT ConvertBlendIndicesToColor(ID3DXMesh* mesh);
