// The Direct3D object: adapters, modes, format checks and caps.

#include "tests/platform/d3d9/NullDeviceTest.h"

#include <tuple>

namespace tmtest {
namespace {

using D3d9Object = NullDeviceTest;

TEST(D3d9Create, OnlyVersion32)
{
    // Version 31 is refused with a null result; 32 gives an object whose Release returns 0.
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    IDirect3D9* d3d = Direct3DCreate9(32);
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(d3d->Release(), 0u);
}

TEST_F(D3d9Object, AdapterOffersSortedModesIncludingTheDesktop)
{
    ASSERT_GE(m_d3d->GetAdapterCount(), 1u);
    D3DDISPLAYMODE desktop;
    ASSERT_EQ(m_d3d->GetAdapterDisplayMode(0, &desktop), D3D_OK);
    EXPECT_GE(desktop.Width, 640u);
    EXPECT_GT(desktop.RefreshRate, 0u);
    // Counts modes for the desktop format only.
    const UINT count = m_d3d->GetAdapterModeCount(0, desktop.Format);
    ASSERT_GE(count, 1u);
    bool desktopListed = false;
    D3DDISPLAYMODE previous = {};
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode;
        ASSERT_EQ(m_d3d->EnumAdapterModes(0, desktop.Format, i, &mode), D3D_OK);
        EXPECT_EQ(mode.Format, desktop.Format);
        // Each mode must not sort before the previous one by width, then height, then refresh
        // rate; previous starts at all zeros, so the first mode always passes.
        EXPECT_LE(std::make_tuple(previous.Width, previous.Height, previous.RefreshRate),
            std::make_tuple(mode.Width, mode.Height, mode.RefreshRate));
        desktopListed = desktopListed
            || (mode.Width == desktop.Width && mode.Height == desktop.Height
                && mode.RefreshRate == desktop.RefreshRate);
        previous = mode;
    }
    EXPECT_TRUE(desktopListed);
    D3DDISPLAYMODE mode;
    // An index equal to the count is one past the end.
    EXPECT_EQ(m_d3d->EnumAdapterModes(0, desktop.Format, count, &mode), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_d3d->GetAdapterModeCount(0, D3DFMT_A8R8G8B8), 0u); // not a display format
    // A missing adapter yields zero modes rather than an error.
    EXPECT_EQ(m_d3d->GetAdapterModeCount(5, desktop.Format), 0u);

    D3DADAPTER_IDENTIFIER9 identifier;
    ASSERT_EQ(m_d3d->GetAdapterIdentifier(0, 0, &identifier), D3D_OK);
    EXPECT_NE(identifier.Description[0], '\0');
}

// One CheckDeviceType call: device type, adapter and back-buffer formats, windowed flag, and the
// result expected.
struct TypeCase {
    D3DDEVTYPE type;
    D3DFORMAT adapter;
    D3DFORMAT backBuffer;
    BOOL windowed;
    HRESULT expected;
};

TEST_F(D3d9Object, DeviceTypesAndFormatPairs)
{
    // REF answers like HAL for a windowed pair, while SW is not available at all.
    const TypeCase cases[] = {
        {D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE, D3D_OK},
        {D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, TRUE, D3D_OK},
        {D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, TRUE, D3D_OK}, // drawn into the desktop
        {D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, FALSE, D3D_OK},
        {D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, FALSE,
            D3DERR_NOTAVAILABLE}, // full screen: same depth
        {D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE, D3DERR_NOTAVAILABLE}, // no 16-bit modes
        {D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE, D3D_OK},
        {D3DDEVTYPE_SW, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE, D3DERR_NOTAVAILABLE},
    };
    for (const TypeCase& c : cases) {
        // Enums print as numbers, identifying the failing case.
        EXPECT_EQ(m_d3d->CheckDeviceType(0, c.type, c.adapter, c.backBuffer, c.windowed), c.expected)
            << c.type << " " << c.adapter << " " << c.backBuffer << " " << c.windowed;
    }
    // An adapter index past the count is an invalid call, not NOTAVAILABLE.
    EXPECT_EQ(m_d3d->CheckDeviceType(9, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE),
        D3DERR_INVALIDCALL);
}

// One CheckDeviceFormat query: usage, resource type, format and the result expected.
struct FormatCase {
    DWORD usage;
    D3DRESOURCETYPE type;
    D3DFORMAT format;
    HRESULT expected;
};

TEST_F(D3d9Object, FormatChecksAnswerWhatCanBeMade)
{
    // Of the depth formats asked, only D24S8, D24X8, D32 and D16 are offered. Mipmap generation
    // and cube textures are refused, while a float render-target texture is accepted.
    const FormatCase cases[] = {
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24X8, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D32, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D15S1, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24X4S4, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        {D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE, D3DFMT_R5G6B5, D3D_OK},
        {D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE, D3DFMT_A8, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_AUTOGENMIPMAP, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_R32F, D3D_OK},
        {0, D3DRTYPE_SURFACE, D3DFMT_R8G8B8, D3D_OK}, // plain surfaces in memory
        {0, D3DRTYPE_CUBETEXTURE, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
    };
    for (const FormatCase& c : cases) {
        // Every check uses the HAL device over an X8R8G8B8 adapter.
        EXPECT_EQ(m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.type, c.format),
            c.expected)
            << c.usage << " " << c.format;
    }
    // Every texture format the check accepts can be made, and the others cannot.
    const D3DFORMAT formats[] = {D3DFMT_R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,
        D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_R3G3B2, D3DFMT_A8R3G3B2, D3DFMT_X4R4G4B4,
        D3DFMT_A2B10G10R10, D3DFMT_A2R10G10B10, D3DFMT_A16B16G16R16, D3DFMT_L8, D3DFMT_DXT1, D3DFMT_DXT3,
        D3DFMT_DXT5, D3DFMT_R32F, D3DFMT_D16, D3DFMT_P8};
    // Each format gets both calls with no usage: the check, and an 8 by 8 single-level MANAGED
    // texture.
    for (D3DFORMAT format : formats) {
        const bool offered
            = m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, format)
            == D3D_OK;
        IDirect3DTexture9* texture = nullptr;
        const HRESULT made = m_device->CreateTexture(8, 8, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr);
        EXPECT_EQ(made == D3D_OK, offered) << format;
        // texture starts null, so only textures that were made get released.
        if (texture)
            texture->Release();
    }
}

