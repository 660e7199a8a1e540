/*
 * Tests the saver's input setup against the input devices present, using a small hidden window.
 * The action format is checked field by field. ActionMapInput is then created with a callback that
 * counts devices, refuses the one named "Mouse" and sets a dead zone on the rest, and the dead
 * zone is read back through GetDevices. KeyboardInput is checked for accepting several cooperative
 * settings, and for holding no device after a failed Create.
 */
#include "app/SaverApp.h"
#include "services/ActionMapInput.h"
#include "services/KeyboardInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class InputDevicesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The window class is registered once per process through a function-local static, and
        // later fixtures reuse it; a failed registration shows up as CreateWindowExA failing
        // below.
        static const bool registered = [] {
            WNDCLASSA wc {};
            wc.lpfnWndProc = DefWindowProcA;
            wc.lpszClassName = "InputTestWindow";
            return RegisterClassA(&wc) != 0;
        }();
        (void)registered;
        // A 16x16 popup that is never shown; it only gives the input objects a window to attach
        // to.
        window = CreateWindowExA(
            0, "InputTestWindow", "input", WS_POPUP, 0, 0, 16, 16, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { DestroyWindow(window); }

    HWND window = nullptr;
};

TEST(SaverActionFormat, HoldsTheProgramsEightActions)
{
    const DIACTIONFORMATA format = SaverApp::InputActionFormat();
    EXPECT_EQ(format.dwNumActions, 8u);
    EXPECT_EQ(format.dwGenre, 0x24000000u);
    EXPECT_EQ(format.dwBufferSize, 16u);
    EXPECT_EQ(format.lAxisMin, -100);
    EXPECT_EQ(format.lAxisMax, 100);
    EXPECT_STREQ(format.tszActionMap, "Skinmeshtest Game");
    EXPECT_EQ(format.guidActionMap.Data1, 0xD094E4C8u);
    EXPECT_EQ(format.rgoAction[6].dwSemantic, 0x8100043Cu); // F2
    EXPECT_EQ(format.rgoAction[6].dwFlags, static_cast<DWORD>(DIA_APPFIXED));
    EXPECT_STREQ(format.rgoAction[7].lptszActionName, "Configure Input");
}

TEST_F(InputDevicesTest, TheActionMapConfiguresEveryAttachedDevice)
{
    ActionMapInput input;
    int found = 0;
    const HRESULT hr = input.Create(window, nullptr, SaverApp::InputActionFormat(),
        [&](ActionMapInput::DeviceEntry* entry, const DIDEVICEINSTANCEA* instance) -> HRESULT {
            // Counts every device offered, including the one refused below.
            ++found;
            // A device the callback refuses is left out.
            if (std::string(instance->tszProductName) == "Mouse")
                return E_FAIL;
            // The dead zone of 500 set here is what the check after Create reads back.
            DIPROPDWORD zone = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 500};
            EXPECT_EQ(entry->device->SetProperty(DIPROP_DEADZONE, &zone.diph), S_OK);
            return S_OK;
        });
    EXPECT_EQ(hr, S_OK);
    // Two devices are offered but the refused one is dropped, so GetDevices must report exactly
    // one.
    EXPECT_EQ(found, 2);
    ActionMapInput::DeviceEntry* devices = nullptr;
    int count = 0;
    ASSERT_EQ(input.GetDevices(&devices, &count), S_OK);
    ASSERT_EQ(count, 1);
    DIPROPDWORD zone = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 0};
    EXPECT_EQ(devices[0].device->GetProperty(DIPROP_DEADZONE, &zone.diph), S_OK);
    EXPECT_EQ(zone.dwData, 500u);
    // Never acquired: the map can be set again on every device.
    EXPECT_EQ(input.SetActionFormat(SaverApp::InputActionFormat(), false), S_OK);
    // A null pointer for the entries is rejected as an invalid argument.
    EXPECT_EQ(input.GetDevices(nullptr, &count), E_INVALIDARG);
}

TEST_F(InputDevicesTest, KeyboardStopsAtTheFirstFailureAndHoldsNothing)
{
    KeyboardInput keyboard;
    EXPECT_EQ(keyboard.Create(window, false, true, true), S_OK);
    EXPECT_TRUE(keyboard.HasDevice());
    // Exclusive or background levels leave the Windows key alone rather than failing.
    EXPECT_EQ(keyboard.Create(window, true, true, true), S_OK);
    EXPECT_EQ(keyboard.Create(window, false, false, true), S_OK);

    // A null window makes Create fail and leaves no device held, even though the earlier calls
    // held one.
    EXPECT_EQ(keyboard.Create(nullptr, false, true, true), DIERR_INVALIDPARAM);
    EXPECT_FALSE(keyboard.HasDevice());
    // Release after a failed Create must be harmless, and a later Create succeeds again.
    keyboard.Release();
    EXPECT_EQ(keyboard.Create(window, false, true, false), S_OK);
}

} // namespace
