/*
 * Finds a post filter's techniques on each device reset, and rewrites every float4 offset array
 * named by a "ConvertPixelsToTexels" annotation from pixels into texture coordinates for the back
 * buffer. A process-wide map, keyed by effect pointer and array name, keeps each array's file
 * values and the values last written. A later reset therefore divides the file values again rather
 * than values already divided, even when several filters share one effect.
 */
#include "engine/render/PostFilter.h"

#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

// What a shared effect's offset array held in its file, and what was last written into it. An
// effect whose array no longer holds what was written is a new one (the device was made again,
// and the same address may have come back): its values are the file's again.
struct PixelOffsets {
    std::vector<D3DXVECTOR4> pixels;
    std::vector<D3DXVECTOR4> written;
};

// Function-local static, so it is built on first use and shared by every filter.
std::map<std::pair<ID3DXEffect*, std::string>, PixelOffsets>& OffsetsByEffect()
{
    static std::map<std::pair<ID3DXEffect*, std::string>, PixelOffsets> offsets;
    return offsets;
}

bool Same(const std::vector<D3DXVECTOR4>& a, const std::vector<D3DXVECTOR4>& b)
{
    // Two empty arrays are equal without their data being touched.
    return a.size() == b.size()
        && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

void ConvertOffsets(ID3DXEffect* effect, const char* name, const D3DSURFACE_DESC& backBuffer)
{
    D3DXHANDLE array = effect->GetParameterByName(nullptr, name);
    D3DXPARAMETER_DESC desc;
    if (!array || FAILED(effect->GetParameterDesc(array, &desc)) || desc.Bytes < 16)
        return;
    // Each float4 takes 16 bytes, so a 128-byte array gives 8 vectors.
    std::vector<D3DXVECTOR4> current(desc.Bytes / 16);
    if (FAILED(effect->GetVectorArray(array, current.data(), static_cast<UINT>(current.size()))))
        return;
    PixelOffsets& kept = OffsetsByEffect()[std::make_pair(effect, std::string(name))];
    // The array holds something other than what was last written, or nothing was written yet, so
    // its current contents are taken as the file's pixel values.
    if (kept.written.empty() || !Same(kept.written, current))
        kept.pixels = current;
    std::vector<D3DXVECTOR4> texels = kept.pixels;
    // A zero dimension divides by 1 instead. Otherwise an x offset of 2 pixels on an 800-wide
    // buffer becomes 0.0025.
    const float width = backBuffer.Width ? static_cast<float>(backBuffer.Width) : 1.0f;
    const float height = backBuffer.Height ? static_cast<float>(backBuffer.Height) : 1.0f;
    for (D3DXVECTOR4& v : texels) {
        v.x /= width;
        v.y /= height;
    }
    // Only a successful write is remembered, so a failed one leaves the array recognised as file
    // values next time.
    if (SUCCEEDED(effect->SetVectorArray(array, texels.data(), static_cast<UINT>(texels.size()))))
        kept.written = texels;
}

} // namespace

PostFilter::PostFilter(const char* fileName) : m_fileName(fileName), m_effect(fileName) { }

HRESULT PostFilter::DeviceReset(IDirect3DDevice9*, const D3DSURFACE_DESC* backBuffer)
{
    ID3DXEffect* effect = m_effect.Effect();
    m_technique = nullptr;
    m_pairTechnique = nullptr;
    if (!effect)
        return S_OK;
    m_technique = effect->GetTechniqueByName("PostProcess");
    m_pairTechnique = effect->GetTechniqueByName("PostProcessPair");
    if (!backBuffer)
        return S_OK;
    // Walks the top-level parameters by index until GetParameter returns null.
    for (UINT i = 0;; ++i) {
        D3DXHANDLE parameter = effect->GetParameter(nullptr, i);
        if (!parameter)
            break;
        D3DXHANDLE annotation = effect->GetAnnotationByName(parameter, "ConvertPixelsToTexels");
        LPCSTR name = nullptr;
        if (annotation && SUCCEEDED(effect->GetString(annotation, &name)) && name)
            ConvertOffsets(effect, name, *backBuffer);
    }
    return S_OK;
}
