#pragma once
// One living fish of the tank: the model built from a model package, the motion body that moves
// and animates it, and the agent that decides how it swims. The world owns every fish through a
// StrongHandle and makes each further fish of a model as a clone of the first one; everyone else
// keeps weak handles.
//
// All fish of one species share the model's mesh, frame tree and material: each fish poses the
// shared frames and moves the shared parts right before it is drawn.

#include "aquarium/FishAgent.h"
#include "aquarium/SceneCamera.h"
#include "engine/math/BoundingBox.h"
#include "engine/math/Matrix4.h"
#include "engine/math/StrongHandle.h"
#include "engine/math/Vector3.h"
#include "engine/render/DeviceListener.h"
#include "engine/render/SceneFrame.h"
#include "fishmodel/FishAttributes.h"
#include "fishmodel/MeshNode.h"
#include "fishmodel/ModelAnimator.h"
#include "fishmodel/RigidFishBody.h"
#include "fishmodel/TranslucentSorter.h"

#include <d3d9.h>

#include <memory>
#include <optional>
#include <string>

class DataSource;
class FishPartModel;
class SceneObject;

class Fish {
public:
    // No model yet; identity matrix, scale 1, an agent on the fish's matrix.
    Fish();
    virtual ~Fish();
    Fish(const Fish&) = delete;
    Fish& operator=(const Fish&) = delete;

    // The hit hook: false.
    virtual bool OnHit(void* by) { return false; }

    // Builds the model from source on device: S_OK, or E_FAIL when the model cannot be built. The
    // name is taken from the source first.
    HRESULT SetUp(DataSource& source, IDirect3DDevice9* device);
    // A new fish of the same model (the caller owns it): mesh, attributes and sorter shared, its
    // own animator, body and part animators.
    Fish* Clone() const;

    // One frame step: behaviour, body, then the fish's matrix from the body; nothing while held.
    void Update();
    // Poses the model, moves its parts and draws it; camera is the fish's own copy.
    HRESULT Render(IDirect3DDevice9* device, SceneCamera camera);
    // The animation frame step (a held fish's body is animated first).
    void PreparePose();
    // Steps the pose (PreparePose) and tells where the model posed so may reach the frame; none
    // when it draws nothing there.
    std::optional<DrawExtent> PoseAndTellExtent(IDirect3DDevice9* device);
    // Render for a fish posed this frame already: the shared frames take its pose again (other
    // fish may have posed them since) without stepping it a second time.
    HRESULT RenderPosed(IDirect3DDevice9* device, SceneCamera camera);

    // Places the fish at a random point of the scene object's box (when it has a matrix), pitched
    // and turned at random, and makes the scene object its home.
    void PlaceInWorld(SceneObject* sceneObject);
    // Forgets the scene object and the reference box (the world empties).
    void DetachFromScene();

    // The model's box (local to the world matrix), or null without a model.
    const BoundingBox* GetBounds() const;

    // The main mesh's device hooks; their failure is passed on.
    HRESULT OnDeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
    HRESULT OnDeviceLost();

    // A held fish is animated where it is placed, but neither steered nor moved.
    void SetHeld(bool held);
    bool IsHeld() const { return m_held; }

    void SetScale(const Vector3& scale);
    void SetUniformScale(float scale) { SetScale(Vector3(scale, scale, scale)); }
    const Matrix4& GetMatrix() const { return m_world; }
    void SetMatrix(const Matrix4& matrix);
    const std::string& GetName() const { return m_name; }
    SceneObject* GetSceneObject() const { return m_sceneObject; }

    FishAgent& Agent() const { return *m_agent; }
    RigidFishBody* Body() const { return m_body.get(); }
    const StrongHandle<MeshNode>& MainMesh() const { return m_mainMesh; }
    const StrongHandle<FishAttributes>& Attributes() const { return m_attributes; }
    const StrongHandle<ModelAnimator>& Animator() const { return m_animator; }
    FishPartModel* PartModel() const { return m_partModel.get(); }
    const StrongHandle<TranslucentSorter>& Sorter() const { return m_sorter; }

    // For tests of the world without models: the fish behaves as if set up with a model of this
    // box, whose main mesh hears the device events through meshEvents (may be null; not owned).
    void SetModelStandIn(const BoundingBox& bounds, DeviceResetListener* meshEvents);

private:
    // Moves the parts and draws the posed model.
    HRESULT DrawPosed(IDirect3DDevice9* device, const SceneCamera& camera);
    // bounds = the main mesh's box times the scale, per axis; the agent learns it.
    void UpdateBounds();

    std::string m_name;
    Matrix4 m_world;
    Vector3 m_scale {1, 1, 1};
    BoundingBox m_bounds;
    std::unique_ptr<RigidFishBody> m_body;
    StrongHandle<FishAgent> m_agent;
    StrongHandle<ModelAnimator> m_animator;
    StrongHandle<MeshNode> m_mainMesh;
    std::unique_ptr<FishPartModel> m_partModel;
    StrongHandle<FishAttributes> m_attributes;
    StrongHandle<TranslucentSorter> m_sorter;
    bool m_held = false;
    SceneObject* m_sceneObject = nullptr;
    bool m_standIn = false;
    DeviceResetListener* m_standInEvents = nullptr;
};

// The species key of a model name: 2300 for the stem "KQ2300", else a serial number (1, 2, ...)
// per distinct stem in the order first seen; the same stem always gives the same key.
int SpeciesKey(const std::string& name);
