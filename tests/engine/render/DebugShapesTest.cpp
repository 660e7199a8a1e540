// The debug shapes and state guards: a kind the shapes do not know draws nothing, a box is the
// unit cube stretched over it under the caller's world matrix with clockwise faces culled only for
// its draw, and each guard puts back only what it changed.

#include "engine/render/DebugShapes.h"
#include "engine/math/BoundingBox.h"
#include "engine/math/Matrix4.h"
#include "engine/render/CullModeGuard.h"
#include "engine/render/RenderStateGuard.h"
#include "tests/platform/d3d9/NullDeviceTest.h"

#include <gtest/gtest.h>

namespace tmtest {
namespace {

class DebugShapesTest : public NullDeviceTest {
protected:
    DWORD State(D3DRENDERSTATETYPE state)
    {
        DWORD value = 0;
        m_device->GetRenderState(state, &value);
        return value;
    }
};

TEST_F(DebugShapesTest, EveryKnownKindDrawsAndAnyOtherFailsWithoutDrawing)
{
    m_device->BeginScene();
    for (int kind = 0; kind <= 4; ++kind)
        EXPECT_EQ(DebugShapes::DrawShape(m_device, kind), S_OK) << kind;
    const unsigned long long before = platform::d3d9::RendererCallCount(m_device);
    EXPECT_EQ(DebugShapes::DrawShape(m_device, 5), E_FAIL);
    EXPECT_EQ(DebugShapes::DrawShape(m_device, -1), E_FAIL);
    EXPECT_EQ(platform::d3d9::RendererCallCount(m_device), before);
    m_device->EndScene();
    EXPECT_EQ(DebugShapes::Sphere().VertexCount(), 121u);
    EXPECT_EQ(DebugShapes::Cylinder().IndexCount(), 192u);
    EXPECT_EQ(&DebugShapes::Box(), &DebugShapes::Box());
}

TEST_F(DebugShapesTest, ABoxIsTheUnitCubeStretchedOverItUnderTheWorldMatrix)
{
    Matrix4 world;
    world.SetRow(3, Vector3(100, 0, 0));
    for (DWORD cull : {DWORD(D3DCULL_NONE), DWORD(D3DCULL_CW)}) {
        m_device->SetRenderState(D3DRS_CULLMODE, cull);
        m_device->BeginScene();
        EXPECT_EQ(
            DebugShapes::DrawBox(m_device, BoundingBox(Vector3(1, 2, 3), Vector3(3, 6, 4)), world, true),
            S_OK);
        m_device->EndScene();
        EXPECT_EQ(State(D3DRS_CULLMODE), cull);
    }
    D3DMATRIX placed;
    m_device->GetTransform(D3DTS_WORLD, &placed);
    const float expected[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 102, 4, 3.5f, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ((&placed._11)[i], expected[i]) << i;
}

TEST_F(DebugShapesTest, GuardsPutBackOnlyWhatTheyChanged)
{
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD before;
        DWORD inside;
    } cases[] = {
        {D3DRS_FILLMODE, D3DFILL_SOLID, D3DFILL_WIREFRAME},
        {D3DRS_FILLMODE, D3DFILL_WIREFRAME, D3DFILL_WIREFRAME},
        {D3DRS_FILLMODE, D3DFILL_POINT, D3DFILL_WIREFRAME},
        {D3DRS_CULLMODE, D3DCULL_CCW, D3DCULL_CW},
        {D3DRS_CULLMODE, D3DCULL_CW, D3DCULL_CW},
        {D3DRS_CULLMODE, D3DCULL_NONE, D3DCULL_CW},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.before);
        m_device->SetRenderState(c.state, c.before);
        {
            if (c.state == D3DRS_FILLMODE) {
                RenderStateGuard guard(m_device);
                EXPECT_EQ(State(c.state), c.inside);
            } else {
                CullModeGuard guard(m_device);
                EXPECT_EQ(State(c.state), c.inside);
            }
        }
        EXPECT_EQ(State(c.state), c.before);
    }
    // A block that changed the state itself keeps its change when the guard had nothing to undo.
    m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    {
        RenderStateGuard guard(m_device);
        m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    }
    EXPECT_EQ(State(D3DRS_FILLMODE), DWORD(D3DFILL_SOLID));
}

} // namespace
} // namespace tmtest
