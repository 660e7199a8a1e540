/*
 * Builds one fish's part animators and poses them. SetUp gives registry parts animators in a fixed
 * order: file controllers, then standard defaults, then frame-group morphs. It writes each chosen
 * controller back into the attributes' map. Copies share the registry, sorter and main mesh but
 * clone their animators.
 */
#include "fishmodel/FishPartModel.h"

#include "engine/render/FaceSorter.h"
#include "engine/render/MeshWrapper.h"
#include "fishmodel/FishAttributes.h"
#include "fishmodel/MorphDeformer.h"
#include "fishmodel/PartRegistry.h"
#include "fishmodel/WaveDeformer.h"

namespace {

// The standard parts and the animator each gets when the attribute file names no controller.
const struct {
    const char* name;
    int type;
} kTableParts[] = {
    {"py", 1},
    {"ta", 1},
    {"do", 1},
    {"ab", 1},
    {"pel", 2},
    {"per", 2},
    {"ey", 4},
};

} // namespace

FishPartModel::FishPartModel() : m_registry(new PartRegistry), m_faceSorter(new FaceSorter) { }

FishPartModel::FishPartModel(const FishPartModel& other)
    : m_registry(other.m_registry), m_faceSorter(other.m_faceSorter), m_mainMesh(other.m_mainMesh)
{
    // Cloned, so each fish's animators carry their own state.
    for (const auto& [name, animator] : other.m_animators)
        m_animators.emplace(name, StrongHandle<PartAnimator>(animator->Clone()));
}

FishPartModel::~FishPartModel() = default;

bool FishPartModel::SetUp(FishAttributes& attributes, const ModelMeshList& meshes)
{
    // With no first mesh SetUp returns at once, leaving the controller map as the file gave it.
    m_animators.clear();
    m_mainMesh = meshes.empty() ? nullptr : meshes.front().Get();
    if (!m_mainMesh)
        return true;
    MeshNode& main = *m_mainMesh;
    // The tags are for finding parts, not for drawing.
    if (MeshWrapper* wrapper = main.Mesh().Get()) {
        for (size_t s = 0; s < wrapper->Subsets().size(); ++s) {
            const MaterialRecord* record = main.RecordOfSubset(s);
            // Tag subsets, marked by 0000- in the texture name, are only switched off, and this
            // happens before the registry is built.
            if (record && record->textureName.find("0000-") != std::string::npos)
                wrapper->Subsets()[s].enabled = false;
        }
    }
    m_registry->Build(meshes);
    m_faceSorter->SortFaces(main);
    std::map<std::string, StrongHandle<PartController>>& controllers = attributes.controllers;

    for (const auto& [name, controller] : controllers) {
        // Null means keep still; a part missing from the registry, an unknown type or a failed
        // Setup also gets no animator.
        if (!controller)
            continue;
        const std::vector<Vector3>* positions = m_registry->Find(name);
        StrongHandle<PartAnimator> animator(PartAnimator::Create(controller->AnimatorType()));
        if (positions && animator && animator->Setup(*positions, main, *m_faceSorter, controller, name))
            m_animators[name] = animator;
    }

    for (const auto& part : kTableParts) {
        // Any entry, even a null one, keeps the default away, so a bare record holds a standard
        // part still.
        if (controllers.count(part.name))
            continue;
        const std::vector<Vector3>* positions = m_registry->Find(part.name);
        if (!positions)
            continue;
        StrongHandle<PartAnimator> animator(PartAnimator::Create(part.type));
        animator->Setup(*positions, main, *m_faceSorter, StrongHandle<PartController>(), part.name);
        m_animators[part.name] = animator;
        // Written back so that the group step below and other readers of the attributes see the
        // default.
        controllers[part.name] = animator->GetController();
        if (auto* wave = dynamic_cast<WaveDeformer*>(animator.Get()))
            wave->ConfigureForPart(part.name);
    }

    for (const auto& [group, frames] : m_registry->Groups()) {
        auto* morph = new MorphDeformer;
        StrongHandle<PartAnimator> animator(morph);
        auto given = controllers.find(group);
        // A group named in the map, even by a default just added, keeps that controller.
        const StrongHandle<PartController> controller
            = given != controllers.end() ? given->second : StrongHandle<PartController>();
        // Frames that do not match each other move nothing.
        if (!morph->SetupFrames(frames, *m_registry->Find(group), main, *m_faceSorter, controller, group))
            continue;
        // A morph that fails setup is released with its handle, and the entry stays as it was.
        controllers[group] = morph->GetController();
        m_animators[group] = animator;
    }

    for (const auto& [name, positions] : m_registry->Parts()) {
        // Every registry part ends with an entry; a null entry holds it still.
        if (!controllers.count(name))
            controllers[name] = StrongHandle<PartController>();
    }
    return true;
}

bool FishPartModel::ApplyPartAnimators(MeshNode& mesh)
{
    for (const auto& [name, animator] : m_animators)
        animator->Apply(mesh);
    return true;
}
