/*
 * Builds everything a live fish needs from one data source: the file loader yields the attribute
 * bytes, animation sets and timing intervals, the X scene loader yields frames and mesh nodes, and
 * the number of skinned meshes decides the body type and the frame tree. The helpers run last, in
 * order: MakeMaterial for the front mesh, whose flags come from the parsed attribute block, then
 * MakeSpeedWindows once the animator exists. Outputs other than the attributes are written only on
 * the way to success, except the animator, which is assigned just before the final steps, none of
 * which can fail.
 */
#include "fishmodel/SetUpFishModel.h"

#include "engine/io/DataSource.h"
#include "engine/render/CreateModelMaterial.h"
#include "engine/render/MeshFrame.h"
#include "engine/render/TextureLoader.h"
#include "fishmodel/BuildProceduralSpine.h"
#include "fishmodel/ConfigXml.h"
#include "fishmodel/CountSpineFrames.h"
#include "fishmodel/LoadSingleMesh.h"
#include "fishmodel/MeshAttachVisitor.h"
#include "fishmodel/MeshNodeFactory.h"
#include "fishmodel/ModelFileLoader.h"
#include "fishmodel/SpeedWindows.h"
#include "fishmodel/SpineFishBody.h"
#include "fishmodel/XSceneLoader.h"

#include <cmath>
#include <utility>

namespace {

// The model's material on its main mesh: the effect material the attribute flags choose, with the
// textures of the first "-d." material; a material that cannot take them gives way to a plain one.
StrongHandle<Material> MakeMaterial(
    DataSource& source, IDirect3DDevice9* device, MeshNode& main, AttributeBlock& block)
{
    // The first record whose texture name contains "-d." wins; with none, body stays null.
    const MaterialRecord* body = nullptr;
    for (const MaterialRecord& record : main.MaterialRecords()) {
        if (record.textureName.find("-d.") != std::string::npos) {
            body = &record;
            break;
        }
    }
    if (!body) {
        // Layers and lightmaps live on the body texture: without one there is nothing to layer.
        block.bLayers = 0;
        block.bLightmap = 0;
    }
    // The attribute block goes in as raw bytes, after any clearing above, so the chosen effect
    // matches the flags that can actually be used.
    StrongHandle<Material> material(
        CreateModelMaterial(device, reinterpret_cast<const unsigned char*>(&block)));
    TextureLoader* loader = source.GetTextureLoader();
    if (!body || !loader)
        return material;
    // A negative result counts as failure; the replacement is the material chosen without flags,
    // given the same textures.
    if (material->InitFromMaterial(device, *body, *loader) < 0) {
        material = StrongHandle<Material>(CreateModelMaterial(device, nullptr));
        material->InitFromMaterial(device, *body, *loader);
    }
    return material;
}

// The speed-up windows of the timing file over the swim cycle "A", when there is a cycle to lay
// them on: a model without animation sets, or with a cycle of no length, gets none.
RefPtr<SpeedWindows> MakeSpeedWindows(
    ModelAnimator& animator, std::vector<kiv::sev::SpeedInterval>& intervals)
{
    // Without intervals or animation sources there is no cycle to lay windows on, so the body gets
    // no schedule.
    if (intervals.empty() || animator.SourceCount() == 0)
        return RefPtr<SpeedWindows>();
    const double period = animator.GetSequenceLength("A");
    if (!std::isfinite(period) || !(period > 0.0))
        return RefPtr<SpeedWindows>();
    // The intervals are clamped in place to the cycle length before they become windows.
    ConfigXml::ClampToPeriod(intervals, period);
    RefPtr<SpeedWindows> windows(new SpeedWindows(static_cast<float>(period), animator.GetStepPhase(0)));
    for (const kiv::sev::SpeedInterval& interval : intervals)
        windows->AddWindow(interval.start, interval.end, interval.strength);
    // A schedule that kept no window is dropped, so the body sees an empty reference rather than
    // an empty schedule.
    if (windows->Empty())
        return RefPtr<SpeedWindows>();
    return windows;
}

} // namespace

