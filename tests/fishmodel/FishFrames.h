#pragma once
// Frame trees for the body and animation tests: "Scene_Root" holding a chain of frames along the
// body, the first at the nose (+z), each the only child of the one before it.

#include "engine/math/StrongHandle.h"
#include "engine/render/MeshFrame.h"

#include <string>
#include <vector>

namespace tmtest {

struct ChainLink {
    std::string name;
    Vector3 translation; // relative to the link before (the first: to the root)
};

inline StrongHandle<SceneFrame> FrameChain(const std::vector<ChainLink>& links)
{
    auto* root = new MeshFrame;
    root->SetName("Scene_Root");
    SceneFrame* parent = root;
    for (const ChainLink& link : links) {
        auto* frame = new MeshFrame;
        frame->SetName(link.name);
        Matrix4 local;
        local.SetRow(3, link.translation);
        frame->SetLocalMatrix(local);
        parent->AddChild(frame);
        parent = frame;
    }
    root->UpdateCombined(Matrix4::Identity());
    return StrongHandle<SceneFrame>(root);
}

// n spine frames "S01".."Snn": S01 at z = nose, then every spacing units further back.
inline std::vector<ChainLink> SpineLinks(int n, float nose, float spacing)
{
    std::vector<ChainLink> links;
    for (int i = 1; i <= n; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "S%02d", i);
        links.push_back({name, Vector3(0, 0, i == 1 ? nose : -spacing)});
    }
    return links;
}

inline Vector3 WorldPosition(SceneFrame& root, const char* name)
{
    SceneFrame* frame = root.Find(name, nullptr);
    return frame ? frame->CombinedMatrix().Row(3) : Vector3(NAN, NAN, NAN);
}

} // namespace tmtest
