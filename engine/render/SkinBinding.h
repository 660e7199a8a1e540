#pragma once
// What a skinned mesh is drawn with: the skin information, the bone combinations of its indexed
// blended mesh, the influences per vertex it is drawn with, the palette size, and one matrix
// pointer per bone (the combined matrix of the bone's frame, filled when the mesh is bound to its
// frames).

#include "engine/math/Matrix4.h"

#include <d3dx9mesh.h>

#include <vector>

class SceneFrame;

class SkinBinding {
public:
    // Zeroed: no skin, no combinations.
    SkinBinding() = default;
    ~SkinBinding();
    SkinBinding(const SkinBinding&) = delete;
    SkinBinding& operator=(const SkinBinding&) = delete;

    // Keeps skin and combinations (a reference added to each, the old ones released), sizes the
    // bone matrix pointers to the bone count (all null) and the palette to min(bones, 20).
    void SetSkin(
        ID3DXSkinInfo* skin, DWORD maxFaceInfluences, ID3DXBuffer* combinations, DWORD combinationCount);
    // A new binding (the caller owns it) over the same skin and combinations (a reference added to
    // each), with the same counts and bone matrix pointers.
    SkinBinding* Duplicate() const;
    // Points bone matrix i at the combined matrix of the frame named like bone i under root
    // (searched depth first from root); a bone without such a frame uses the identity.
    void BindBones(SceneFrame* root);

    ID3DXSkinInfo* Skin() const { return m_skin; }
    DWORD MaxFaceInfluences() const { return m_maxFaceInfluences; }
    ID3DXBuffer* CombinationBuffer() const { return m_combinations; }
    const D3DXBONECOMBINATION* Combinations() const;
    DWORD CombinationCount() const { return m_combinationCount; }
    DWORD PaletteSize() const { return m_paletteSize; }
    std::vector<const Matrix4*>& BoneMatrices() { return m_boneMatrices; }
    const std::vector<const Matrix4*>& BoneMatrices() const { return m_boneMatrices; }

    // The most entries of a bone combination's palette.
    static constexpr DWORD kMaxPalette = 20;

private:
    ID3DXSkinInfo* m_skin = nullptr;
    DWORD m_maxFaceInfluences = 0;
    ID3DXBuffer* m_combinations = nullptr;
    DWORD m_combinationCount = 0;
    DWORD m_paletteSize = 0;
    std::vector<const Matrix4*> m_boneMatrices;
};
