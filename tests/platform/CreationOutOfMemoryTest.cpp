// The creation calls of the Direct3D and D3DX layers when memory runs out: each answers
// E_OUTOFMEMORY, hands out nothing and leaves nothing behind on the device, and makes the same
// object once there is memory again. Nothing throws through them. The memory runs out for real
// (a lowered address-space limit), so the cases run in a copy of this program of their own
// (CreationOutOfMemoryChild.DISABLED_EveryCallAnswersItsFailure).

#include "tests/platform/d3d9/NullDeviceTest.h"
#include "tests/platform/image/ImageFiles.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/Process.h"

#include <d3dx9.h>
#include <rmxftmpl.h>

#include <functional>
#include <string>
#include <vector>

namespace tmtest {
namespace creation_out_of_memory {

// Vertex layout with position only, 12 bytes per vertex.
const D3DVERTEXELEMENT9 kPosition[]
    = {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
// Position, normal and one texture pair: 12 + 12 + 8 = 32 bytes per vertex.
const D3DVERTEXELEMENT9 kPositionNormalUv[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

// Every case asks for more than this at once (see AddressSpaceLimit.h).
constexpr size_t kHeadroom = 16 << 20;

// One case of the table: the call's name for failure messages and a closure that makes the call.
struct Creation {
    const char* call;
    // Calls it; *made is what it handed out (null when nothing).
    std::function<HRESULT(IUnknown** made)> create;
};

// A Mesh object of `vertices` points and one face, in text.
std::string BigXMesh(unsigned vertices)
{
    // Writes `vertices` points all at the origin, then one face; the face indexes 0, 1 and 2, so
    // vertices must be at least 3.
    std::string text = "xof 0303txt 0032\nMesh Big {\n" + std::to_string(vertices) + ";\n";
    // Each point is written as exactly 7 characters, so one reservation avoids regrowing a
    // multi-megabyte string.
    text.reserve(text.size() + vertices * 7 + 32);
    for (unsigned i = 0; i < vertices; ++i)
        text += i + 1 < vertices ? "0;0;0;," : "0;0;0;;\n";
    return text + "1;\n3;0,1,2;;\n}\n";
}

class CreationOutOfMemoryChild : public NullDeviceTest { };

// Runs only when spawned by the test at the end; the DISABLED_ prefix keeps it out of ordinary
// runs.
TEST_F(CreationOutOfMemoryChild, DISABLED_EveryCallAnswersItsFailure)
{
    // What the loads read from and write into, made while there is memory.
    const std::string row = std::string(1, '\0') + std::string(8, '\x7f'); // filter byte, two pixels
    const std::string png = imagetest::Png(2, 2, 8, 6, row + row);
    const uint32_t pixels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    const RECT pixelsRect = {0, 0, 2, 2};
    IDirect3DSurface9* large = nullptr;
    IDirect3DSurface9* small = nullptr;
    // A 2048 by 2048 target and a 2 by 2 source for the surface loads that scale up.
    ASSERT_EQ(
        m_device->CreateOffscreenPlainSurface(2048, 2048, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &large, nullptr),
        D3D_OK);
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(2, 2, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &small, nullptr),
        D3D_OK);
    ID3DXMesh* points = nullptr;
    // A mesh of 1500000 position-only vertices, used as the source of the FVF clone.
    ASSERT_EQ(D3DXCreateMesh(1, 1500000, D3DXMESH_32BIT | D3DXMESH_SYSTEMMEM, kPosition, m_device, &points),
        D3D_OK);
    // Three million points, about 21 MB of text, parsed once here so that only the skin-mesh load
    // runs short of memory.
    const std::string xText = BigXMesh(3000000);
    ID3DXFileData* xMesh = nullptr;
    {
        ID3DXFile* file = nullptr;
        ASSERT_EQ(D3DXFileCreate(&file), S_OK);
        // The standard templates must be registered before a Mesh object can be parsed.
        file->RegisterTemplates(D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES);
        D3DXF_FILELOADMEMORY memory = {xText.data(), xText.size()};
        ID3DXFileEnumObject* objects = nullptr;
        ASSERT_EQ(file->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, &objects), S_OK);
        objects->GetChild(0, &xMesh);
        objects->Release();
        file->Release();
        ASSERT_NE(xMesh, nullptr);
    }
    // An effect padded with a 48 MiB comment, so that compiling it needs a large allocation.
    const std::string effect = "glsl common { /* " + std::string(48 << 20, 'n') + " */ }\n";

    const Creation cases[] = {
        {"CreateTexture",
            [&](IUnknown** made) {
                IDirect3DTexture9* texture = nullptr;
                // 4096 by 4096 pixels of 4 bytes is 64 MiB, well above the 16 MiB headroom.
                const HRESULT hr = m_device->CreateTexture(
                    4096, 4096, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
                *made = texture;
                return hr;
            }},
        {"CreateOffscreenPlainSurface",
            [&](IUnknown** made) {
                IDirect3DSurface9* surface = nullptr;
                const HRESULT hr = m_device->CreateOffscreenPlainSurface(
                    4096, 4096, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &surface, nullptr);
                *made = surface;
                return hr;
            }},
        {"CreateVertexBuffer",
            [&](IUnknown** made) {
                IDirect3DVertexBuffer9* buffer = nullptr;
                const HRESULT hr
                    = m_device->CreateVertexBuffer(64 << 20, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr);
                *made = buffer;
                return hr;
            }},
        {"CreateIndexBuffer",
            [&](IUnknown** made) {
                IDirect3DIndexBuffer9* buffer = nullptr;
                const HRESULT hr = m_device->CreateIndexBuffer(
                    64 << 20, 0, D3DFMT_INDEX32, D3DPOOL_SYSTEMMEM, &buffer, nullptr);
                *made = buffer;
                return hr;
            }},
        {"D3DXCreateTextureFromFileInMemoryEx (scaled up)",
            [&](IUnknown** made) {
                IDirect3DTexture9* texture = nullptr;
                const HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(m_device, png.data(), UINT(png.size()),
                    2048, 2048, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR, D3DX_DEFAULT, 0,
                    nullptr, nullptr, &texture);
                *made = texture;
                return hr;
            }},
        {"D3DXLoadSurfaceFromFileInMemory (scaled up)",
            [&](IUnknown**) {
                // Loads into the existing large surface, so nothing is handed out and made stays
                // null.
                return D3DXLoadSurfaceFromFileInMemory(large, nullptr, nullptr, png.data(), UINT(png.size()),
                    nullptr, D3DX_FILTER_LINEAR, 0, nullptr);
            }},
        {"D3DXLoadSurfaceFromMemory (scaled up)",
            [&](IUnknown**) {
                return D3DXLoadSurfaceFromMemory(large, nullptr, nullptr, pixels, D3DFMT_A8R8G8B8, 8, nullptr,
                    &pixelsRect, D3DX_FILTER_LINEAR, 0);
            }},
        {"D3DXLoadSurfaceFromSurface (scaled up)",
            [&](IUnknown**) {
                return D3DXLoadSurfaceFromSurface(
                    large, nullptr, nullptr, small, nullptr, nullptr, D3DX_FILTER_LINEAR, 0);
            }},
        {"D3DXCreateMesh",
            [&](IUnknown** made) {
                ID3DXMesh* mesh = nullptr;
                // 2000000 vertices of 32 bytes is 64 MB.
                const HRESULT hr = D3DXCreateMesh(
                    1, 2000000, D3DXMESH_32BIT | D3DXMESH_MANAGED, kPositionNormalUv, m_device, &mesh);
                *made = mesh;
                return hr;
            }},
        {"CloneMeshFVF",
            [&](IUnknown** made) {
                ID3DXMesh* clone = nullptr;
                // The clone widens 1500000 vertices to 32 bytes each, 48 MB.
                const HRESULT hr = points->CloneMeshFVF(D3DXMESH_32BIT | D3DXMESH_SYSTEMMEM,
                    D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, m_device, &clone);
                *made = clone;
                return hr;
            }},
        {"D3DXLoadMeshFromXInMemory",
            [&](IUnknown** made) {
                ID3DXMesh* mesh = nullptr;
                const HRESULT hr = D3DXLoadMeshFromXInMemory(xText.data(), DWORD(xText.size()),
                    D3DXMESH_SYSTEMMEM, m_device, nullptr, nullptr, nullptr, nullptr, &mesh);
                *made = mesh;
                return hr;
            }},
        {"D3DXLoadSkinMeshFromXof",
            [&](IUnknown** made) {
                ID3DXMesh* mesh = nullptr;
                ID3DXSkinInfo* skin = nullptr;
                const HRESULT hr = D3DXLoadSkinMeshFromXof(
                    xMesh, D3DXMESH_SYSTEMMEM, m_device, nullptr, nullptr, nullptr, nullptr, &skin, &mesh);
                // The skin info must be handed out exactly when the call succeeds.
                EXPECT_EQ(skin != nullptr, SUCCEEDED(hr));
                if (skin)
                    skin->Release();
                *made = mesh;
                return hr;
            }},
        {"D3DXCreateEffect",
            [&](IUnknown** made) {
                ID3DXEffect* created = nullptr;
                const HRESULT hr = D3DXCreateEffect(m_device, effect.data(), UINT(effect.size()), nullptr,
                    nullptr, 0, nullptr, &created, nullptr);
                *made = created;
                return hr;
            }},
    };
    // Snapshot of the device's live objects before any case runs; each failed call must leave it
    // unchanged.
    const std::vector<std::string> objects = platform::d3d9::LiveObjects(m_device);
    for (const Creation& c : cases) {
        IUnknown* made = nullptr;
        HRESULT hr;
        {
            // The limit lasts only for the call, so the checks and the retry below run with the
            // memory back.
            AddressSpaceLimit limit(kHeadroom);
            hr = c.create(&made);
        }
        EXPECT_EQ(hr, E_OUTOFMEMORY) << c.call;
        EXPECT_EQ(made, nullptr) << c.call;
        EXPECT_EQ(platform::d3d9::LiveObjects(m_device), objects) << c.call;
        // Whatever a failing call handed out is released before the retry.
        if (made)
            made->Release();
        // With the memory back, the same call makes its object.
        EXPECT_EQ(c.create(&made), D3D_OK) << c.call;
        if (made)
            made->Release();
    }
    // The shared inputs made at the start are released last.
    xMesh->Release();
    points->Release();
    small->Release();
    large->Release();
}

TEST(CreationOutOfMemory, EveryCallAnswersItsFailureInsteadOfThrowing)
{
    // Under AddressSanitizer memory cannot be made to run out, so the case is skipped.
    if (!kCanRunOutOfMemory)
        GTEST_SKIP() << "memory cannot be made to run out under AddressSanitizer";
    // Runs this program again with only the child test, so the lowered address-space limit affects
    // that process alone.
    const pid_t child = SpawnSelf("CreationOutOfMemoryChild.DISABLED_EveryCallAnswersItsFailure");
    ASSERT_GT(child, 0);
    // Exit code 0 means every expectation in the child passed; 120000 bounds the wait.
    EXPECT_EQ(WaitForExit(child, 120000), 0);
}

} // namespace creation_out_of_memory
} // namespace tmtest
