// The Direct3D Settings dialog on the virtual desktop, opened the way the framework opens it and
// driven with keys typed into its window.

#include "app/DeviceSettingsDialog.h"
#include "app/ProgramResources.h"
#include "tests/e2e/XTools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

class SettingsDialogE2E : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        direct3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(direct3D, nullptr);
        enumeration.direct3D = direct3D;
        ASSERT_EQ(enumeration.Enumerate(), S_OK);
        D3DDISPLAYMODE desktop = {};
        direct3D->GetAdapterDisplayMode(0, &desktop);
        ASSERT_TRUE(settings.FindFullscreen(enumeration, false, false, nullptr));
        ASSERT_TRUE(settings.FindWindowed(enumeration, false, false, desktop, 640, 480));
    }
    void TearDown() override
    {
        if (direct3D)
            direct3D->Release();
    }

    // Opens the dialog and types each group of keys into it once it is on screen.
    INT_PTR RunWithKeys(DeviceSettingsDialog& dialog, const std::vector<std::string>& keys)
    {
        std::thread user([&] {
            std::vector<unsigned long> windows;
            for (int i = 0; i < 100 && windows.empty(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                windows = tmtest::WindowsTitled("Direct3D Settings");
            }
            if (windows.empty())
                return;
            for (const std::string& group : keys) {
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                tmtest::Keys(windows[0], group);
            }
        });
        const INT_PTR result = dialog.Run(nullptr);
        user.join();
        return result;
    }

    IDirect3D9* direct3D = nullptr;
    DeviceEnumeration enumeration;
    DeviceSettings settings;
};

TEST_F(SettingsDialogE2E, KeysChooseFullScreenAndEnterReturnsTheChoice)
{
    ASSERT_TRUE(settings.windowed);
    DeviceSettingsDialog dialog(enumeration, settings);
    // Adapter list, Tab to the device list, Tab to the checked "Windowed", Down to "Fullscreen".
    EXPECT_EQ(RunWithKeys(dialog, {"Tab Tab", "Down", "Return"}), IDOK);
    EXPECT_FALSE(dialog.Settings().windowed);
    EXPECT_NE(dialog.Settings().fullscreenPart.deviceCombo, nullptr);
}

TEST_F(SettingsDialogE2E, EscapeCancelsWhateverWasChosen)
{
    DeviceSettingsDialog dialog(enumeration, settings);
    EXPECT_EQ(RunWithKeys(dialog, {"Tab Tab", "Down", "Escape"}), IDCANCEL);
    // The framework applies nothing on Cancel; the settings it holds are still windowed.
    EXPECT_TRUE(settings.windowed);
}

TEST_F(SettingsDialogE2E, AltWithALabelsLetterReachesItsControl)
{
    DeviceSettingsDialog dialog(enumeration, settings);
    // Alt+F presses "&Fullscreen"; Alt+W goes back to "&Windowed"; Enter is OK.
    EXPECT_EQ(RunWithKeys(dialog, {"alt+f", "alt+w", "Return"}), IDOK);
    EXPECT_TRUE(dialog.Settings().windowed);
}

} // namespace
