/*
 * Converts single vertex elements between their packed declaration types and four floats, using
 * its own half-precision conversion, and translates between FVF codes and vertex declarations.
 * Every integer write clamps first, so out-of-range or NaN inputs still give defined bytes.
 * FvfFromDeclaration guesses a code from the element usages, rebuilds a declaration with
 * DeclarationFromFvf, and keeps the code only when the two match. Declarations are arrays ended by
 * an element whose stream is 0xFF.
 */
#include "platform/d3dx9/mesh/VertexElements.h"

#include "platform/d3d9/VertexLayout.h"

#include <d3dx9mesh.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace platform::d3dx9 {
namespace {

// Decodes the 1-5-10 half layout: exponent 0 scales the mantissa by 2^-24, 31 means infinity or
// NaN, and any other exponent restores the hidden bit. For example, 0x3C00 has exponent 15 and
// mantissa 0, giving 1024 * 2^(15-25) = 1.0.
float HalfToFloat(uint16_t h)
{
    const uint32_t sign = (h >> 15) & 1;
    const int exponent = (h >> 10) & 0x1F;
    const uint32_t mantissa = h & 0x3FF;
    float value;
    if (exponent == 0)
        value = std::ldexp(static_cast<float>(mantissa), -24);
    else if (exponent == 31)
        value = mantissa ? NAN : INFINITY;
    else
        value = std::ldexp(static_cast<float>(mantissa | 0x400), exponent - 25);
    return sign ? -value : value;
}

uint16_t FloatToHalf(float f)
{
    const uint16_t sign = std::signbit(f) ? 0x8000 : 0;
    f = std::fabs(f);
    if (std::isnan(f))
        return sign | 0x7E00;
    // 65504 is the largest finite half; values from 65520, halfway to the next step, upward round
    // to infinity.
    if (f >= 65520.0f)
        return sign | 0x7C00;
    // Values below 2^-24, the smallest subnormal step, become a zero that keeps the sign.
    if (f < std::ldexp(1.0f, -24))
        return sign;
    int exponent;
    const float fraction = std::frexp(f, &exponent); // f = fraction * 2^exponent, fraction in [0.5, 1)
    // frexp puts 2^-14, the smallest normal half, at exponent -13, so anything lower is subnormal
    // and counts steps of 2^-24: 2^-20 gives 16. A rounded 1024 spills into exponent field 1,
    // which is exactly 2^-14.
    if (exponent < -13) { // subnormal
        const int mantissa = static_cast<int>(std::lround(std::ldexp(f, 24)));
        return static_cast<uint16_t>(sign | mantissa);
    }
    // Eleven bits including the hidden one; a fraction near 1 can round to 2048, which is carried
    // into the exponent below.
    int mantissa = static_cast<int>(std::lround(std::ldexp(fraction, 11))); // 1024 .. 2048
    if (mantissa == 2048) {
        mantissa = 1024;
        ++exponent;
    }
    // f is (fraction * 2^11) * 2^(exponent-11) and the half holds mantissa * 2^(biased-25), so
    // biased = exponent + 14. For 1.0 = 0.5 * 2^1 this gives biased 15, which is 0x3C00.
    const int biased = exponent + 14;
    if (biased >= 31)
        return sign | 0x7C00;
    return static_cast<uint16_t>(sign | (biased << 10) | (mantissa & 0x3FF));
}

// memcpy reads the index-th T without needing the vertex bytes to be aligned for T.
template <class T>
T Load(const BYTE* bytes, size_t index)
{
    T value;
    std::memcpy(&value, bytes + index * sizeof(T), sizeof(T));
    return value;
}

template <class T>
void Store(BYTE* bytes, size_t index, T value)
{
    std::memcpy(bytes + index * sizeof(T), &value, sizeof(T));
}

// NaN becomes 0, so no NaN reaches the lround calls that follow.
float Clamp(float v, float lo, float hi)
{
    return std::isnan(v) ? 0.0f : std::min(std::max(v, lo), hi);
}

} // namespace

