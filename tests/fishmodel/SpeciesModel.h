#pragma once
// A shipped species read the way the model set-up reads it, for the body and animation tests: the
// frame tree of its X scene (and its mesh nodes, given a factory), its parsed attributes, the sets
// of its ".anim" entry (the X scene's own sets when there is none) and the intervals of its
// ".time" entry. From the install folder the build made.

#include "engine/io/PackSource.h"
#include "engine/math/StrongHandle.h"
#include "engine/render/MeshFrame.h"
#include "fishmodel/AnimationSetList.h"
#include "fishmodel/FishAttributes.h"
#include "fishmodel/ModelFileLoader.h"
#include "fishmodel/SpeedInterval.h"
#include "fishmodel/XSceneLoader.h"
#include "platform/win32/HostPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace tmtest {

struct SpeciesModel {
    std::unique_ptr<PackSource> source;
    StrongHandle<MeshFrame> root;
    std::vector<StrongHandle<MeshNode>> meshes;
    std::unique_ptr<FishAttributes> attributes;
    std::unique_ptr<AnimationSetList> sets;
    std::vector<kiv::sev::SpeedInterval> intervals;
};

// "<build>/install/fish/<stem>.kmf" (for example "KQ1100").
inline std::string SpeciesPackPath(const std::string& stem)
{
    const char* build = std::getenv("TM_BUILD_DIR");
    return std::string(build ? build : ".") + "/install/fish/" + stem + ".kmf";
}

// False (with a test failure) when the pack or its scene cannot be read. Meshes are made only with
// a factory (and a device for it).
inline bool LoadSpecies(const std::string& stem, SpeciesModel& out, MeshFactory* factory = nullptr,
    IDirect3DDevice9* device = nullptr)
{
    out.source = std::make_unique<PackSource>(platform::WindowsPath(SpeciesPackPath(stem)).c_str());
    if (!out.source->Pack()) {
        ADD_FAILURE() << "no pack " << SpeciesPackPath(stem);
        return false;
    }
    ModelFileLoader files;
    out.source->Accept(files);
    out.attributes = std::make_unique<FishAttributes>();
    if (files.attributeBytes)
        out.attributes->Parse(files.attributeBytes->data, static_cast<size_t>(files.attributeBytes->size));
    out.intervals = files.intervals;

    XSceneLoader loader(factory);
    std::unique_ptr<AnimationSetList> sceneSets;
    if (FAILED(loader.Load(*out.source, device, &out.root, &sceneSets)) || !out.root) {
        ADD_FAILURE() << "no scene in " << stem;
        return false;
    }
    out.meshes = loader.Meshes();
    out.sets = files.animationSets ? std::move(files.animationSets) : std::move(sceneSets);
    return true;
}

} // namespace tmtest
