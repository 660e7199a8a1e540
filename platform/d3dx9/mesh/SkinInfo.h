/*
 * Holds the per-bone data of a skinned mesh behind the COM interface: a vertex count and
 * declaration fixed at construction, and one Bone record per bone. GetNumBones reports the length
 * of m_bones. Lifetime follows COM counting: an object starts with one reference, AddRef raises
 * the count, and because the destructor is private, only the class itself can end an object.
 */
#pragma once
// ID3DXSkinInfo: bones with names, offset matrices and weighted vertices, and the conversion of a
// mesh for indexed vertex blending.

#include <d3dx9mesh.h>

#include <string>
#include <vector>

namespace platform::d3dx9 {

class SkinInfo final : public ID3DXSkinInfo {
public:
    // The skin loader passes the built mesh's vertex count, its declaration and the bone count,
    // then fills each bone by index through the setters.
    SkinInfo(DWORD vertices, const std::vector<D3DVERTEXELEMENT9>& declaration, DWORD bones);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE SetBoneInfluence(
        DWORD bone, DWORD numInfluences, const DWORD* vertices, const FLOAT* weights) override;
    DWORD STDMETHODCALLTYPE GetNumBoneInfluences(DWORD bone) override;
    HRESULT STDMETHODCALLTYPE GetBoneInfluence(DWORD bone, DWORD* vertices, FLOAT* weights) override;
    HRESULT STDMETHODCALLTYPE GetMaxVertexInfluences(DWORD* maxVertexInfluences) override;
    DWORD STDMETHODCALLTYPE GetNumBones() override { return static_cast<DWORD>(m_bones.size()); }
    HRESULT STDMETHODCALLTYPE SetBoneName(DWORD bone, LPCSTR name) override;
    LPCSTR STDMETHODCALLTYPE GetBoneName(DWORD bone) override;
    HRESULT STDMETHODCALLTYPE SetBoneOffsetMatrix(DWORD bone, const D3DXMATRIX* transform) override;
    LPD3DXMATRIX STDMETHODCALLTYPE GetBoneOffsetMatrix(DWORD bone) override;
    DWORD STDMETHODCALLTYPE GetNumVertices() override { return m_vertices; }
    HRESULT STDMETHODCALLTYPE GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) override;
    HRESULT STDMETHODCALLTYPE ConvertToIndexedBlendedMesh(LPD3DXMESH mesh, DWORD options, DWORD paletteSize,
        const DWORD* adjacencyIn, LPDWORD adjacencyOut, DWORD* faceRemap, LPD3DXBUFFER* vertexRemap,
        DWORD* maxVertexInfluences, DWORD* numBoneCombinations, LPD3DXBUFFER* boneCombinationTable,
        LPD3DXMESH* blended) override;

private:
    ~SkinInfo() = default;

    // One record per bone; a bone is addressed by its index in m_bones.
    struct Bone {
        std::string name;
        D3DXMATRIX offset;
        std::vector<DWORD> vertices;
        std::vector<float> weights;
    };

    // Starts at 1 so the creator holds the first reference; the skin loader hands that reference
    // to its caller without an AddRef.
    ULONG m_refs = 1;
    DWORD m_vertices;
    std::vector<D3DVERTEXELEMENT9> m_declaration;
    std::vector<Bone> m_bones;
};

} // namespace platform::d3dx9