void ReadElement(const BYTE* bytes, BYTE type, float out[4])
{
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
    switch (type) {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_FLOAT3:
    case D3DDECLTYPE_FLOAT4:
        // FLOAT1 to FLOAT4 are consecutive enumerators, so type - FLOAT1 is the last component
        // index: FLOAT3 reads indices 0 to 2.
        for (int i = 0; i <= type - D3DDECLTYPE_FLOAT1; ++i)
            out[i] = Load<float>(bytes, i);
        break;
    case D3DDECLTYPE_D3DCOLOR: {
        // The DWORD is packed ARGB with red in bits 16-23; 0x80FF0000 reads as (1, 0, 0, 0.502).
        const uint32_t c = Load<uint32_t>(bytes, 0);
        out[0] = ((c >> 16) & 0xFF) / 255.0f;
        out[1] = ((c >> 8) & 0xFF) / 255.0f;
        out[2] = (c & 0xFF) / 255.0f;
        out[3] = ((c >> 24) & 0xFF) / 255.0f;
        break;
    }
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_UBYTE4N:
        for (int i = 0; i < 4; ++i)
            out[i] = type == D3DDECLTYPE_UBYTE4 ? bytes[i] : bytes[i] / 255.0f;
        break;
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_SHORT4N: {
        const int count = type == D3DDECLTYPE_SHORT2 || type == D3DDECLTYPE_SHORT2N ? 2 : 4;
        const bool normalised = type == D3DDECLTYPE_SHORT2N || type == D3DDECLTYPE_SHORT4N;
        for (int i = 0; i < count; ++i) {
            const float v = Load<int16_t>(bytes, i);
            // -32768 / 32767 falls just under -1, so it is clamped to -1.
            out[i] = normalised ? std::max(v / 32767.0f, -1.0f) : v;
        }
        break;
    }
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_USHORT4N: {
        const int count = type == D3DDECLTYPE_USHORT2N ? 2 : 4;
        for (int i = 0; i < count; ++i)
            out[i] = Load<uint16_t>(bytes, i) / 65535.0f;
        break;
    }
    case D3DDECLTYPE_UDEC3:
    case D3DDECLTYPE_DEC3N: {
        const uint32_t v = Load<uint32_t>(bytes, 0);
        for (int i = 0; i < 3; ++i) {
            const uint32_t field = (v >> (10 * i)) & 0x3FF;
            if (type == D3DDECLTYPE_UDEC3) {
                out[i] = static_cast<float>(field);
            } else {
                // Each 10-bit field is two's complement: 0x3FF is -1, and 512 is -512, which the
                // clamp turns into -1.
                const int value = field >= 512 ? static_cast<int>(field) - 1024 : static_cast<int>(field);
                out[i] = std::max(value / 511.0f, -1.0f);
            }
        }
        break;
    }
    case D3DDECLTYPE_FLOAT16_2:
    case D3DDECLTYPE_FLOAT16_4: {
        const int count = type == D3DDECLTYPE_FLOAT16_2 ? 2 : 4;
        for (int i = 0; i < count; ++i)
            out[i] = HalfToFloat(Load<uint16_t>(bytes, i));
        break;
    }
    default:
        break;
    }
}

