/*
 * Lays a chain of frames down the mesh's z extent, weights each vertex between neighbouring frames
 * by its z, and builds a skin from those weights. Combined matrices are computed before weighting,
 * because vertex z is compared with each frame's combined z and the bone offsets are their
 * inverses. Any failure returns before the node gets a skin.
 */
#include "fishmodel/BuildProceduralSpine.h"

#include "engine/render/ComPtr.h"
#include "fishmodel/MeshNode.h"
#include "fishmodel/VertexPositions.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

float Smoothstep(float x)
{
    // 3x² - 2x³, so 0.5 maps to 0.5 and 1 maps to 1.
    return (3.0f - 2.0f * x) * x * x;
}

MeshFrame* NewFrame(const std::string& name, float z)
{
    auto* frame = new MeshFrame;
    frame->SetName(name);
    Matrix4 local;
    local._43 = z;
    frame->SetLocalMatrix(local);
    return frame;
}

} // namespace

StrongHandle<MeshFrame> BuildProceduralSpine(MeshNode& node)
{
    MeshWrapper* wrapper = node.Mesh().Get();
    const BoundingBox* box = wrapper ? wrapper->GetBoundingBox() : nullptr;
    if (!box || !wrapper->Mesh())
        return StrongHandle<MeshFrame>();
    const float minZ = box->min.z;
    const float maxZ = box->max.z;
    const float length = maxZ - minZ;
    // A mesh flat along its length has no spine to bend.
    if (!(length > 1e-6f) || !std::isfinite(length))
        return StrongHandle<MeshFrame>();

    StrongHandle<MeshFrame> root(NewFrame("Scene_Root", 0.0f));
    MeshFrame* first = NewFrame("S01", maxZ);
    root->AddChild(first);
    std::vector<MeshFrame*> chain {first};
    // The spans add up to the whole length, and steps are a fourteenth of it: 0.35 x 14 = 4.9
    // gives 4 frames, 0.3 gives 4 and each 0.175 gives 2, which makes 13 frames counting S01.
    const float segments[4] = {0.35f * length, 0.3f * length, 0.35f * length * 0.5f, 0.35f * length * 0.5f};
    const float step = length * 0.071428575f;
    for (int k = 1; k <= 4; ++k) {
        const float segment = segments[k - 1];
        const int n = std::max(1, static_cast<int>(segment / step));
        const std::string start = chain.back()->Name();
        MeshFrame* previous = chain.back();
        for (int m = 1; m <= n; ++m) {
            char name[16];
            // The first span gives S01A, S01B and S01C, then S02.
            if (m < n)
                std::snprintf(name, sizeof name, "%s%c", start.c_str(), static_cast<char>(64 + m));
            else
                std::snprintf(name, sizeof name, "S%02d", k + 1);
            MeshFrame* frame = NewFrame(name, -segment / static_cast<float>(n));
            previous->AddChild(frame);
            chain.push_back(frame);
            previous = frame;
        }
    }
    first->UpdateCombined(Matrix4::Identity());

    ID3DXMesh* mesh = wrapper->Mesh();
    const size_t bones = chain.size();
    std::vector<std::vector<DWORD>> influenced(bones);
    std::vector<std::vector<float>> weights(bones);
    {
        VertexPositions vertices(mesh, D3DLOCK_READONLY);
        if (!vertices.IsOpen())
            return StrongHandle<MeshFrame>();
        const auto z = [&](size_t bone) { return chain[bone]->CombinedMatrix()._43; };
        const auto weigh = [&](size_t bone, DWORD vertex, float weight) {
            influenced[bone].push_back(vertex);
            weights[bone].push_back(weight);
        };
        for (DWORD v = 0; v < vertices.Count(); ++v) {
            const float t = vertices.Get(v).z;
            size_t next = 1;
            // next is the first frame at or below the vertex (within 0.0001), or failing that the
            // last frame; i is the frame above it.
            while (next + 1 < bones && z(next) - 0.0001f > t)
                ++next;
            const size_t i = next - 1;
            // The local z of next is the negative step, so u runs from 0 at frame i to 1 at frame
            // next.
            float u = (t - z(next)) / chain[next]->LocalMatrix()._43 + 1.0f;
            u = std::fmin(1.0f, std::fmax(0.0f, u));
            if (u < 0.5f && i > 0) {
                // At u = 0.25, w = smoothstep(0.75) = 0.84375 goes to i and 0.15625 to i - 1; the
                // weights are half each at a frame and whole at mid-span.
                const float w = Smoothstep(u + 0.5f);
                weigh(i, v, w);
                weigh(i - 1, v, 1.0f - w);
            } else if (u > 0.5f && next + 1 < bones) {
                const float w = Smoothstep(1.5f - u);
                weigh(i, v, w);
                weigh(next, v, 1.0f - w);
            } else {
                // The head half of the first span and the tail half of the last go wholly to i, so
                // the last frame gets no weight.
                weigh(i, v, 1.0f);
            }
        }
    }

    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    if (FAILED(mesh->GetDeclaration(declaration)))
        return StrongHandle<MeshFrame>();
    ID3DXSkinInfo* created = nullptr;
    if (FAILED(D3DXCreateSkinInfo(mesh->GetNumVertices(), declaration, static_cast<DWORD>(bones), &created))
        || !created)
        return StrongHandle<MeshFrame>();
    ComPtr<ID3DXSkinInfo> skin;
    skin.Attach(created);
    for (size_t j = 0; j < bones; ++j) {
        const DWORD bone = static_cast<DWORD>(j);
        // A frame with no vertices still gets a name and an offset.
        if (!influenced[j].empty())
            skin->SetBoneInfluence(
                bone, static_cast<DWORD>(influenced[j].size()), influenced[j].data(), weights[j].data());
        skin->SetBoneName(bone, chain[j]->Name().c_str());
        Matrix4 offset;
        chain[j]->CombinedMatrix().GetInverse(offset);
        skin->SetBoneOffsetMatrix(bone, &offset);
    }
    SkinBinding* binding = wrapper->ConvertToSkinned(skin.Get());
    if (!binding)
        return StrongHandle<MeshFrame>();
    node.SetSkin(StrongHandle<SkinBinding>(binding));
    return root;
}
