/*
 * Turns vertex declarations and FVF codes into a VertexLayout: first the element list, checked or
 * built, then a summary from Summarise of the inputs the fixed-function pipeline looks at. Both
 * builders reset the layout first. A failed call can leave the elements added before the failure,
 * but never elements from an earlier layout.
 */
#include "platform/d3d9/VertexLayout.h"

#include <set>
#include <utility>

namespace platform::d3d9 {

namespace {

struct DeclTypeInfo {
    UINT size;
    UINT components;
};

// Indexed by D3DDECLTYPE value: the byte size and the number of components the vertex stage reads.
const DeclTypeInfo kDeclTypes[] = {
    {4, 1}, // FLOAT1
    {8, 2}, // FLOAT2
    {12, 3}, // FLOAT3
    {16, 4}, // FLOAT4
    {4, 4}, // D3DCOLOR
    {4, 4}, // UBYTE4
    {4, 2}, // SHORT2
    {8, 4}, // SHORT4
    {4, 4}, // UBYTE4N
    {4, 2}, // SHORT2N
    {8, 4}, // SHORT4N
    {4, 2}, // USHORT2N
    {8, 4}, // USHORT4N
    {4, 3}, // UDEC3
    {4, 3}, // DEC3N
    {4, 2}, // FLOAT16_2
    {8, 4}, // FLOAT16_4
};

// Fills the summary from usage index 0 of each usage, plus COLOR index 1 and texture coordinate
// sets 0 to 7. Other usages and indices are ignored.
void Summarise(VertexLayout* layout)
{
    for (const D3DVERTEXELEMENT9& e : layout->elements) {
        const UINT components = DeclTypeComponents(e.Type);
        switch (e.Usage) {
        case D3DDECLUSAGE_POSITION:
        case D3DDECLUSAGE_POSITIONT:
            if (e.UsageIndex == 0) {
                layout->positionT = e.Usage == D3DDECLUSAGE_POSITIONT;
                layout->positionComponents = components;
            }
            break;
        case D3DDECLUSAGE_BLENDWEIGHT:
            if (e.UsageIndex == 0)
                layout->blendWeights = components;
            break;
        case D3DDECLUSAGE_BLENDINDICES:
            if (e.UsageIndex == 0)
                layout->blendIndices = true;
            break;
        case D3DDECLUSAGE_NORMAL:
            if (e.UsageIndex == 0)
                layout->normal = true;
            break;
        case D3DDECLUSAGE_COLOR:
            if (e.UsageIndex == 0)
                layout->color0 = true;
            else if (e.UsageIndex == 1)
                layout->color1 = true;
            break;
        case D3DDECLUSAGE_TEXCOORD:
            if (e.UsageIndex < 8)
                layout->texCoordComponents[e.UsageIndex] = components;
            break;
        default:
            break;
        }
    }
}

} // namespace

// Returns the first match. The pointer points into elements and becomes invalid once that vector
// grows or is replaced.
const D3DVERTEXELEMENT9* VertexLayout::Find(BYTE usage, BYTE usageIndex) const
{
    for (const D3DVERTEXELEMENT9& e : elements) {
        if (e.Usage == usage && e.UsageIndex == usageIndex)
            return &e;
    }
    return nullptr;
}

UINT DeclTypeSize(BYTE type)
{
    // Types at or past D3DDECLTYPE_UNUSED would index past the table, so they read as 0.
    return type < D3DDECLTYPE_UNUSED ? kDeclTypes[type].size : 0;
}

UINT DeclTypeComponents(BYTE type)
{
    return type < D3DDECLTYPE_UNUSED ? kDeclTypes[type].components : 0;
}

bool LayoutFromDeclaration(const D3DVERTEXELEMENT9* elements, VertexLayout* layout)
{
    if (!elements || !layout)
        return false;
    *layout = VertexLayout();
    std::set<std::pair<BYTE, BYTE>> seen;
    // Reads at most MAXD3DDECLLENGTH + 1 entries, so the terminator may follow a full list. A
    // terminator is recognised by stream 0xFF alone.
    for (UINT i = 0; i < MAXD3DDECLLENGTH + 1; ++i) {
        const D3DVERTEXELEMENT9& e = elements[i];
        if (e.Stream == 0xFF) {
            Summarise(layout);
            return true;
        }
        // Offsets must be multiples of 4. The set rejects a second element with the same usage and
        // index, even when it is on another stream.
        if (e.Stream >= 16 || e.Type >= D3DDECLTYPE_UNUSED || e.Usage > D3DDECLUSAGE_SAMPLE
            || e.Method > D3DDECLMETHOD_LOOKUPPRESAMPLED || (e.Offset & 3) != 0
            || !seen.insert({e.Usage, e.UsageIndex}).second)
            return false;
        layout->elements.push_back(e);
    }
    return false;
}

bool LayoutFromFvf(DWORD fvf, VertexLayout* layout)
{
    if (!layout)
        return false;
    *layout = VertexLayout();
    WORD offset = 0;
    // Appends one element on stream 0 at the running offset, then advances the offset by the
    // type's size, so the elements pack tightly in FVF order.
    auto add = [&](BYTE type, BYTE usage, BYTE index) {
        layout->elements.push_back({0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
        offset = static_cast<WORD>(offset + DeclTypeSize(type));
    };

    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    switch (position) {
    case 0:
        break;
    case D3DFVF_XYZ:
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
        break;
    case D3DFVF_XYZRHW:
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
        break;
    case D3DFVF_XYZW:
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0);
        break;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5: {
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
        // XYZB1 to XYZB5 step by 2 in the position mask, so this yields 1 to 5 betas. With XYZB3
        // and LASTBETA_UBYTE4, the last beta becomes UBYTE4 blend indices and the other 2 become a
        // FLOAT2 blend weight.
        UINT betas = (position - D3DFVF_XYZB1) / 2 + 1;
        BYTE indexType = D3DDECLTYPE_UNUSED;
        if (fvf & D3DFVF_LASTBETA_UBYTE4)
            indexType = D3DDECLTYPE_UBYTE4;
        else if (fvf & D3DFVF_LASTBETA_D3DCOLOR)
            indexType = D3DDECLTYPE_D3DCOLOR;
        const UINT weights = indexType != D3DDECLTYPE_UNUSED ? betas - 1 : betas;
        // Five weights would need a five-component float type, which the declaration types do not
        // have.
        if (weights > 4)
            return false;
        if (weights > 0)
            add(static_cast<BYTE>(D3DDECLTYPE_FLOAT1 + weights - 1), D3DDECLUSAGE_BLENDWEIGHT, 0);
        if (indexType != D3DDECLTYPE_UNUSED)
            add(indexType, D3DDECLUSAGE_BLENDINDICES, 0);
        break;
    }
    default:
        return false;
    }
    if (fvf & D3DFVF_NORMAL)
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
    if (fvf & D3DFVF_PSIZE)
        add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
    if (fvf & D3DFVF_DIFFUSE)
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    if (fvf & D3DFVF_SPECULAR)
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
    // The count field can hold values up to 15, more than the 8 coordinate sets a layout has.
    const UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (sets > 8)
        return false;
    for (UINT set = 0; set < sets; ++set) {
        static const BYTE kTypes[4]
            = {D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4, D3DDECLTYPE_FLOAT1};
        // Each set has 2 format bits starting at bit 16, and the table maps their values 0 to 3 to
        // FLOAT2, FLOAT3, FLOAT4 and FLOAT1.
        add(kTypes[(fvf >> (set * 2 + 16)) & 3], D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(set));
    }
    Summarise(layout);
    return true;
}

// Sums the element sizes of the built layout: XYZ, NORMAL and one 2D texture set give 12 + 12 + 8
// = 32 bytes.
UINT FvfVertexSize(DWORD fvf)
{
    VertexLayout layout;
    if (!LayoutFromFvf(fvf, &layout))
        return 0;
    UINT size = 0;
    for (const D3DVERTEXELEMENT9& e : layout.elements)
        size += DeclTypeSize(e.Type);
    return size;
}

} // namespace platform::d3d9