void WriteElement(BYTE* bytes, BYTE type, const float in[4])
{
    switch (type) {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_FLOAT3:
    case D3DDECLTYPE_FLOAT4:
        for (int i = 0; i <= type - D3DDECLTYPE_FLOAT1; ++i)
            Store<float>(bytes, i, in[i]);
        break;
    case D3DDECLTYPE_D3DCOLOR: {
        auto channel = [&](int i) { return static_cast<uint32_t>(std::lround(Clamp(in[i], 0, 1) * 255.0f)); };
        Store<uint32_t>(bytes, 0, (channel(3) << 24) | (channel(0) << 16) | (channel(1) << 8) | channel(2));
        break;
    }
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_UBYTE4N:
        for (int i = 0; i < 4; ++i) {
            const float v = type == D3DDECLTYPE_UBYTE4 ? Clamp(in[i], 0, 255) : Clamp(in[i], 0, 1) * 255.0f;
            bytes[i] = static_cast<BYTE>(std::lround(v));
        }
        break;
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_SHORT4N: {
        const int count = type == D3DDECLTYPE_SHORT2 || type == D3DDECLTYPE_SHORT2N ? 2 : 4;
        const bool normalised = type == D3DDECLTYPE_SHORT2N || type == D3DDECLTYPE_SHORT4N;
        for (int i = 0; i < count; ++i) {
            const float v = normalised ? Clamp(in[i], -1, 1) * 32767.0f : Clamp(in[i], -32768, 32767);
            Store<int16_t>(bytes, i, static_cast<int16_t>(std::lround(v)));
        }
        break;
    }
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_USHORT4N: {
        const int count = type == D3DDECLTYPE_USHORT2N ? 2 : 4;
        for (int i = 0; i < count; ++i)
            Store<uint16_t>(bytes, i, static_cast<uint16_t>(std::lround(Clamp(in[i], 0, 1) * 65535.0f)));
        break;
    }
    case D3DDECLTYPE_UDEC3:
    case D3DDECLTYPE_DEC3N: {
        uint32_t v = 0;
        for (int i = 0; i < 3; ++i) {
            uint32_t field;
            if (type == D3DDECLTYPE_UDEC3)
                field = static_cast<uint32_t>(std::lround(Clamp(in[i], 0, 1023)));
            else
                field = static_cast<uint32_t>(std::lround(Clamp(in[i], -1, 1) * 511.0f)) & 0x3FF;
            v |= field << (10 * i);
        }
        Store<uint32_t>(bytes, 0, v);
        break;
    }
    case D3DDECLTYPE_FLOAT16_2:
    case D3DDECLTYPE_FLOAT16_4: {
        const int count = type == D3DDECLTYPE_FLOAT16_2 ? 2 : 4;
        for (int i = 0; i < count; ++i)
            Store<uint16_t>(bytes, i, FloatToHalf(in[i]));
        break;
    }
    default:
        break;
    }
}

bool DeclarationFromFvf(DWORD fvf, std::vector<D3DVERTEXELEMENT9>* declaration)
{
    d3d9::VertexLayout layout;
    if (!d3d9::LayoutFromFvf(fvf, &layout) || layout.elements.empty())
        return false;
    *declaration = layout.elements;
    declaration->push_back(D3DDECL_END());
    return true;
}

