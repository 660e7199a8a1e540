// How a mesh node takes its subsets through its material's passes: every pass of a subset before
// the next subset, except for a material that draws into off-screen layers (it needs object
// bounds), which sees every subset in a pass before the next pass; a pass that fails to begin
// draws nothing, and one kept for the glow batch draws nothing now. A node wholly outside the view
// takes no pass at all.

#include "engine/io/FileSource.h"
#include "fishmodel/LoadSingleMesh.h"
#include "fishmodel/MeshNode.h"
#include "platform/d3d9/D3d9TestHooks.h"
#include "platform/win32/HostPath.h"
#include "tests/fishmodel/MeshText.h"
#include "tests/platform/d3d9/NullDeviceTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace tmtest {
namespace {

class PassLog : public Material {
public:
    PassLog(bool bounds, UINT failing, UINT kept) : m_bounds(bounds), m_failing(failing), m_kept(kept) { }
    HRESULT DeviceCreated(IDirect3DDevice9*) override { return S_OK; }
    HRESULT DeviceDestroyed() override { return S_OK; }
    HRESULT DeviceReset(IDirect3DDevice9*, const D3DSURFACE_DESC*) override { return S_OK; }
    HRESULT DeviceLost() override { return S_OK; }
    Material* Clone() override { return nullptr; }
    HRESULT InitFromMaterial(IDirect3DDevice9*, const MaterialRecord&, TextureLoader&) override
    {
        return S_OK;
    }
    HRESULT PrepareMesh(ID3DXMesh*&) override { return S_OK; }
    HRESULT Begin(UINT* passes, DWORD) override
    {
        *passes = 2;
        log += "[";
        return S_OK;
    }
    HRESULT End() override
    {
        log += "]";
        return S_OK;
    }
    HRESULT BeginPass(UINT pass) override
    {
        log += std::to_string(pass);
        return pass == m_failing ? E_FAIL : pass == m_kept ? S_FALSE : S_OK;
    }
    HRESULT EndPass() override
    {
        log += ".";
        return S_OK;
    }
    bool NeedsObjectBounds() override { return m_bounds; }
    bool SetObjectBounds(const BoundingBox&, const Matrix4&) override
    {
        log += "b";
        return true;
    }
    void Accept(MaterialVisitor&) override { }

    std::string log;

private:
    bool m_bounds;
    UINT m_failing;
    UINT m_kept; // the pass the glow batch draws later
};

class MeshNodePassOrderTest : public NullDeviceTest {
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        MeshText mesh;
        const int a = mesh.AddMaterial("a-d.tga");
        const int b = mesh.AddMaterial("b.tga");
        mesh.Triangle(Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(1, 0, 0), a);
        mesh.Triangle(Vector3(0, 0, 1), Vector3(0, 1, 1), Vector3(1, 0, 1), b);
        ASSERT_TRUE(WriteFile(m_dir.file("m.x"), mesh.File()));
        FileSource source(platform::WindowsPath(m_dir.file("m.x")).c_str());
        m_node = LoadSingleMesh(source, m_device);
        ASSERT_TRUE(m_node);
        ASSERT_EQ(m_node->Mesh()->Subsets().size(), 2u);
    }
    void TearDown() override
    {
        m_node.Reset();
        NullDeviceTest::TearDown();
    }

    std::string Draw(bool bounds, UINT failing = 99, UINT kept = 99)
    {
        auto* material = new PassLog(bounds, failing, kept);
        m_node->SetMaterial(StrongHandle<Material>(material));
        m_device->BeginScene();
        m_node->Draw(m_device);
        m_device->EndScene();
        return material->log;
    }

    TempDir m_dir;
    StrongHandle<MeshNode> m_node;
};

TEST_F(MeshNodePassOrderTest, LayeredMaterialsSeeEverySubsetInAPassBeforeTheNextPass)
{
    EXPECT_EQ(Draw(false), "[0.1.0.1.]");
    EXPECT_EQ(Draw(true), "b[0.0.1.1.]");
    EXPECT_EQ(Draw(true, 0), "b[001.1.]");
    EXPECT_EQ(Draw(false, 1), "[0.10.1]");
}

TEST_F(MeshNodePassOrderTest, APassKeptForLaterDrawsNothingNowButEndsAsUsual)
{
    const platform::d3d9::DeviceCounters before = platform::d3d9::GetDeviceCounters(m_device);
    EXPECT_EQ(Draw(true, 99, 1), "b[0.0.1.1.]");
    const platform::d3d9::DeviceCounters after = platform::d3d9::GetDeviceCounters(m_device);
    EXPECT_EQ(after.draws - before.draws, 2u);
}

TEST_F(MeshNodePassOrderTest, ANodeWhollyOutsideTheViewTakesNoPassAndDrawsNothing)
{
    // The mesh spans 0 .. 1 on every axis; the view volume (identity projection) -1 .. 1 in x and
    // y, 0 .. 1 in z.
    const struct {
        Vector3 shift;
        bool drawn;
    } views[] = {
        {Vector3(0.5f, 0, 0), true}, // across the right edge
        {Vector3(1.5f, 0, 0), false}, // right of it
        {Vector3(0, -2.5f, 0), false}, // below it
        {Vector3(0, 0, -1.5f), false}, // before the near plane
        {Vector3(0, 0, -0.5f), true}, // across it
    };
    for (const auto& v : views) {
        SCOPED_TRACE(testing::Message() << v.shift.x << "," << v.shift.y << "," << v.shift.z);
        Matrix4 view;
        view.SetRow(3, v.shift);
        m_device->SetTransform(D3DTS_VIEW, &view);
        const platform::d3d9::DeviceCounters before = platform::d3d9::GetDeviceCounters(m_device);
        const std::string layered = Draw(true);
        const std::string plain = Draw(false);
        const platform::d3d9::DeviceCounters after = platform::d3d9::GetDeviceCounters(m_device);
        EXPECT_EQ(layered, v.drawn ? "b[0.0.1.1.]" : "");
        EXPECT_EQ(plain, v.drawn ? "[0.1.0.1.]" : "");
        EXPECT_EQ(after.draws - before.draws, v.drawn ? 8u : 0u);
    }
}

} // namespace
} // namespace tmtest
