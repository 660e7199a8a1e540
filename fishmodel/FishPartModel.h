#pragma once
// The moving parts of one fish: the tagged parts of its model (in a registry shared by all fish of
// the species), an animator per part with its controller from the attribute file or a default
// one, and the face sorter whose vertex list the animators search. Before every draw the fish
// lets each animator pose its part in the main mesh.

#include "engine/math/StrongHandle.h"
#include "engine/render/FaceSorter.h"
#include "fishmodel/ModelMeshList.h"
#include "fishmodel/PartAnimator.h"
#include "fishmodel/PartRegistry.h"

#include <map>
#include <string>

class FishAttributes;

class FishPartModel {
public:
    // An empty registry and animator map, a new face sorter, no main mesh.
    FishPartModel();
    // For a further fish of the species: registry, sorter and main mesh shared, each animator
    // copied.
    FishPartModel(const FishPartModel& other);
    FishPartModel& operator=(const FishPartModel&) = delete;
    virtual ~FishPartModel();

    // Builds the parts of the model: hides the tag subsets, reads the registry, sorts the body's
    // faces, makes the animators (the attribute file's controllers first, then the standard parts
    // the file does not name, then one morph animator per frame group) and completes the
    // attributes' controller map. True.
    bool SetUp(FishAttributes& attributes, const ModelMeshList& meshes);
    // Every animator poses its part in mesh, in part name order. True.
    bool ApplyPartAnimators(MeshNode& mesh);

    const PartRegistry& Registry() const { return *m_registry; }
    const std::map<std::string, StrongHandle<PartAnimator>>& Animators() const { return m_animators; }
    const FaceSorter& Sorter() const { return *m_faceSorter; }
    MeshNode* MainMesh() const { return m_mainMesh; }

private:
    StrongHandle<PartRegistry> m_registry;
    std::map<std::string, StrongHandle<PartAnimator>> m_animators;
    StrongHandle<FaceSorter> m_faceSorter;
    MeshNode* m_mainMesh = nullptr;
};
