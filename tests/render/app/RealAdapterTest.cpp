// The enumerations and the settings search against the real display of the layer (SDL's offscreen
// driver with OpenGL): what the framework and the saver choose there.

#include "app/DeviceSettings.h"
#include "services/AdapterEnumeration.h"
#include "services/DeviceEnumeration.h"

#include <gtest/gtest.h>

namespace tmtest {
namespace {

// Both enumeration paths are run on the real adapter 0. Each must end on a hardware device that
// matches the current desktop mode.
TEST(RealAdapter, TheSearchesFindAHardwareDeviceOnTheDesktopMode)
{
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DDISPLAYMODE desktop = {};
    // The desktop mode is the reference: the fullscreen search is expected to land on its size,
    // and the windowed search on its format.
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &desktop), D3D_OK);
    {
        DeviceEnumeration enumeration;
        enumeration.direct3D = d3d;
        enumeration.usesDepthBuffer = true;
        ASSERT_EQ(enumeration.Enumerate(), S_OK);
        ASSERT_FALSE(enumeration.Adapters().empty());
        // The test expects the enumeration to list no display mode smaller than 640x480.
        for (const D3DDISPLAYMODE& mode : enumeration.Adapters()[0]->displayModes) {
            EXPECT_GE(mode.Width, 640u);
            EXPECT_GE(mode.Height, 480u);
        }

        DeviceSettings settings;
        ASSERT_TRUE(settings.FindFullscreen(enumeration, false, false, nullptr));
        EXPECT_EQ(settings.fullscreenPart.deviceInfo->deviceType, D3DDEVTYPE_HAL);
        EXPECT_EQ(settings.fullscreenPart.displayMode.Width, desktop.Width);
        EXPECT_EQ(settings.fullscreenPart.displayMode.Height, desktop.Height);
        EXPECT_NE(settings.fullscreenPart.depthStencilFormat, D3DFMT_UNKNOWN);
        ASSERT_TRUE(settings.FindWindowed(enumeration, false, false, desktop, 640, 480));
        EXPECT_EQ(settings.windowedPart.deviceInfo->deviceType, D3DDEVTYPE_HAL);
        EXPECT_EQ(settings.windowedPart.deviceCombo->backBufferFormat, desktop.Format);
        EXPECT_NE(settings.windowedPart.vertexProcessingKind, SoftwareVertexProcessing);
    }
    {
        // AdapterEnumeration is a process-wide instance, so whatever it enumerates here lives past
        // this scope.
        AdapterEnumeration& adapter = AdapterEnumeration::Instance();
        ASSERT_EQ(adapter.Enumerate(d3d, 0, nullptr), S_OK);
        adapter.chosenDeviceType = D3DDEVTYPE_HAL;
        ASSERT_TRUE(adapter.SelectCombination(true));
        EXPECT_EQ(adapter.SelectedCombination()->adapterFormat, desktop.Format);
        EXPECT_TRUE(adapter.SupportsFormat(0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8));
        EXPECT_TRUE(adapter.SupportsFormat(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_R32F));
    }
    // A count of zero shows that neither enumeration, the shared instance included, still holds a
    // reference to d3d.
    EXPECT_EQ(d3d->Release(), 0u);
}

} // namespace
} // namespace tmtest
