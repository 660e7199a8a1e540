#include "aquarium/Fish.h"

#include "aquarium/SceneObject.h"
#include "engine/io/DataSource.h"

#include <crtrand.h>

namespace {

// Uniform in [-1, 1].
float SignedRandom()
{
    return static_cast<float>(rand()) / 32767.0f * 2.0f - 1.0f;
}

} // namespace

Fish::Fish() = default;

Fish::~Fish() = default;

HRESULT Fish::SetUp(DataSource& source, IDirect3DDevice9*)
{
    m_name = source.GetName();
    // No model loader exists yet: no model can be built.
    return E_FAIL;
}

Fish* Fish::Clone() const
{
    Fish* copy = new Fish;
    copy->m_name = m_name;
    copy->m_scale = m_scale;
    copy->m_hasModel = m_hasModel;
    copy->m_bounds = m_bounds;
    copy->m_meshEvents = m_meshEvents;
    return copy;
}

void Fish::Update() { }

HRESULT Fish::Render(IDirect3DDevice9*, SceneCamera)
{
    return S_OK;
}

void Fish::PlaceInWorld(SceneObject* sceneObject)
{
    if (sceneObject && sceneObject->GetMatrix()) {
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
}

void Fish::DetachFromScene()
{
    m_sceneObject = nullptr;
}

HRESULT Fish::OnDeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer)
{
    return m_meshEvents ? m_meshEvents->DeviceReset(device, backBuffer) : S_OK;
}

HRESULT Fish::OnDeviceLost()
{
    return m_meshEvents ? m_meshEvents->DeviceLost() : S_OK;
}

void Fish::SetModelStandIn(const BoundingBox& bounds, DeviceResetListener* meshEvents)
{
    m_hasModel = true;
    m_bounds = bounds;
    m_meshEvents = meshEvents;
}
