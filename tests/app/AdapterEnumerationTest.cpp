// The adapter enumeration of the options panel and the texture manager, on a fake adapter.

#include "services/AdapterEnumeration.h"
#include "tests/app/FakeDirect3D.h"

#include <gtest/gtest.h>

namespace tmtest {
namespace {

// Builds a display mode from width, height and refresh rate, in the 32-bit X8R8G8B8 format unless
// another is given; the fields follow the order of D3DDISPLAYMODE.
constexpr D3DDISPLAYMODE Mode(UINT w, UINT h, UINT hz, D3DFORMAT f = D3DFMT_X8R8G8B8)
{
    return D3DDISPLAYMODE {w, h, hz, f};
}

class AdapterEnumerationTest : public ::testing::Test {
protected:
    // The fake adapter's desktop runs at 1280 by 1024 and 75 Hz. Its mode list mixes in a 60 Hz
    // mode, a 640 by 400 size and two 16-bit formats, so the tests can see what the enumeration
    // drops. Its second device is a reference device.
    static FakeAdapter SeventyFiveHertz()
    {
        FakeAdapter adapter;
        adapter.desktop = Mode(1280, 1024, 75);
        adapter.modes = {Mode(1280, 1024, 75), Mode(1280, 1024, 60), Mode(1024, 768, 75), Mode(640, 400, 75),
            Mode(800, 600, 75, D3DFMT_R5G6B5), Mode(1024, 768, 75, D3DFMT_X1R5G5B5)};
        adapter.devices = {FakeDevice(), FakeDevice()};
        adapter.devices[1].type = D3DDEVTYPE_REF;
        return adapter;
    }
    AdapterEnumeration enumeration;
};

TEST_F(AdapterEnumerationTest, ListsOnlyTheDesktopRefreshRateAndUsableSizes)
{
    FakeDirect3D d3d({SeventyFiveHertz()});
    // Only one adapter exists, yet index 7 is asked for; the test expects success and the first
    // adapter's data.
    ASSERT_EQ(enumeration.Enumerate(&d3d, 7, nullptr), S_OK)
        << "an adapter past the last one means the first";
    const auto& modes = enumeration.Adapter().displayModes;
    // Of the six listed modes, two are expected to go: 1280 by 1024 at 60 Hz, whose rate is not
    // the desktop's 75, and the 640 by 400 size. The four left are ordered by width, and at 1024
    // by 768 X8R8G8B8 comes before X1R5G5B5.
    const D3DDISPLAYMODE expected[] = {Mode(800, 600, 75, D3DFMT_R5G6B5), Mode(1024, 768, 75),
        Mode(1024, 768, 75, D3DFMT_X1R5G5B5), Mode(1280, 1024, 75)};
    ASSERT_EQ(modes.size(), 4u);
    for (size_t i = 0; i < modes.size(); ++i) {
        EXPECT_EQ(modes[i].Width, expected[i].Width) << i;
        EXPECT_EQ(modes[i].Format, expected[i].Format) << i;
        EXPECT_EQ(modes[i].RefreshRate, 75u) << i;
    }
    ASSERT_EQ(enumeration.Adapter().devices.size(), 2u);
    EXPECT_EQ(enumeration.Adapter().devices[0]->deviceType, D3DDEVTYPE_HAL);
    // Only the HAL device's combinations are checked; each must give both depth formats and the
    // same two vertex processing values, in this order.
    for (const auto& combination : enumeration.Adapter().devices[0]->combinations) {
        // 16-bit depth counts here; pure and mixed processing are never offered.
        EXPECT_EQ(combination->depthFormats, (std::vector<D3DFORMAT> {D3DFMT_D24S8, D3DFMT_D16}));
        EXPECT_EQ(combination->vertexProcessingKinds, (std::vector<int> {2, 0}));
    }

    // Without a Direct3D object there is nothing to enumerate, and the call is expected to report
    // E_FAIL.
    EXPECT_EQ(enumeration.Enumerate(nullptr, 0, nullptr), E_FAIL);
}

TEST_F(AdapterEnumerationTest, FindsDisplayModesExactlyThenWithoutTheRefreshRate)
{
    FakeDirect3D d3d({SeventyFiveHertz()});
    ASSERT_EQ(enumeration.Enumerate(&d3d, 0, nullptr), S_OK);
    const AdapterRecord& adapter = enumeration.Adapter();
    // Size, rate and format all match a listed mode, so the listed mode itself comes back.
    const D3DDISPLAYMODE* exact = adapter.FindDisplayMode(Mode(1024, 768, 75));
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->Format, D3DFMT_X8R8G8B8);
    // No mode runs at 85 Hz, so the second step ignores the rate and returns the 75 Hz mode of the
    // same size and format.
    const D3DDISPLAYMODE* anyRate = adapter.FindDisplayMode(Mode(1024, 768, 85));
    ASSERT_NE(anyRate, nullptr);
    EXPECT_EQ(anyRate->RefreshRate, 75u);
    // The size exists but not in R5G6B5, so neither the exact step nor the rate-free step finds
    // it.
    EXPECT_EQ(adapter.FindDisplayMode(Mode(1024, 768, 75, D3DFMT_R5G6B5)), nullptr);
    EXPECT_EQ(adapter.FindDisplayMode(Mode(1280, 1024, 60, D3DFMT_R5G6B5)), nullptr);
}

TEST_F(AdapterEnumerationTest, SelectsCombinationsAndAnswersFormatChecksOnlyAfterwards)
{
    FakeDirect3D d3d({SeventyFiveHertz()});
    ASSERT_EQ(enumeration.Enumerate(&d3d, 0, nullptr), S_OK);
    // Format checks depend on a selected combination; before any selection even a common texture
    // format is reported unsupported.
    EXPECT_FALSE(enumeration.SupportsFormat(0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8)) << "nothing selected yet";

    // Asking for a windowed combination picks one on the desktop format, with the 24-bit depth
    // format and the first vertex processing value from the list above.
    ASSERT_TRUE(enumeration.SelectCombination(true));
    const AdapterCombination* windowed = enumeration.SelectedCombination();
    EXPECT_TRUE(windowed->windowed);
    EXPECT_EQ(windowed->adapterFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(windowed->backBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(enumeration.DepthFormat(), D3DFMT_D24S8);
    EXPECT_EQ(enumeration.VertexProcessingKind(), 2);
    EXPECT_TRUE(enumeration.SupportsFormat(0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8));
    EXPECT_FALSE(enumeration.SupportsFormat(0, D3DRTYPE_TEXTURE, D3DFMT_DXT1));

    // A listed mode of another format: a full-screen combination on that format.
    ASSERT_TRUE(enumeration.SelectDisplayMode(Mode(800, 600, 75, D3DFMT_R5G6B5)));
    EXPECT_EQ(enumeration.RequestedMode().Width, 800u);
    EXPECT_FALSE(enumeration.SelectedCombination()->windowed);
    EXPECT_EQ(enumeration.SelectedCombination()->adapterFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(enumeration.SelectedCombination()->backBufferFormat, D3DFMT_R5G6B5);

    // A mode the adapter does not list falls back to the desktop mode.
    ASSERT_TRUE(enumeration.SelectDisplayMode(Mode(1600, 1200, 75)));
    EXPECT_EQ(enumeration.RequestedMode().Width, 1280u);
    EXPECT_EQ(enumeration.SelectedCombination()->adapterFormat, D3DFMT_X8R8G8B8);

    // The index counts into the filtered list of four modes, so 0 is the 800 by 600 mode and 4 is
    // one past the end.
    ASSERT_TRUE(enumeration.SelectDisplayModeAt(0));
    EXPECT_EQ(enumeration.RequestedMode().Width, 800u);
    EXPECT_FALSE(enumeration.SelectDisplayModeAt(4));
}

} // namespace
} // namespace tmtest
