#pragma once
// Gives a loaded mesh vertex normals when its format has none.

#include <d3dx9.h>

// A mesh whose FVF has D3DFVF_NORMAL is kept. Otherwise it is replaced (through the reference) by
// a copy with normals added and computed; a failure keeps the mesh and is returned.
HRESULT EnsureMeshNormals(IDirect3DDevice9* device, ID3DXMesh*& mesh);
