/*
 * Builds a fish from a model package and runs it each frame. SetUp loads the model and derives the
 * bounds, species key and mouth offset. Clone makes further fish that share attributes and sorter
 * but have their own animator, body and part model. Update steers and moves the body and reads the
 * world matrix back. Drawing poses through PreparePose, then DrawPosed moves the parts, runs the
 * translucent sorter and draws the main mesh.
 */
#include "aquarium/Fish.h"

#include "aquarium/FishAgent.h"
#include "aquarium/SceneObject.h"
#include "engine/io/DataSource.h"
#include "fishmodel/FishPartModel.h"
#include "fishmodel/ModelFileLoader.h"
#include "fishmodel/SetUpFishModel.h"
#include "fishmodel/TranslucentSorter.h"

#include <crtrand.h>

#include <map>

namespace {

// Uniform in [-1, 1].
float SignedRandom()
{
    return static_cast<float>(rand()) / 32767.0f * 2.0f - 1.0f;
}

} // namespace

int SpeciesKey(const std::string& name)
{
    // Kept for the whole run, so a stem keeps its key across fish and calls.
    static std::map<std::string, int> keys;
    const std::string stem = ModelFileLoader::Stem(name.c_str());
    auto known = keys.find(stem);
    if (known != keys.end())
        return known->second;
    // The special stem is stored too and so counts toward the size: stems A, KQ2300, B in that
    // order get 1, 2300 and 3.
    const int key = stem == "KQ2300" ? 2300 : 1 + static_cast<int>(keys.size());
    keys.emplace(stem, key);
    return key;
}

Fish::Fish() : m_agent(new FishAgent(&m_world))
{
    // Others keep the agent by this handle: it lives exactly as long as the fish.
    m_agent->SetOwnHandle(WeakHandle<FishAgent>(m_agent));
}

Fish::~Fish() = default;

HRESULT Fish::SetUp(DataSource& source, IDirect3DDevice9* device)
{
    m_name = source.GetName();
    ModelMeshList meshes;
    if (!SetUpFishModel(source, m_attributes, m_animator, device, m_body, meshes)) {
        m_attributes.Reset();
        return E_FAIL;
    }
    RefPtr<AnimationSource> node;
    m_body->GetNode(node);
    m_animator->SetMotionSet(node);

    m_mainMesh = meshes.front();
    const float* factor = m_attributes->block.vBoxFactor;
    // The mesh's box is scaled by the attribute block's box factor before UpdateBounds reads it,
    // so the agent's length and half extents come from the scaled box.
    m_mainMesh->ScaleBounds(Vector3(factor[0], factor[1], factor[2]));
    UpdateBounds();
    m_body->SetAttributes(m_attributes.Get());
    m_agent->SetSpeciesKey(SpeciesKey(m_name));
    // Models of this species are drawn shifted by (0, -7, -3) through the body's model offset.
    if (m_agent->SpeciesKey() == 2300) {
        Matrix4 offset;
        offset.SetRow(3, Vector3(0.0f, -7.0f, -3.0f));
        m_body->SetModelOffset(offset);
    }
    if (m_attributes->block.bSortTranslucent && !m_sorter)
        m_sorter = StrongHandle<TranslucentSorter>(new TranslucentSorter(*m_mainMesh));
    m_partModel = std::make_unique<FishPartModel>();
    m_partModel->SetUp(*m_attributes, meshes);

    // The mouth sits at the middle of the first mouth frame, in body lengths.
    const std::vector<Vector3>* mouth = m_partModel->Registry().Find("mo1");
    // The length was set by UpdateBounds above, so this must stay after it; a zero length leaves
    // the mouth offset unchanged.
    const float length = m_agent->Length();
    if (mouth && !mouth->empty() && length > 0.0f) {
        Vector3 sum(0, 0, 0);
        for (const Vector3& p : *mouth)
            sum += p;
        // The mean of the frame's points divided by the length: points at z 4 and 6 on a fish 10
        // long give z 0.5, which MouthPoint multiplies back by the length.
        const Vector3 offset = sum / (static_cast<float>(mouth->size()) * length);
        // The offset is written into the attribute block, which clones share.
        float* m = m_attributes->block.vMouthOffset;
        m[0] = offset.x;
        m[1] = offset.y;
        m[2] = offset.z;
    }
    return S_OK;
}

Fish* Fish::Clone() const
{
    auto* copy = new Fish;
    copy->m_name = m_name;
    copy->m_scale = m_scale;
    copy->m_attributes = m_attributes;
    copy->m_sorter = m_sorter;
    copy->m_standIn = m_standIn;
    copy->m_standInEvents = m_standInEvents;
    copy->m_bounds = m_bounds;
    if (m_mainMesh)
        copy->m_mainMesh = StrongHandle<MeshNode>(m_mainMesh->Clone(0));
    if (m_partModel)
        copy->m_partModel = std::make_unique<FishPartModel>(*m_partModel);
    if (m_animator)
        copy->m_animator = StrongHandle<ModelAnimator>(new ModelAnimator(*m_animator));
    if (m_body) {
        copy->m_body.reset(m_body->Clone());
        if (copy->m_animator) {
            RefPtr<AnimationSource> node;
            copy->m_body->GetNode(node);
            copy->m_animator->SetMotionSet(node);
            if (const RefPtr<SpeedWindows>& windows = copy->m_body->GetSpeedWindows())
                windows->SetPhase(copy->m_animator->GetStepPhase(0));
        }
        copy->m_body->SetAttributes(m_attributes.Get());
    }
    // Also hands the copy's agent the shared attributes and box; the species key is copied below
    // rather than looked up again.
    if (copy->m_mainMesh)
        copy->UpdateBounds();
    copy->m_agent->SetSpeciesKey(m_agent->SpeciesKey());
    return copy;
}