TEST_F(D3d9Object, SingleSampledTargetsOnly)
{
    // Starts at 7 so the test sees the call overwrite it: 1 quality level for no multisampling,
    // and 0 when the type is not available.
    DWORD quality = 7;
    EXPECT_EQ(m_d3d->CheckDeviceMultiSampleType(
                  0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_NONE, &quality),
        D3D_OK);
    EXPECT_EQ(quality, 1u);
    EXPECT_EQ(m_d3d->CheckDeviceMultiSampleType(
                  0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_4_SAMPLES, &quality),
        D3DERR_NOTAVAILABLE);
    EXPECT_EQ(quality, 0u);
    // 17 lies beyond 16, the largest sample count the enum defines, so it is an invalid call
    // rather than unavailable.
    EXPECT_EQ(m_d3d->CheckDeviceMultiSampleType(
                  0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_TYPE(17), &quality),
        D3DERR_INVALIDCALL);
    // The depth match agrees with the format checks: D24S8 pairs, D15S1 does not.
    EXPECT_EQ(
        m_d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_D24S8),
        D3D_OK);
    EXPECT_EQ(
        m_d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_D15S1),
        D3DERR_NOTAVAILABLE);
}

TEST_F(D3d9Object, HalReportsShaderModelThreeWithHardwareVertexProcessing)
{
    // The HAL caps claim shader model 3.0 and hardware transform and lighting. They also claim
    // textures that need not be square or a power of two and are at least 2048 wide, at least two
    // render targets and a one-interval present.
    D3DCAPS9 caps;
    ASSERT_EQ(m_d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(caps.VertexShaderVersion, static_cast<DWORD>(D3DVS_VERSION(3, 0)));
    EXPECT_EQ(caps.PixelShaderVersion, static_cast<DWORD>(D3DPS_VERSION(3, 0)));
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_FALSE(caps.PrimitiveMiscCaps & D3DPMISCCAPS_NULLREFERENCE);
    EXPECT_FALSE(caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY));
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    EXPECT_GE(caps.NumSimultaneousRTs, 2u);
    EXPECT_TRUE(caps.PresentationIntervals & D3DPRESENT_INTERVAL_ONE);
    // The SW device type has no caps, matching CheckDeviceType above.
    EXPECT_EQ(m_d3d->GetDeviceCaps(0, D3DDEVTYPE_SW, &caps), D3DERR_NOTAVAILABLE);

    D3DCAPS9 deviceCaps;
    ASSERT_EQ(m_device->GetDeviceCaps(&deviceCaps), D3D_OK);
    // The device's own caps agree with the object's for the HAL.
    EXPECT_EQ(deviceCaps.MaxTextureWidth, caps.MaxTextureWidth);
}

} // namespace
} // namespace tmtest
