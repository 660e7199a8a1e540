#pragma once
// A device drawing offscreen into a small back buffer, with read-back, colour comparison and
// pictures saved under $TM_RENDER_OUT.

#include <d3d9.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tmtest {

// 0xAARRGGBB pixels of a surface, top row first (A8R8G8B8 and X8R8G8B8 surfaces).
struct Picture {
    UINT width = 0;
    UINT height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(UINT x, UINT y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Picture ReadPicture(IDirect3DSurface9* surface);
// The device's back buffer as it is now.
Picture BackBufferPicture(IDirect3DDevice9* device);
// Floats of an R32F surface, top row first.
std::vector<float> ReadFloats(IDirect3DSurface9* surface);
// Whether each of red, green, blue (and alpha when checked) is within tolerance.
::testing::AssertionResult ColourNear(uint32_t actual, uint32_t expected, int tolerance, bool alpha = false);

D3DMATRIX Identity();
D3DMATRIX Translation(float x, float y, float z);
D3DMATRIX Scaling(float x, float y, float z);
// Left-handed perspective projection, z in [0, 1].
D3DMATRIX Perspective(float fovY, float aspect, float zNear, float zFar);

class D3d9RenderTest : public ::testing::Test {
protected:
    static constexpr UINT kWidth = 64;
    static constexpr UINT kHeight = 64;

    void SetUp() override;
    void TearDown() override;

    // The back buffer as it is now.
    Picture BackBuffer();
    // Saves a picture as <test name>[-suffix].png in the render output folder.
    void Save(const Picture& picture, const std::string& suffix = "");
    // A managed A8R8G8B8 texture filled from 0xAARRGGBB texels (top row first).
    IDirect3DTexture9* MakeTexture(UINT width, UINT height, const std::vector<uint32_t>& texels);

    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    D3DPRESENT_PARAMETERS m_params = {};
};

// Vertex formats of the tests.
struct ScreenVertex { // D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct ColourVertex { // D3DFVF_XYZ | D3DFVF_DIFFUSE
    float x, y, z;
    D3DCOLOR colour;
};
constexpr DWORD kColourFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

struct LitVertex { // D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

} // namespace tmtest
