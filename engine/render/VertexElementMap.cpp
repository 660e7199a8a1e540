/*
 * Finds the elements mesh code needs in a Direct3D vertex declaration, and appends elements to a
 * declaration held in a vector. Scan keeps pointers into the caller's array, so the map is only
 * good while that array lives. AppendVertexElement relies on the end marker with stream 0xFF being
 * present.
 */
#include "engine/render/VertexElementMap.h"

#include <d3dx9mesh.h>

void VertexElementMap::Scan(const D3DVERTEXELEMENT9* elements)
{
    *this = VertexElementMap();
    declaration = elements;
    if (!elements)
        return;
    length = D3DXGetDeclLength(elements);
    for (UINT i = 0; i < length; ++i) {
        const D3DVERTEXELEMENT9& e = elements[i];
        const bool first = e.UsageIndex == 0;
        switch (e.Usage) {
        case D3DDECLUSAGE_POSITION:
            if (first && e.Type == D3DDECLTYPE_FLOAT3)
                position = &e;
            break;
        case D3DDECLUSAGE_BLENDWEIGHT:
            if (first && e.Type <= D3DDECLTYPE_FLOAT4)
                blendWeights = &e;
            break;
        case D3DDECLUSAGE_BLENDINDICES:
            if (first && (e.Type == D3DDECLTYPE_D3DCOLOR || e.Type == D3DDECLTYPE_UBYTE4))
                blendIndices = &e;
            break;
        case D3DDECLUSAGE_NORMAL:
            if (first && e.Type == D3DDECLTYPE_FLOAT3)
                normal = &e;
            break;
        case D3DDECLUSAGE_TEXCOORD:
            // Any usage index from 0 to 7 lands in its own slot, and other indices are ignored.
            if (e.UsageIndex < 8 && e.Type <= D3DDECLTYPE_FLOAT4)
                texCoord[e.UsageIndex] = &e;
            break;
        case D3DDECLUSAGE_COLOR:
            if (e.UsageIndex < 2 && (e.Type == D3DDECLTYPE_FLOAT4 || e.Type == D3DDECLTYPE_D3DCOLOR))
                colour[e.UsageIndex] = &e;
            break;
        default:
            break;
        }
    }
    vertexSize = D3DXGetDeclVertexSize(elements, 0);
}

bool AppendVertexElement(std::vector<D3DVERTEXELEMENT9>& declaration, const D3DVERTEXELEMENT9& element)
{
    static const WORD kSizes[] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8};
    size_t end = 0;
    while (end < declaration.size() && declaration[end].Stream != 0xFF)
        ++end;
    if (end == declaration.size())
        return false;
    WORD offset = 0;
    if (end > 0) {
        const D3DVERTEXELEMENT9& previous = declaration[end - 1];
        // Types past FLOAT16_4 have no size in kSizes.
        if (previous.Type > D3DDECLTYPE_FLOAT16_4)
            return false;
        // The new element starts where the previous one ends. With only the end marker present,
        // end is 0 and the offset stays 0.
        offset = static_cast<WORD>(previous.Offset + kSizes[previous.Type]);
    }
    D3DVERTEXELEMENT9 added = element;
    added.Offset = offset;
    // Inserting at end keeps the end marker last.
    declaration.insert(declaration.begin() + static_cast<std::ptrdiff_t>(end), added);
    return true;
}