bool SetUpFishModel(DataSource& source, StrongHandle<FishAttributes>& attributesOut,
    StrongHandle<ModelAnimator>& animatorOut, IDirect3DDevice9* device,
    std::unique_ptr<RigidFishBody>& bodyOut, ModelMeshList& meshesOut)
{
    // Created first, so the attributes are handed out even when a later step returns false.
    attributesOut = StrongHandle<FishAttributes>(new FishAttributes);
    FishAttributes& attributes = *attributesOut;

    ModelFileLoader files;
    source.Accept(files);
    // Without bytes, or with zero bytes, the attributes keep their default values.
    if (files.attributeBytes && files.attributeBytes->size > 0)
        attributes.Parse(files.attributeBytes->data, static_cast<size_t>(files.attributeBytes->size));

    MeshNodeFactory factory;
    XSceneLoader scene(&factory);
    StrongHandle<MeshFrame> sceneRoot;
    std::unique_ptr<AnimationSetList> sets;
    scene.Load(source, device, &sceneRoot, &sets);
    // Animation sets from the model package replace those the X scene loader produced.
    if (files.animationSets)
        sets = std::move(files.animationSets);
    if (scene.Meshes().empty())
        return false;

    ModelMeshList list;
    size_t skinnedAt = 0;
    int skinned = 0;
    // skinnedAt records the list index of the last skinned mesh; with two or more the model is
    // refused below.
    for (const StrongHandle<MeshNode>& node : scene.Meshes()) {
        if (node->Skin()) {
            ++skinned;
            skinnedAt = list.size();
        }
        list.push_back(node);
    }
    if (skinned > 1)
        return false;

    StrongHandle<SceneFrame> root;
    StrongHandle<ModelAnimator> animator;
    std::unique_ptr<RigidFishBody> body;
    if (skinned == 1) {
        // A skinned mesh with no frame tree has no bones to follow.
        if (!sceneRoot)
            return false;
        root = sceneRoot;
        const int32_t spineFrames = CountSpineFrames(root.Get());
        animator = StrongHandle<ModelAnimator>(new ModelAnimator(std::move(sets)));
        // Fewer than four spine frames cannot carry a simulated spine, so such a model moves as
        // one transform.
        if (spineFrames < 4)
            body = std::make_unique<RigidFishBody>(root);
        else
            body = std::make_unique<SpineFishBody>(root);
        // The skinned mesh goes to the front, because the front mesh gets the material and the
        // bone binding below.
        if (skinnedAt != 0)
            std::swap(list[0], list[skinnedAt]);
        MeshAttachVisitor(list).Run(root.Get());
    } else {
        // Meshes from the scene are discarded; the model is loaded again as a single mesh that the
        // procedural spine bends.
        list.clear();
        StrongHandle<MeshNode> node = LoadSingleMesh(source, device);
        if (!node)
            return false;
        StrongHandle<MeshFrame> spine = BuildProceduralSpine(*node);
        if (!spine)
            return false;
        root = spine;
        animator = StrongHandle<ModelAnimator>(new ModelAnimator(nullptr));
        auto* spineBody = new SpineFishBody(root);
        body.reset(spineBody);
        // The head ratio measured by the new spine body is written back into the attribute block.
        attributes.block.fHeadRatio = spineBody->GetHeadRatio();
        list.push_back(node);
    }
    animatorOut = animator;
    animator->SetRootFrame(root);

    MeshNode& main = *list.front();
    main.SetMaterial(MakeMaterial(source, device, main, attributes.block));
    if (main.Skin())
        main.Skin()->BindBones(root.Get());
    if (attributes.block.bTwoSided && main.Mesh())
        main.Mesh()->SetTwoSided(true);

    // After the swap meshesOut holds the new list and its former contents are released with list
    // on return.
    meshesOut.swap(list);
    // The body keeps a plain pointer into the object held by attributesOut.
    body->SetAttributes(&attributes);
    if (RefPtr<SpeedWindows> windows = MakeSpeedWindows(*animator, files.intervals))
        body->SetSpeedWindows(windows);
    bodyOut = std::move(body);
    return true;
}
