#pragma once
// Where the elements mesh code works with sit in a vertex declaration, and the element appender.

#include <d3d9.h>

#include <vector>

struct VertexElementMap {
    const D3DVERTEXELEMENT9* declaration = nullptr;
    UINT length = 0; // elements before the end marker
    const D3DVERTEXELEMENT9* position = nullptr;
    const D3DVERTEXELEMENT9* blendWeights = nullptr;
    const D3DVERTEXELEMENT9* blendIndices = nullptr;
    const D3DVERTEXELEMENT9* normal = nullptr;
    const D3DVERTEXELEMENT9* colour[2] = {};
    const D3DVERTEXELEMENT9* texCoord[8] = {};
    UINT vertexSize = 0; // of stream 0

    // Keeps declaration (which must outlive the map) and finds: POSITION FLOAT3; BLENDWEIGHT
    // FLOAT1-4; BLENDINDICES D3DCOLOR or UBYTE4; NORMAL FLOAT3 (usage index 0 for these); TEXCOORD
    // FLOAT1-4 by usage index below 8; COLOR 0 and 1 as FLOAT4 or D3DCOLOR. A later match replaces
    // an earlier one. The walk stops at the end marker or after MAX_FVF_DECL_SIZE elements.
    void Scan(const D3DVERTEXELEMENT9* declaration);
};

// Inserts element (stream, type, method, usage and usage index as given) before the end marker,
// at the offset just past the element before it. False without an end marker or when the element
// before has no known size.
bool AppendVertexElement(std::vector<D3DVERTEXELEMENT9>& declaration, const D3DVERTEXELEMENT9& element);
