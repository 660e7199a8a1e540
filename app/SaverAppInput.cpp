// The saver's input devices: the action map, configured for every attached device when the saver
// starts, with a 24-byte block per device that a pause clears.

#include "app/SaverApp.h"

#include <cstring>

namespace {

// The size of each device's zeroed block, shared by allocation and clearing.
constexpr size_t kInputBlockBytes = 24;
// DirectInput dead zones run from 0 to 10000, so 500 ignores the first 5% of an axis's travel.
constexpr DWORD kDeadZone = 500;

// The program's actions: rotation by axes and arrow keys, and two fixed keys for the
// configuration screens.
DIACTIONA g_actions[] = {
    {1, 0x24008201, 0, "Rotate left/right", {}, 0, 0},
    {2, 0x24010202, 0, "Rotate up/down", {}, 0, 0},
    {3, 0x810004CB, 0, "Rotate left", {}, 0, 0},
    {4, 0x810004CD, 0, "Rotate right", {}, 0, 0},
    {5, 0x810004C8, 0, "Rotate up", {}, 0, 0},
    {6, 0x810004D0, 0, "Rotate down", {}, 0, 0},
    {8, 0x8100043C, DIA_APPFIXED, "Configure Display", {}, 0, 0},
    {7, 0x8100043D, DIA_APPFIXED, "Configure Input", {}, 0, 0},
};

} // namespace

DIACTIONFORMATA SaverApp::InputActionFormat()
{
    DIACTIONFORMATA format = {};
    format.dwSize = sizeof(format);
    format.dwActionSize = sizeof(DIACTIONA);
    // One DWORD of device data per action: eight actions give 32 bytes.
    format.dwDataSize = sizeof(g_actions) / sizeof(g_actions[0]) * sizeof(DWORD);
    format.dwNumActions = sizeof(g_actions) / sizeof(g_actions[0]);
    format.rgoAction = g_actions;
    format.guidActionMap = {0xD094E4C8, 0x4B08, 0x463C, {0xA7, 0x68, 0x58, 0x26, 0x0D, 0x1C, 0x46, 0x7F}};
    format.dwGenre = 0x24000000;
    // Up to 16 buffered input events per device, with axes reported between -100 and 100.
    format.dwBufferSize = 16;
    format.lAxisMin = -100;
    format.lAxisMax = 100;
    std::strcpy(format.tszActionMap, "Skinmeshtest Game");
    return format;
}

HRESULT SaverApp::CreateInputDevices(HWND window)
{
    m_inputManager = std::make_unique<ActionMapInput>();
    return m_inputManager->Create(window, nullptr, InputActionFormat(),
        [this](ActionMapInput::DeviceEntry* entry, const DIDEVICEINSTANCEA* instance) {
            return OnInputDeviceFound(entry, instance);
        });
}

// Called once for each device found. Each device gets the dead zone and its own zeroed block. The
// vector owns the block, and the entry keeps only a raw pointer to it.
HRESULT SaverApp::OnInputDeviceFound(ActionMapInput::DeviceEntry* entry, const DIDEVICEINSTANCEA*)
{
    DIPROPDWORD deadZone = {};
    deadZone.diph.dwSize = sizeof(deadZone);
    deadZone.diph.dwHeaderSize = sizeof(deadZone.diph);
    deadZone.diph.dwHow = DIPH_DEVICE;
    deadZone.dwData = kDeadZone;
    entry->device->SetProperty(DIPROP_DEADZONE, &deadZone.diph);
    m_inputBlocks.push_back(std::make_unique<unsigned char[]>(kInputBlockBytes));
    entry->userData = m_inputBlocks.back().get();
    return S_OK;
}

void SaverApp::ClearInputBlocks()
{
    ActionMapInput::DeviceEntry* devices = nullptr;
    int count = 0;
    // Does nothing before CreateInputDevices, after ReleaseInputDevices, or when the device list
    // cannot be had.
    if (!m_inputManager || FAILED(m_inputManager->GetDevices(&devices, &count)))
        return;
    for (int i = 0; i < count; ++i) {
        // Entries without a block are skipped.
        if (devices[i].userData)
            std::memset(devices[i].userData, 0, kInputBlockBytes);
    }
}

void SaverApp::ReleaseInputDevices()
{
    // Calling this again, as the destructor does after Shutdown, finds both empty and does
    // nothing.
    m_inputBlocks.clear();
    m_inputManager.reset();
}
