#pragma once
// One fish of the tank, owned by the world through a StrongHandle: its world matrix, the box that
// picking tests, its frame update and drawing, and its device hooks.
//
// Placeholder until fish models exist: set-up fails because there is no model loader yet, so the
// world never keeps a fish of its own making, and a fish neither moves nor draws. The motion body,
// the agent and the model come with the full fish, which replaces this file. Until then a model
// stand-in (a box, and a listener for the main mesh's device events) lets the code that handles
// fish run without a model.

#include "aquarium/SceneCamera.h"
#include "engine/math/BoundingBox.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"
#include "engine/render/DeviceListener.h"

#include <d3d9.h>

#include <string>

class DataSource;
class SceneObject;

class Fish {
public:
    Fish();
    ~Fish();
    Fish(const Fish&) = delete;
    Fish& operator=(const Fish&) = delete;

    // Builds the model from source on device: S_OK, or E_FAIL when the model cannot be built. The
    // name is taken from the source first.
    HRESULT SetUp(DataSource& source, IDirect3DDevice9* device);
    // A new fish of the same model (the caller owns it).
    Fish* Clone() const;

    // One frame step: nothing while held.
    void Update();
    // Draws the fish; camera is the fish's own copy.
    HRESULT Render(IDirect3DDevice9* device, SceneCamera camera);

    // Places the fish at a random point of the scene object's box (when it has a matrix), pitched
    // and turned at random, and makes the scene object its home.
    void PlaceInWorld(SceneObject* sceneObject);
    // Forgets the scene object (the world empties).
    void DetachFromScene();

    // The model's box (local to the world matrix), or null without a model.
    const BoundingBox* GetBounds() const { return m_hasModel ? &m_bounds : nullptr; }

    // The main mesh's device hooks; their failure is passed on.
    HRESULT OnDeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
    HRESULT OnDeviceLost();

    // A held fish is not simulated.
    void SetHeld(bool held) { m_held = held; }
    bool IsHeld() const { return m_held; }

    const Matrix4& GetMatrix() const { return m_world; }
    void SetMatrix(const Matrix4& matrix) { m_world = matrix; }
    const std::string& GetName() const { return m_name; }
    SceneObject* GetSceneObject() const { return m_sceneObject; }

    // Placeholder only: the fish behaves as if set-up had built a model with this box, whose main
    // mesh hears the device events through meshEvents (may be null; not owned).
    void SetModelStandIn(const BoundingBox& bounds, DeviceResetListener* meshEvents);

private:
    std::string m_name;
    Matrix4 m_world;
    Vector3 m_scale {1, 1, 1};
    bool m_hasModel = false;
    BoundingBox m_bounds;
    DeviceResetListener* m_meshEvents = nullptr;
    SceneObject* m_sceneObject = nullptr;
    bool m_held = false;
};
