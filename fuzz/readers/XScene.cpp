// A model's X scene read by the scene loader from a model package held in memory, with the mesh
// nodes the program makes (meshes loaded with their skins and converted for blending) on a device
// of the null renderer. Every node made must hold a mesh, and every animation set must find and
// sample its tracks.

#include "engine/io/PackSource.h"
#include "fishmodel/MeshNodeFactory.h"
#include "fishmodel/XSceneLoader.h"
#include "fuzz/support/MemoryPack.h"
#include "fuzz/support/NullDevice.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "X scene: %s\n", what);
    std::abort();
}

void CheckSets(const AnimationSetList& sets)
{
    for (const RefPtr<AnimationSet>& set : sets.Sets()) {
        for (int32_t i = 0; i < set->Count(); ++i) {
            const auto& entry = set->Animations().begin()[i];
            if (set->IndexOf(entry.first.c_str()) != i)
                Fail("a track is not found by its frame name");
            PoseKey pose;
            if (set->Sample(pose, i, 0.5 * set->Duration()) == entry.second->Keys().empty())
                Fail("a track samples without keys, or not with them");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryPack pack("Model", {{"Model.x", data, size}});
    if (!pack.Pack())
        return 0;
    PackSource source(nullptr);
    source.Bind(pack.Pack());
    MeshNodeFactory factory;
    XSceneLoader loader(&factory);
    StrongHandle<MeshFrame> root;
    std::unique_ptr<AnimationSetList> sets;
    loader.Load(source, fuzzsupport::NullDevice(), &root, &sets);
    for (const StrongHandle<MeshNode>& node : loader.Meshes()) {
        if (!node || !node->Mesh())
            Fail("a mesh node without its mesh");
    }
    if (root)
        root->UpdateCombined(Matrix4());
    if (sets)
        CheckSets(*sets);
    return 0;
}
