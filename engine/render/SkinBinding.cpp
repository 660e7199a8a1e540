#include "engine/render/SkinBinding.h"

#include "engine/render/SceneFrame.h"

#include <algorithm>
#include <string>
#include <unordered_map>

SkinBinding::~SkinBinding()
{
    if (m_combinations)
        m_combinations->Release();
    if (m_skin)
        m_skin->Release();
}

void SkinBinding::SetSkin(
    ID3DXSkinInfo* skin, DWORD maxFaceInfluences, ID3DXBuffer* combinations, DWORD combinationCount)
{
    if (skin)
        skin->AddRef();
    if (combinations)
        combinations->AddRef();
    if (m_skin)
        m_skin->Release();
    if (m_combinations)
        m_combinations->Release();
    m_skin = skin;
    m_combinations = combinations;
    m_maxFaceInfluences = maxFaceInfluences;
    m_combinationCount = combinationCount;
    const DWORD bones = skin ? skin->GetNumBones() : 0;
    m_boneMatrices.assign(bones, nullptr);
    m_paletteSize = std::min(bones, kMaxPalette);
}

const D3DXBONECOMBINATION* SkinBinding::Combinations() const
{
    return m_combinations ? static_cast<const D3DXBONECOMBINATION*>(m_combinations->GetBufferPointer())
                          : nullptr;
}

SkinBinding* SkinBinding::Duplicate() const
{
    auto* copy = new SkinBinding;
    copy->SetSkin(m_skin, m_maxFaceInfluences, m_combinations, m_combinationCount);
    copy->m_boneMatrices = m_boneMatrices;
    return copy;
}

namespace {

// Every frame of the chain from first on by name, in the order SceneFrame::Find searches (each
// frame, then its children, then the frames after it), the first of a name kept.
void IndexFrames(SceneFrame* first, std::unordered_map<std::string, SceneFrame*>* frames)
{
    for (SceneFrame* frame = first; frame; frame = frame->NextSibling()) {
        frames->emplace(frame->Name(), frame);
        IndexFrames(frame->FirstChild(), frames);
    }
}

} // namespace

void SkinBinding::BindBones(SceneFrame* root)
{
    // One walk of the tree rather than a search per bone: a skin of many bones over many frames
    // took time growing with their product.
    std::unordered_map<std::string, SceneFrame*> frames;
    IndexFrames(root, &frames);
    for (size_t i = 0; i < m_boneMatrices.size(); ++i) {
        const char* name = m_skin ? m_skin->GetBoneName(static_cast<DWORD>(i)) : nullptr;
        const auto found = name ? frames.find(name) : frames.end();
        m_boneMatrices[i] = found != frames.end() ? &found->second->CombinedMatrix() : &Matrix4::Identity();
    }
}