DWORD FvfFromDeclaration(const D3DVERTEXELEMENT9* declaration)
{
    const std::vector<D3DVERTEXELEMENT9> elements = CopyDeclaration(declaration);
    if (elements.empty())
        return 0;
    // Build the code the elements suggest, then keep it only when it gives the very same layout.
    DWORD fvf = 0;
    int texCount = 0;
    DWORD texFormats = 0;
    int weights = 0;
    bool lastBetaUbyte4 = false;
    bool lastBetaColor = false;
    for (const D3DVERTEXELEMENT9& e : elements) {
        if (e.Stream == 0xFF)
            break;
        switch (e.Usage) {
        case D3DDECLUSAGE_POSITION:
            fvf |= e.Type == D3DDECLTYPE_FLOAT4 ? D3DFVF_XYZW : D3DFVF_XYZ;
            break;
        case D3DDECLUSAGE_POSITIONT:
            fvf |= D3DFVF_XYZRHW;
            break;
        case D3DDECLUSAGE_BLENDWEIGHT:
            // Counts float components, so FLOAT3 adds 3; a count from any other type survives only
            // if the rebuilt layout matches.
            weights += static_cast<int>(e.Type - D3DDECLTYPE_FLOAT1) + 1;
            break;
        case D3DDECLUSAGE_BLENDINDICES:
            // The indices take one more beta slot, and the LASTBETA flag records how that slot is
            // typed.
            ++weights;
            lastBetaUbyte4 = e.Type == D3DDECLTYPE_UBYTE4;
            lastBetaColor = e.Type == D3DDECLTYPE_D3DCOLOR;
            break;
        case D3DDECLUSAGE_NORMAL:
            fvf |= D3DFVF_NORMAL;
            break;
        case D3DDECLUSAGE_PSIZE:
            fvf |= D3DFVF_PSIZE;
            break;
        case D3DDECLUSAGE_COLOR:
            fvf |= e.UsageIndex == 0 ? D3DFVF_DIFFUSE : D3DFVF_SPECULAR;
            break;
        case D3DDECLUSAGE_TEXCOORD: {
            const int components
                = e.Type >= D3DDECLTYPE_FLOAT1 && e.Type <= D3DDECLTYPE_FLOAT4 ? e.Type + 1 : 0;
            static const DWORD kFormats[] = {0, D3DFVF_TEXTUREFORMAT1, D3DFVF_TEXTUREFORMAT2,
                D3DFVF_TEXTUREFORMAT3, D3DFVF_TEXTUREFORMAT4};
            if (components > 0)
                texFormats |= kFormats[components] << (e.UsageIndex * 2 + 16);
            ++texCount;
            break;
        }
        default:
            return 0;
        }
    }
    if (weights > 0) {
        // Blended positions exist only as XYZB1 to XYZB5, which equal XYZ + 2n. Three float
        // weights plus UBYTE4 indices make 4, giving XYZ + 8, which is XYZB4, with LASTBETA_UBYTE4
        // set.
        if ((fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZ || weights > 5)
            return 0;
        fvf = (fvf & ~D3DFVF_POSITION_MASK) | static_cast<DWORD>(D3DFVF_XYZ + 2 * weights);
        if (lastBetaUbyte4)
            fvf |= D3DFVF_LASTBETA_UBYTE4;
        if (lastBetaColor)
            fvf |= D3DFVF_LASTBETA_D3DCOLOR;
    }
    fvf |= static_cast<DWORD>(texCount) << D3DFVF_TEXCOUNT_SHIFT;
    fvf |= texFormats;
    std::vector<D3DVERTEXELEMENT9> rebuilt;
    // Both vectors include the terminator, so their sizes compare directly; the loop skips the
    // terminator and does not compare Method.
    if (!DeclarationFromFvf(fvf, &rebuilt) || rebuilt.size() != elements.size())
        return 0;
    for (size_t i = 0; i + 1 < rebuilt.size(); ++i) {
        const D3DVERTEXELEMENT9& a = rebuilt[i];
        const D3DVERTEXELEMENT9& b = elements[i];
        if (a.Stream != b.Stream || a.Offset != b.Offset || a.Type != b.Type || a.Usage != b.Usage
            || a.UsageIndex != b.UsageIndex)
            return 0;
    }
    return fvf;
}

std::vector<D3DVERTEXELEMENT9> CopyDeclaration(const D3DVERTEXELEMENT9* declaration)
{
    std::vector<D3DVERTEXELEMENT9> elements;
    if (!declaration)
        return elements;
    for (UINT i = 0; i < MAX_FVF_DECL_SIZE; ++i) {
        elements.push_back(declaration[i]);
        if (declaration[i].Stream == 0xFF)
            return elements;
    }
    // An unterminated array gives an empty result, which FvfFromDeclaration turns into 0.
    elements.clear();
    return elements;
}

const D3DVERTEXELEMENT9* FindElement(
    const std::vector<D3DVERTEXELEMENT9>& declaration, BYTE usage, BYTE index)
{
    // The first match wins; the pointer points into the declaration and stays valid only while
    // that vector is unchanged.
    for (const D3DVERTEXELEMENT9& e : declaration) {
        if (e.Stream == 0xFF)
            break;
        if (e.Usage == usage && e.UsageIndex == index)
            return &e;
    }
    return nullptr;
}

} // namespace platform::d3dx9

UINT WINAPI D3DXGetDeclLength(const D3DVERTEXELEMENT9* decl)
{
    // Counts the elements before the terminator; unlike CopyDeclaration, an unterminated array
    // yields MAX_FVF_DECL_SIZE rather than nothing.
    if (!decl)
        return 0;
    UINT length = 0;
    while (length < MAX_FVF_DECL_SIZE && decl[length].Stream != 0xFF)
        ++length;
    return length;
}

UINT WINAPI D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* decl, DWORD Stream)
{
    UINT size = 0;
    const UINT length = D3DXGetDeclLength(decl);
    for (UINT i = 0; i < length; ++i) {
        // The size is the furthest end of any element in the stream, so order and gaps do not
        // matter: a FLOAT3 at 0 and a FLOAT3 at 12 give 24, and a stream with no elements gives 0.
        if (decl[i].Stream == Stream)
            size = std::max<UINT>(size, decl[i].Offset + platform::d3d9::DeclTypeSize(decl[i].Type));
    }
    return size;
}
