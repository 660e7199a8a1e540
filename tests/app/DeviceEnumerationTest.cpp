// The framework's device enumeration and its settings search against a table of fake adapters.

#include "services/DeviceEnumeration.h"
#include "app/DeviceSettings.h"
#include "app/FormatName.h"
#include "tests/app/FakeDirect3D.h"

#include <gtest/gtest.h>

#include <memory>

namespace tmtest {
namespace {
namespace device_enumeration_test {

// Builds a display mode in X8R8G8B8 unless another format is given.
constexpr D3DDISPLAYMODE Mode(UINT w, UINT h, UINT hz, D3DFORMAT f = D3DFMT_X8R8G8B8)
{
    return D3DDISPLAYMODE {w, h, hz, f};
}

// D3DDISPLAYMODE has no equality operator, so all four fields are compared one by one.
bool SameMode(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b)
{
    return a.Width == b.Width && a.Height == b.Height && a.RefreshRate == b.RefreshRate
        && a.Format == b.Format;
}

// The screensaver's acceptance: a HAL device with vertex shaders takes hardware processing only,
// any other device software only; never a pure device.
bool SaverAccepts(const D3DCAPS9& caps, VertexProcessingKind kind, D3DFORMAT)
{
    // A pure device is refused before the caps are looked at.
    if (kind == PureHardwareVertexProcessing)
        return false;
    // The low 16 bits hold the major and minor shader version. For example, 0xFFFE0300 gives
    // 0x0300, which is at least 0x0101 and counts as shaders; 0xFFFE0000 gives 0 and does not.
    const bool shaders = caps.DeviceType == D3DDEVTYPE_HAL && (caps.VertexShaderVersion & 0xFFFF) >= 0x0101;
    return shaders ? kind == HardwareVertexProcessing || kind == MixedVertexProcessing
                   : kind == SoftwareVertexProcessing;
}

// The desktop is 1024 by 768 at 60 Hz. The mode list is unsorted, has 320 by 240 below the
// minimum, and one R5G6B5 mode.
FakeAdapter DesktopAdapter()
{
    FakeAdapter adapter;
    adapter.desktop = Mode(1024, 768, 60);
    adapter.modes = {Mode(1024, 768, 75), Mode(320, 240, 60), Mode(1024, 768, 60), Mode(640, 480, 60),
        Mode(800, 600, 60, D3DFMT_R5G6B5)};
    return adapter;
}

// Wraps the adapters in a fake Direct3D and enumerates with a depth buffer and the saver's
// acceptance, checking for success at construction.
struct Enumerated {
    explicit Enumerated(std::vector<FakeAdapter> adapters) : d3d(std::move(adapters))
    {
        enumeration.direct3D = &d3d;
        enumeration.usesDepthBuffer = true;
        enumeration.confirmDevice = SaverAccepts;
        EXPECT_EQ(enumeration.Enumerate(), S_OK);
    }
    // Searches every adapter, device and combination for the first one with the given type,
    // windowing and formats; returns nullptr when there is none.
    const DeviceCombo* Combo(
        D3DDEVTYPE type, bool windowed, D3DFORMAT adapterFormat, D3DFORMAT backBuffer) const
    {
        for (const auto& adapter : enumeration.Adapters())
            for (const auto& device : adapter->deviceInfos)
                for (const auto& combo : device->deviceCombos)
                    if (device->deviceType == type && combo->windowed == windowed
                        && combo->adapterFormat == adapterFormat && combo->backBufferFormat == backBuffer)
                        return combo.get();
        return nullptr;
    }
    FakeDirect3D d3d;
    DeviceEnumeration enumeration;
};

TEST(DeviceEnumeration, ListsModesCombinationsAndWhatGoesWithThem)
{
    FakeAdapter adapter = DesktopAdapter();
    adapter.multisampleTypes = {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_2_SAMPLES};
    // D24S8 cannot be used with 2 samples, so that pair should appear as a conflict.
    adapter.depthConflicts = {{D3DFMT_D24S8, D3DMULTISAMPLE_2_SAMPLES}};
    adapter.devices = {FakeDevice(), FakeDevice()};
    adapter.devices[1].type = D3DDEVTYPE_REF;
    Enumerated e({adapter});

    ASSERT_EQ(e.enumeration.Adapters().size(), 1u);
    const AdapterInfo& info = *e.enumeration.Adapters()[0];
    // Nothing below 640 x 480; sorted by width, height, format, refresh rate.
    const D3DDISPLAYMODE expected[]
        = {Mode(640, 480, 60), Mode(800, 600, 60, D3DFMT_R5G6B5), Mode(1024, 768, 60), Mode(1024, 768, 75)};
    ASSERT_EQ(info.displayModes.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(SameMode(info.displayModes[i], expected[i])) << i;
    ASSERT_EQ(info.deviceInfos.size(), 2u);
    EXPECT_EQ(info.deviceInfos[0]->deviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(info.deviceInfos[1]->deviceType, D3DDEVTYPE_REF);

    // The windowed combination is on the desktop format; the full-screen one has an A8R8G8B8 back
    // buffer on an X8R8G8B8 adapter format.
    const DeviceCombo* windowed = e.Combo(D3DDEVTYPE_HAL, true, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8);
    const DeviceCombo* fullscreen = e.Combo(D3DDEVTYPE_HAL, false, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8);
    ASSERT_TRUE(windowed && fullscreen);
    // Windowed combinations exist only on the desktop format, while full screen is allowed on
    // R5G6B5 as well.
    EXPECT_EQ(e.Combo(D3DDEVTYPE_HAL, true, D3DFMT_R5G6B5, D3DFMT_R5G6B5), nullptr)
        << "not the desktop format";
    EXPECT_NE(e.Combo(D3DDEVTYPE_HAL, false, D3DFMT_R5G6B5, D3DFMT_R5G6B5), nullptr);
    // 16-bit depth is below the 23 bits asked for.
    EXPECT_EQ(windowed->depthStencilFormats, std::vector<D3DFORMAT> {D3DFMT_D24S8});
    EXPECT_EQ(windowed->multisampleTypes,
        (std::vector<D3DMULTISAMPLE_TYPE> {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_2_SAMPLES}));
    // A conflicting pair is recorded as a conflict, and the 2-sample type stays in the list.
    ASSERT_EQ(windowed->conflicts.size(), 1u);
    EXPECT_EQ(windowed->conflicts[0].depthFormat, D3DFMT_D24S8);
    EXPECT_EQ(windowed->conflicts[0].multisampleType, D3DMULTISAMPLE_2_SAMPLES);
    // A window never presents every second or later vertical blank.
    EXPECT_EQ(windowed->presentIntervals,
        (std::vector<UINT> {
            D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT, D3DPRESENT_INTERVAL_ONE}));
    EXPECT_EQ(fullscreen->presentIntervals,
        (std::vector<UINT> {D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT,
            D3DPRESENT_INTERVAL_ONE, D3DPRESENT_INTERVAL_TWO}));
    // The application's acceptance decides the vertex processing kinds.
    EXPECT_EQ(windowed->vertexProcessingKinds, std::vector<VertexProcessingKind> {HardwareVertexProcessing});
    // By SaverAccepts, a REF device never counts as having shaders, so it keeps software
    // processing only.
    EXPECT_EQ(e.Combo(D3DDEVTYPE_REF, true, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8)->vertexProcessingKinds,
        std::vector<VertexProcessingKind> {SoftwareVertexProcessing});
}

TEST(DeviceEnumeration, VertexProcessingKindsFollowTheCapsAndTheAcceptance)
{
    // Without acceptance, every kind the caps allow is listed in the order pure, hardware, mixed,
    // software. Pure needs PUREDEVICE, mixed needs usesMixedVertexProcessing, and without
    // HWTRANSFORMANDLIGHT only software remains. With the saver's acceptance, pure goes, a HAL
    // device with 3.0 shaders loses software, and shader version 0 leaves software alone.
    const struct {
        DWORD devCaps;
        DWORD shaderVersion;
        bool mixed;
        bool accept; // with the saver's acceptance, else none
        std::vector<VertexProcessingKind> kinds;
    } cases[] = {
        {D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE, 0xFFFE0300, true, false,
            {PureHardwareVertexProcessing, HardwareVertexProcessing, MixedVertexProcessing,
                SoftwareVertexProcessing}},
        {D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0xFFFE0300, false, false,
            {HardwareVertexProcessing, SoftwareVertexProcessing}},
        {0, 0xFFFE0300, true, false, {SoftwareVertexProcessing}},
        {D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE, 0xFFFE0300, true, true,
            {HardwareVertexProcessing, MixedVertexProcessing}},
        {D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0xFFFE0000, false, true, {SoftwareVertexProcessing}},
    };
    for (const auto& c : cases) {
        // Names the failing case by its caps and flags.
        SCOPED_TRACE(testing::Message() << std::hex << c.devCaps << " " << c.mixed << c.accept);
        FakeAdapter adapter = DesktopAdapter();
        adapter.devices[0].devCaps = c.devCaps;
        adapter.devices[0].vertexShaderVersion = c.shaderVersion;
        FakeDirect3D d3d({adapter});
        DeviceEnumeration enumeration;
        enumeration.direct3D = &d3d;
        enumeration.usesMixedVertexProcessing = c.mixed;
        if (c.accept)
            enumeration.confirmDevice = SaverAccepts;
        ASSERT_EQ(enumeration.Enumerate(), S_OK);
        const auto& combo = enumeration.Adapters().at(0)->deviceInfos.at(0)->deviceCombos.at(0);
        EXPECT_EQ(combo->vertexProcessingKinds, c.kinds);
    }
}

TEST(DeviceEnumeration, AnAdapterWithOnlySixteenBitDepthIsDropped)
{
    FakeAdapter shallow = DesktopAdapter();
    // Neither format reaches the depth bits asked for, so no combination keeps a depth format and
    // the whole adapter is dropped.
    shallow.depthFormats = {D3DFMT_D16, D3DFMT_D15S1};
    Enumerated e({shallow});
    EXPECT_TRUE(e.enumeration.Adapters().empty());

    // With no adapters left, both searches find nothing.
    DeviceSettings settings;
    EXPECT_FALSE(settings.FindWindowed(e.enumeration, false, false, shallow.desktop, 640, 480));
    EXPECT_FALSE(settings.FindFullscreen(e.enumeration, false, false, nullptr));

    // A default-constructed enumeration has no Direct3D object and fails.
    DeviceEnumeration none;
    EXPECT_EQ(none.Enumerate(), E_FAIL) << "no Direct3D object";
}

TEST(DeviceSettingsSearch, PicksTheBestCombinationAndDisplayMode)
{
    // These are static so the table's pointers to them stay valid.
    static const D3DDISPLAYMODE kStored800 = Mode(800, 600, 60, D3DFMT_R5G6B5);
    static const D3DDISPLAYMODE kStoredX800 = Mode(640, 480, 60);
    static const D3DDISPLAYMODE kStoredMissing = Mode(1600, 1200, 60);
    static const D3DDISPLAYMODE kStoredZeroRefresh = Mode(640, 480, 0);
    // Each case builds its devices, desktop mode, REF requirement and stored mode, then checks the
    // device type and display mode the full-screen search picks. A 70 Hz desktop rate is not
    // listed, so 1024 by 768 at 75 Hz, the last of that width in sorted order, is taken. A stored
    // R5G6B5 mode or an unlisted one falls back to the desktop mode, and a stored rate of 0 stays
    // 0.
    const struct {
        const char* name;
        std::vector<D3DDEVTYPE> types;
        D3DDISPLAYMODE desktop;
        bool requireRef;
        const D3DDISPLAYMODE* stored;
        D3DDEVTYPE expectedType;
        D3DDISPLAYMODE expectedMode;
    } cases[] = {
        {"HAL before REF, the desktop mode", {D3DDEVTYPE_REF, D3DDEVTYPE_HAL}, Mode(1024, 768, 60), false,
            nullptr, D3DDEVTYPE_HAL, Mode(1024, 768, 60)},
        {"only REF", {D3DDEVTYPE_REF}, Mode(1024, 768, 60), false, nullptr, D3DDEVTYPE_REF,
            Mode(1024, 768, 60)},
        {"REF required", {D3DDEVTYPE_HAL, D3DDEVTYPE_REF}, Mode(1024, 768, 60), true, nullptr, D3DDEVTYPE_REF,
            Mode(1024, 768, 60)},
        {"desktop rate not listed: the last mode of the desktop width", {D3DDEVTYPE_HAL}, Mode(1024, 768, 70),
            false, nullptr, D3DDEVTYPE_HAL, Mode(1024, 768, 75)},
        {"stored mode the adapter offers", {D3DDEVTYPE_HAL}, Mode(1024, 768, 60), false, &kStoredX800,
            D3DDEVTYPE_HAL, Mode(640, 480, 60)},
        {"stored mode without a refresh rate", {D3DDEVTYPE_HAL}, Mode(1024, 768, 60), false,
            &kStoredZeroRefresh, D3DDEVTYPE_HAL, Mode(640, 480, 0)},
        {"stored mode of another format", {D3DDEVTYPE_HAL}, Mode(1024, 768, 60), false, &kStored800,
            D3DDEVTYPE_HAL, Mode(1024, 768, 60)},
        {"stored mode no adapter offers: the searched mode", {D3DDEVTYPE_HAL}, Mode(1024, 768, 60), false,
            &kStoredMissing, D3DDEVTYPE_HAL, Mode(1024, 768, 60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAdapter adapter = DesktopAdapter();
        adapter.desktop = c.desktop;
        // The default devices are replaced by the case's types in the order given, so the first
        // case lists REF first to show that HAL is still chosen.
        adapter.devices.clear();
        for (D3DDEVTYPE type : c.types) {
            FakeDevice device;
            device.type = type;
            adapter.devices.push_back(device);
        }
        Enumerated e({adapter});
        DeviceSettings settings;

        ASSERT_TRUE(settings.FindFullscreen(e.enumeration, false, c.requireRef, c.stored));
        EXPECT_FALSE(settings.windowed);
        const DeviceSettingsPart& full = settings.fullscreenPart;
        EXPECT_EQ(full.deviceInfo->deviceType, c.expectedType);
        EXPECT_EQ(full.deviceCombo->adapterFormat, D3DFMT_X8R8G8B8);
        // Only a HAL device looks further than its first combination for one in the adapter's format.
        const D3DFORMAT backBuffer = c.expectedType == D3DDEVTYPE_HAL ? D3DFMT_X8R8G8B8 : D3DFMT_A8R8G8B8;
        EXPECT_EQ(full.deviceCombo->backBufferFormat, backBuffer);
        EXPECT_TRUE(SameMode(full.displayMode, c.expectedMode))
            << full.displayMode.Width << "x" << full.displayMode.Height << "@"
            << full.displayMode.RefreshRate;
        EXPECT_EQ(full.depthStencilFormat, D3DFMT_D24S8);

        // The windowed search uses the case's desktop and a 300 by 200 client area. It is expected
        // to keep the desktop mode and immediate presentation, with hardware processing on HAL and
        // software on REF.
        ASSERT_TRUE(settings.FindWindowed(e.enumeration, false, c.requireRef, c.desktop, 300, 200));
        EXPECT_TRUE(settings.windowed);
        const DeviceSettingsPart& window = settings.windowedPart;
        EXPECT_EQ(window.deviceInfo->deviceType, c.expectedType);
        EXPECT_TRUE(window.deviceCombo->windowed);
        EXPECT_EQ(window.deviceCombo->backBufferFormat, backBuffer);
        EXPECT_TRUE(SameMode(window.displayMode, c.desktop));
        EXPECT_EQ(settings.windowedWidth, 300);
        EXPECT_EQ(settings.windowedHeight, 200);
        EXPECT_EQ(window.vertexProcessingKind,
            c.expectedType == D3DDEVTYPE_HAL ? HardwareVertexProcessing : SoftwareVertexProcessing);
        EXPECT_EQ(window.presentInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    }
}

TEST(FormatName, NamesEveryFormatWithOrWithoutItsPrefix)
{
    const struct {
        D3DFORMAT format;
        bool prefix;
        const char* name;
    } cases[] = {
        {D3DFMT_X8R8G8B8, true, "D3DFMT_X8R8G8B8"},
        {D3DFMT_D24S8, false, "D24S8"},
        {D3DFMT_UNKNOWN, true, "D3DFMT_UNKNOWN"},
        {D3DFMT_DXT5, false, "DXT5"},
        {D3DFMT_MULTI2_ARGB8, true, "D3DFMT_MULTI2_ARGB8"},
        {D3DFMT_A32B32G32R32F, false, "A32B32G32R32F"},
        {D3DFMT_CxV8U8, true, "D3DFMT_CxV8U8"},
        {static_cast<D3DFORMAT>(12345), true, "Unknown format"},
        {static_cast<D3DFORMAT>(12345), false, "Unknown format"},
    };
    // An unknown value gives the same text with or without the prefix.
    for (const auto& c : cases)
        EXPECT_STREQ(FormatName(c.format, c.prefix), c.name);
}

} // namespace device_enumeration_test
} // namespace
} // namespace tmtest
