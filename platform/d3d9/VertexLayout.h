#pragma once
// Vertex layouts: the elements of a declaration or FVF code, and what the fixed-function pipeline
// needs to know of them.

#include <d3d9.h>

#include <vector>

namespace platform::d3d9 {

struct VertexLayout {
    std::vector<D3DVERTEXELEMENT9> elements; // without the terminator

    bool positionT = false; // pre-transformed (XYZRHW / POSITIONT)
    UINT positionComponents = 0; // 3 or 4; 0 without a position
    UINT blendWeights = 0; // components of BLENDWEIGHT0
    bool blendIndices = false;
    bool normal = false;
    bool color0 = false; // diffuse
    bool color1 = false; // specular
    UINT texCoordComponents[8] = {}; // per coordinate set; 0 when absent

    const D3DVERTEXELEMENT9* Find(BYTE usage, BYTE usageIndex) const;
};

// Bytes of one element of a declaration type (0 for D3DDECLTYPE_UNUSED and invalid types).
UINT DeclTypeSize(BYTE type);
// Components of a declaration type as the vertex stage sees them.
UINT DeclTypeComponents(BYTE type);

// The layout of a declaration (terminated by D3DDECL_END()); false when it is malformed (unknown
// types or usages, misaligned offsets, a usage given twice, no terminator within 64 elements).
bool LayoutFromDeclaration(const D3DVERTEXELEMENT9* elements, VertexLayout* layout);
// The layout of an FVF code (one stream); false for codes that describe no vertex.
bool LayoutFromFvf(DWORD fvf, VertexLayout* layout);
// Bytes of one vertex of an FVF code (0 for an invalid code).
UINT FvfVertexSize(DWORD fvf);

} // namespace platform::d3d9
