// The Direct3D Settings dialog against a table of fake adapters: the real modal dialog runs on this
// thread while a second thread looks at its lists and makes choices, as a user would.

#include "app/DeviceSettingsDialog.h"
#include "app/ProgramResources.h"
#include "tests/app/FakeDirect3D.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tmtest {
namespace {
namespace device_settings_dialog_test {

using D = DeviceSettingsDialog;

// Builds a display mode in X8R8G8B8 unless another format is given.
constexpr D3DDISPLAYMODE Mode(UINT w, UINT h, UINT hz, D3DFORMAT f = D3DFMT_X8R8G8B8)
{
    return D3DDISPLAYMODE {w, h, hz, f};
}

// A single adapter whose 2-sample type conflicts with D16 depth. It offers two rates at 1024 by
// 768 and one R5G6B5 mode.
FakeAdapter TestAdapter()
{
    FakeAdapter adapter;
    adapter.desktop = Mode(1024, 768, 60);
    adapter.modes
        = {Mode(640, 480, 60), Mode(1024, 768, 60), Mode(1024, 768, 75), Mode(800, 600, 60, D3DFMT_R5G6B5)};
    adapter.multisampleTypes = {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_2_SAMPLES};
    adapter.depthConflicts = {{D3DFMT_D16, D3DMULTISAMPLE_2_SAMPLES}};
    return adapter;
}

// The lists refill one after the other through posted notifications: a look waits until what it
// expects has come (or ten seconds have passed).
bool Eventually(const std::function<bool()>& condition)
{
    // Tries 500 times, 20 ms apart, then checks once more, so a condition met at the very end
    // still counts.
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

// Reads the texts of a combo box's items in list order.
std::vector<std::string> Items(HWND dialog, int id)
{
    std::vector<std::string> items;
    const LRESULT count = SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[256] = {};
        SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

// Gives the selected item's text, or an empty string when nothing is selected and CB_GETCURSEL
// returns -1.
std::string Selected(HWND dialog, int id)
{
    const LRESULT index = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    const std::vector<std::string> items = Items(dialog, id);
    return index >= 0 && index < static_cast<LRESULT>(items.size()) ? items[static_cast<size_t>(index)] : "";
}

bool Enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

// Chooses an item by its text, as a click in the open list does.
void Choose(HWND dialog, int id, const char* text)
{
    // The exact search starts at the list's beginning (-1). Posting CBN_SELCHANGE afterwards
    // matters because CB_SETCURSEL sends no notification, so without it the dialog would not
    // refill the lists that follow.
    const LRESULT index = SendDlgItemMessageA(
        dialog, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    ASSERT_GE(index, 0) << text;
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    PostMessageA(
        dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

class DeviceSettingsDialogTest : public testing::Test {
protected:
    // Registers the program resources before any dialog is shown. The enumeration asks for only 16
    // depth bits, so D16 is offered here, unlike in the enumeration tests.
    explicit DeviceSettingsDialogTest(std::vector<FakeAdapter> adapters = {TestAdapter()})
        : d3d(std::move(adapters))
    {
        RegisterProgramResources();
        enumeration.direct3D = &d3d;
        enumeration.usesDepthBuffer = true;
        enumeration.minDepthBits = 16;
        EXPECT_EQ(enumeration.Enumerate(), S_OK);
    }

    // Runs the dialog; script gets it once its lists have filled, and ends it.
    INT_PTR Run(DeviceSettingsDialog& dialog, const std::function<void(HWND)>& script)
    {
        // A second thread waits up to 200 times 20 ms for the dialog's title while dialog.Run
        // holds this thread in the modal loop. The script must end the dialog, because Run
        // returns, and join follows, only after that.
        std::thread user([&] {
            HWND window = nullptr;
            for (int i = 0; i < 200 && !window; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                window = FindWindowA(nullptr, "Direct3D Settings");
            }
            if (!window)
                return;
            // The cascade has reached the last list.
            Eventually(
                [&] { return SendDlgItemMessageA(window, D::kPresentIntervalList, CB_GETCOUNT, 0, 0) > 0; });
            script(window);
        });
        const INT_PTR result = dialog.Run(nullptr);
        user.join();
        return result;
    }

    // Windowed settings on the 1024 by 768 desktop mode with a 640 by 480 window.
    DeviceSettings Windowed()
    {
        DeviceSettings settings;
        EXPECT_TRUE(settings.FindWindowed(enumeration, false, false, Mode(1024, 768, 60), 640, 480));
        return settings;
    }

    FakeDirect3D d3d;
    DeviceEnumeration enumeration;
};

TEST_F(DeviceSettingsDialogTest, WindowedFixesTheDisplayModeToTheDesktopsAndOkReturnsTheChoice)
{
    DeviceSettingsDialog dialog(enumeration, Windowed());
    const INT_PTR result = Run(dialog, [](HWND d) {
        // While windowed, the format, resolution and rate lists hold only the desktop's values and
        // are disabled; D16 is listed before D24S8.
        EXPECT_EQ(IsDlgButtonChecked(d, D::kWindowedRadio), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(Items(d, D::kDeviceList), std::vector<std::string> {"D3DDEVTYPE_HAL"});
        EXPECT_EQ(Items(d, D::kAdapterFormatList), std::vector<std::string> {"D3DFMT_X8R8G8B8"});
        EXPECT_EQ(Items(d, D::kResolutionList), std::vector<std::string> {"1024 by 768"});
        EXPECT_EQ(Items(d, D::kRefreshRateList), std::vector<std::string> {"60 Hz"});
        for (int id : {D::kAdapterFormatList, D::kResolutionList, D::kRefreshRateList})
            EXPECT_FALSE(Enabled(d, id)) << id;
        EXPECT_EQ(Items(d, D::kDepthStencilList), (std::vector<std::string> {"D3DFMT_D16", "D3DFMT_D24S8"}));
        EXPECT_FALSE(Items(d, D::kPresentIntervalList).empty());

        // Full screen: the adapter's own formats and modes, the lists enabled again.
        PostMessageA(GetDlgItem(d, D::kFullscreenRadio), BM_CLICK, 0, 0);
        // Full screen on X8R8G8B8 lists only that format's sizes, so the R5G6B5-only 800 by 600 is
        // absent.
        const std::vector<std::string> sizes = {"640 by 480", "1024 by 768"};
        EXPECT_TRUE(Eventually([&] { return Items(d, D::kResolutionList) == sizes; }));
        EXPECT_TRUE(Enabled(d, D::kResolutionList));
        Choose(d, D::kResolutionList, "1024 by 768");
        const std::vector<std::string> rates = {"60 Hz", "75 Hz"};
        EXPECT_TRUE(Eventually([&] { return Items(d, D::kRefreshRateList) == rates; }));
        Choose(d, D::kRefreshRateList, "75 Hz");
        PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(result, IDOK);
    const DeviceSettings& chosen = dialog.Settings();
    EXPECT_FALSE(chosen.windowed);
    EXPECT_EQ(chosen.fullscreenPart.displayMode.Width, 1024u);
    EXPECT_EQ(chosen.fullscreenPart.displayMode.RefreshRate, 75u);
    ASSERT_NE(chosen.fullscreenPart.deviceCombo, nullptr);
    EXPECT_FALSE(chosen.fullscreenPart.deviceCombo->windowed);
}

TEST_F(DeviceSettingsDialogTest, AMultisampleTypeThatConflictsWithTheDepthFormatIsNotOffered)
{
    DeviceSettingsDialog dialog(enumeration, Windowed());
    const INT_PTR result = Run(dialog, [](HWND d) {
        // D24S8 allows both multisample types. Switching to D16 after choosing 2 samples drops the
        // conflicting type, and the selection moves to NONE.
        Choose(d, D::kDepthStencilList, "D3DFMT_D24S8");
        const std::vector<std::string> both = {"D3DMULTISAMPLE_NONE", "D3DMULTISAMPLE_2_SAMPLES"};
        EXPECT_TRUE(Eventually([&] { return Items(d, D::kMultisampleList) == both; }));
        Choose(d, D::kMultisampleList, "D3DMULTISAMPLE_2_SAMPLES");
        Choose(d, D::kDepthStencilList, "D3DFMT_D16");
        const std::vector<std::string> none = {"D3DMULTISAMPLE_NONE"};
        EXPECT_TRUE(Eventually([&] { return Items(d, D::kMultisampleList) == none; }));
        EXPECT_EQ(Selected(d, D::kMultisampleList), "D3DMULTISAMPLE_NONE");
        PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(result, IDCANCEL);
}

class FullscreenOnlyDialogTest : public DeviceSettingsDialogTest {
protected:
    static FakeAdapter FullscreenOnly()
    {
        FakeAdapter adapter = TestAdapter();
        adapter.desktop.Format = D3DFMT_A2R10G10B10; // a desktop format no mode offers: no windowed use
        return adapter;
    }
    FullscreenOnlyDialogTest() : DeviceSettingsDialogTest({FullscreenOnly()}) { }
};

TEST_F(FullscreenOnlyDialogTest, AFullScreenOnlyDeviceDisablesWindowedAndChecksFullscreen)
{
    DeviceSettings settings;
    ASSERT_TRUE(settings.FindFullscreen(enumeration, false, false, nullptr));
    settings.windowed = true; // even a copy that asks for a window
    DeviceSettingsDialog dialog(enumeration, settings);
    const INT_PTR result = Run(dialog, [](HWND d) {
        // The dialog is expected to check full screen even though the settings it was given ask
        // for a window.
        EXPECT_TRUE(Eventually(
            [&] { return IsDlgButtonChecked(d, D::kFullscreenRadio) == static_cast<UINT>(BST_CHECKED); }));
        EXPECT_FALSE(Enabled(d, D::kWindowedRadio));
        EXPECT_TRUE(Enabled(d, D::kFullscreenRadio));
        EXPECT_EQ(IsDlgButtonChecked(d, D::kFullscreenRadio), static_cast<UINT>(BST_CHECKED));
        EXPECT_TRUE(Enabled(d, D::kResolutionList));
        PostMessageA(d, WM_CLOSE, 0, 0); // closing the window is Cancel
    });
    EXPECT_EQ(result, IDCANCEL);
    // Cancel returns the dialog's settings, which are still full screen rather than the windowed
    // request it was given.
    EXPECT_FALSE(dialog.Settings().windowed);
}

// Values outside each enumeration get fixed "Unknown" texts; 3 is not one of the present interval
// constants.
TEST(DeviceSettingsDialogNames, NameEveryKindAndTheUnknown)
{
    EXPECT_STREQ(DeviceTypeName(D3DDEVTYPE_REF), "D3DDEVTYPE_REF");
    EXPECT_STREQ(DeviceTypeName(static_cast<D3DDEVTYPE>(9)), "Unknown devType");
    EXPECT_STREQ(VertexProcessingName(PureHardwareVertexProcessing), "PURE_HARDWARE_VP");
    EXPECT_STREQ(PresentIntervalName(D3DPRESENT_INTERVAL_IMMEDIATE), "D3DPRESENT_INTERVAL_IMMEDIATE");
    EXPECT_STREQ(PresentIntervalName(3), "Unknown PresentInterval");
    EXPECT_STREQ(MultisampleTypeName(D3DMULTISAMPLE_16_SAMPLES), "D3DMULTISAMPLE_16_SAMPLES");
    EXPECT_STREQ(MultisampleTypeName(static_cast<D3DMULTISAMPLE_TYPE>(17)), "Unknown Multisample Type");
}

} // namespace device_settings_dialog_test
} // namespace
} // namespace tmtest
