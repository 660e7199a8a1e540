// Setting and reading the effect's parameters and annotations.

#include "platform/d3dx9/effect/Effect.h"

#include <algorithm>
#include <cstring>

namespace platform::d3dx9 {

namespace {

// Reads a stored word as a float: a Float word is reinterpreted bit for bit, and any other base is
// taken as a signed 32-bit integer, so Bool 1 gives 1.0f and Int 0xFFFFFFFF gives -1.0f.
float AsFloat(BaseType base, uint32_t word)
{
    if (base == BaseType::Float) {
        float f;
        std::memcpy(&f, &word, 4);
        return f;
    }
    return static_cast<float>(static_cast<int32_t>(word));
}

uint32_t FloatWord(float f)
{
    uint32_t word;
    std::memcpy(&word, &f, 4);
    return word;
}

// A word of one base type as a word of another.
uint32_t Convert(BaseType from, uint32_t word, BaseType to)
{
    // Within the same type the word is kept as is, except that a Bool is squeezed to 0 or 1 (Bool
    // 5 becomes 1).
    if (from == to)
        return to == BaseType::Bool ? (word != 0 ? 1u : 0u) : word;
    // Across types the word goes through a float: Float 2.7 to Int truncates to 2, Float -0.5 to
    // Bool gives 1, and Int 3 to Float gives 3.0f.
    const float f = AsFloat(from, word);
    switch (to) {
    case BaseType::Float:
        return FloatWord(f);
    case BaseType::Bool:
        return f != 0.0f ? 1u : 0u;
    default:
        return static_cast<uint32_t>(static_cast<int32_t>(f));
    }
}

} // namespace

ParameterValue* Effect::Numeric(D3DXHANDLE handle, const ValueType** type)
{
    const int index = FindParameter(handle);
    if (index < 0)
        return nullptr;
    Parameter& parameter = m_parameters[static_cast<size_t>(index)];
    // Any type that IsNumeric rejects fails here, and *type is written only when a value is
    // returned.
    if (!parameter.source->type.IsNumeric())
        return nullptr;
    *type = &parameter.source->type;
    return parameter.value.get();
}

HRESULT Effect::SetValue(D3DXHANDLE handle, LPCVOID data, UINT bytes)
{
    const ValueType* type = nullptr;
    ParameterValue* value = Numeric(handle, &type);
    if (!value || !data || bytes == 0)
        return D3DERR_INVALIDCALL;
    // At most the parameter's own size is copied: for a float4 (16 bytes), 64 bytes copy 16, and 8
    // bytes set only the first two words and leave the rest as they were.
    const size_t size = std::min<size_t>(bytes, value->words.size() * 4);
    std::memcpy(value->words.data(), data, size);
    // Bool words are normalised after the raw copy, so any non-zero input reads back as 1.
    if (type->base == BaseType::Bool) {
        for (uint32_t& word : value->words)
            word = word != 0 ? 1u : 0u;
    }
    ++value->version;
    return D3D_OK;
}

HRESULT Effect::SetScalar(D3DXHANDLE handle, BaseType from, uint32_t word)
{
    const ValueType* type = nullptr;
    ParameterValue* value = Numeric(handle, &type);
    // Only single-word types take a scalar; a type of more than one word is rejected.
    if (!value || type->Words() != 1)
        return D3DERR_INVALIDCALL;
    // The caller's word is converted to the parameter's base, so SetInt(h, 3) on a float parameter
    // stores 3.0f and SetFloat(h, 0.2f) on a bool parameter stores 1.
    value->words[0] = Convert(from, word, type->base);
    ++value->version;
    return D3D_OK;
}

HRESULT Effect::SetBool(D3DXHANDLE handle, BOOL value)
{
    return SetScalar(handle, BaseType::Bool, value ? 1u : 0u);
}

HRESULT Effect::SetInt(D3DXHANDLE handle, INT value)
{
    return SetScalar(handle, BaseType::Int, static_cast<uint32_t>(value));
}

HRESULT Effect::SetFloat(D3DXHANDLE handle, FLOAT value)
{
    return SetScalar(handle, BaseType::Float, FloatWord(value));
}

HRESULT Effect::GetFloat(D3DXHANDLE handle, FLOAT* value)
{
    const ValueView view = View(handle);
    // This works on annotations as well as parameters because View accepts both, and the word goes
    // through AsFloat, so an int 7 reads back as 7.0f.
    if (!value || !view.type || !view.words || view.type->Words() != 1)
        return D3DERR_INVALIDCALL;
    *value = AsFloat(view.type->base, view.words[0]);
    return D3D_OK;
}

HRESULT Effect::SetVector(D3DXHANDLE handle, const D3DXVECTOR4* vector)
{
    return SetVectorArray(handle, vector, 1);
}

HRESULT Effect::SetVectorArray(D3DXHANDLE handle, const D3DXVECTOR4* vectors, UINT count)
{
    const ValueType* type = nullptr;
    ParameterValue* value = Numeric(handle, &type);
    // Only float, non-matrix parameters are accepted, and count is bounded by type->Count().
    if (!value || !vectors || type->base != BaseType::Float || type->IsMatrix() || count > type->Count())
        return D3DERR_INVALIDCALL;
    for (UINT i = 0; i < count; ++i) {
        const float components[4] = {vectors[i].x, vectors[i].y, vectors[i].z, vectors[i].w};
        // Vector i fills type->columns words starting at word i * columns: with float3 elements,
        // vector 2 lands on words 6 to 8 and its w is dropped.
        std::memcpy(&value->words[i * type->columns], components, type->columns * 4);
    }
    ++value->version;
    return D3D_OK;
}

HRESULT Effect::GetVectorArray(D3DXHANDLE handle, D3DXVECTOR4* vectors, UINT count)
{
    const ValueType* type = nullptr;
    ParameterValue* value = Numeric(handle, &type);
    if (!value || !vectors || type->base != BaseType::Float || type->IsMatrix() || count > type->Count())
        return D3DERR_INVALIDCALL;
    for (UINT i = 0; i < count; ++i) {
        // Components the type lacks come back as zero: a float2 parameter yields (x, y, 0, 0).
        float components[4] = {};
        std::memcpy(components, &value->words[i * type->columns], type->columns * 4);
        vectors[i] = D3DXVECTOR4(components[0], components[1], components[2], components[3]);
    }
    return D3D_OK;
}

HRESULT Effect::SetMatrix(D3DXHANDLE handle, const D3DXMATRIX* matrix)
{
    const ValueType* type = nullptr;
    ParameterValue* value = Numeric(handle, &type);
    // Only a single matrix is accepted here, not an array; it is then passed on as an array of
    // one.
    if (!value || !type->IsMatrix() || type->elements != 0)
        return D3DERR_INVALIDCALL;
    return SetMatrixArray(handle, matrix, 1);
}

HRESULT Effect::SetMatrixArray(D3DXHANDLE handle, const D3DXMATRIX* matrices, UINT count)
{
    const ValueType* type = nullptr;
    ParameterValue* value = Numeric(handle, &type);
    if (!value || !matrices || !type->IsMatrix() || count > type->Count())
        return D3DERR_INVALIDCALL;
    // Each matrix is copied as 64 bytes starting at word 16 * i, so a count of 3 fills words 0 to
    // 47.
    static_assert(sizeof(D3DXMATRIX) == 64, "a matrix is 16 floats");
    // Stored as given, row after row: the program gets Direct3D's own layout.
    for (UINT i = 0; i < count; ++i)
        std::memcpy(&value->words[i * 16], &matrices[i], 64);
    ++value->version;
    return D3D_OK;
}

HRESULT Effect::GetMatrix(D3DXHANDLE handle, D3DXMATRIX* matrix)
{
    const ValueType* type = nullptr;
    ParameterValue* value = Numeric(handle, &type);
    // Only a 4 x 4 matrix fills a D3DXMATRIX.
    if (!value || !matrix || type->rows != 4 || type->columns != 4 || type->elements != 0)
        return D3DERR_INVALIDCALL;
    std::memcpy(static_cast<void*>(matrix), value->words.data(), 64);
    return D3D_OK;
}

HRESULT Effect::GetString(D3DXHANDLE handle, LPCSTR* text)
{
    const ValueView view = View(handle);
    // The pointer handed back is the c_str of the string the view refers to, so it stays good only
    // as long as that string does.
    if (!text || !view.type || view.type->base != BaseType::String || !view.text)
        return D3DERR_INVALIDCALL;
    *text = view.text->c_str();
    return D3D_OK;
}

HRESULT Effect::SetTexture(D3DXHANDLE handle, IDirect3DBaseTexture9* texture)
{
    const int index = FindParameter(handle);
    if (index < 0)
        return D3DERR_INVALIDCALL;
    Parameter& parameter = m_parameters[static_cast<size_t>(index)];
    // Only parameters whose base type is Texture accept a texture; any other handle, an unknown
    // name or NULL gives D3DERR_INVALIDCALL.
    if (parameter.source->type.base != BaseType::Texture)
        return D3DERR_INVALIDCALL;
    parameter.value->SetTexture(texture);
    return D3D_OK;
}

} // namespace platform::d3dx9