void Fish::UpdateBounds()
{
    if (m_mainMesh) {
        const BoundingBox* box = m_mainMesh->GetBoundingBox();
        if (box) {
            m_bounds.min = Vector3(box->min.x * m_scale.x, box->min.y * m_scale.y, box->min.z * m_scale.z);
            m_bounds.max = Vector3(box->max.x * m_scale.x, box->max.y * m_scale.y, box->max.z * m_scale.z);
        }
    }
    m_agent->SetAttributes(m_attributes.Get(), m_bounds);
}

void Fish::Update()
{
    if (m_held || !m_body)
        return;
    // The agent steers the body before it animates, and the fish's matrix is read from the body
    // last, so it reflects this step's motion.
    m_agent->Update(*m_body);
    m_body->UpdateAnimation();
    m_body->GetMatrix(m_world);
}

void Fish::PreparePose()
{
    // Update skips a held fish, so its body is animated here instead.
    if (m_held && m_body)
        m_body->UpdateAnimation();
    if (m_animator)
        m_animator->Update();
}

std::optional<DrawExtent> Fish::PoseAndTellExtent(IDirect3DDevice9* device)
{
    if (!m_mainMesh)
        return std::nullopt;
    PreparePose();
    return m_mainMesh->Extent(device);
}

HRESULT Fish::Render(IDirect3DDevice9* device, SceneCamera camera)
{
    if (!m_mainMesh)
        return S_OK;
    PreparePose();
    return DrawPosed(device, camera);
}

HRESULT Fish::RenderPosed(IDirect3DDevice9* device, SceneCamera camera)
{
    if (!m_mainMesh)
        return S_OK;
    // With no time passed since the step, the animator only puts its pose back.
    if (m_animator)
        m_animator->Update();
    return DrawPosed(device, camera);
}

HRESULT Fish::DrawPosed(IDirect3DDevice9* device, const SceneCamera& camera)
{
    // A fish whose glow was drawn ahead this frame draws at its turn from the vertices placed
    // then, its pose unchanged since: its parts need not be moved on the shared mesh again.
    if (m_mainMesh->PosedAhead())
        m_mainMesh->KeepsPose();
    else if (m_partModel)
        m_partModel->ApplyPartAnimators(*m_mainMesh);
    if (m_sorter) {
        Matrix4 toEye = m_world;
        // The sorter sees the fish's rotation with a translation relative to the camera position.
        toEye.SetRow(3, m_world.Row(3) - camera.GetPosition());
        m_sorter->SortBackToFront(toEye);
    }
    return m_mainMesh->Draw(device);
}

void Fish::PlaceInWorld(SceneObject* sceneObject)
{
    if (sceneObject && sceneObject->GetMatrix()) {
        // Each coordinate is in [-0.5, 0.5] before the scene object's matrix places it.
        const float x = SignedRandom() * 0.5f;
        const float y = SignedRandom() * 0.5f;
        const float z = SignedRandom() * 0.5f;
        Vector3 point;
        TransformPoint(point, Vector3(x, y, z), *sceneObject->GetMatrix());
        const float pitch = SignedRandom() * 0.31415927f;
        const float heading = static_cast<float>(rand()) / 32767.0f * 6.2831855f;
        Matrix4 placed;
        placed.RotateX(pitch, false);
        placed.RotateY(heading, false);
        placed.SetRow(3, point);
        SetMatrix(placed);
    }
    m_sceneObject = sceneObject;
    // A null object still clears the fish's home, but the agent keeps its reference box;
    // DetachFromScene clears both.
    m_agent->SetSceneObject(sceneObject);
}

void Fish::DetachFromScene()
{
    m_sceneObject = nullptr;
    m_agent->SetSceneObject(nullptr);
    m_agent->SetReferenceFrame(nullptr);
}

const BoundingBox* Fish::GetBounds() const
{
    return m_mainMesh || m_standIn ? &m_bounds : nullptr;
}

HRESULT Fish::OnDeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer)
{
    if (m_mainMesh)
        return m_mainMesh->DeviceReset(device, backBuffer);
    return m_standInEvents ? m_standInEvents->DeviceReset(device, backBuffer) : S_OK;
}

HRESULT Fish::OnDeviceLost()
{
    if (m_mainMesh)
        return m_mainMesh->DeviceLost();
    return m_standInEvents ? m_standInEvents->DeviceLost() : S_OK;
}

void Fish::SetHeld(bool held)
{
    m_held = held;
    if (m_body)
        m_body->SetMode(held);
}

void Fish::SetScale(const Vector3& scale)
{
    m_scale = scale;
    UpdateBounds();
    if (m_body)
        m_body->SetScale(scale);
}

void Fish::SetMatrix(const Matrix4& matrix)
{
    m_world = matrix;
    if (m_body)
        m_body->SetMatrix(matrix);
}

void Fish::SetModelStandIn(const BoundingBox& bounds, DeviceResetListener* meshEvents)
{
    m_standIn = true;
    m_bounds = bounds;
    m_standInEvents = meshEvents;
}
