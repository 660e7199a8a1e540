#pragma once
// Gives a mesh the binormals and tangents that bump mapping reads.

#include <d3dx9mesh.h>

// When the mesh lacks a BINORMAL or TANGENT element, replaces it (through the reference) by a
// managed copy with the missing FLOAT3 elements appended (binormal first) and both computed from
// texture coordinates 0. A mesh that has both is kept as it is. A failed copy keeps the mesh and
// returns the failure.
HRESULT AddTangentFrame(ID3DXMesh*& mesh);
