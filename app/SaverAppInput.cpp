// The saver's input devices: the action map, configured for every attached device when the saver
// starts, with a 24-byte block per device that a pause clears.
//
// PLACEHOLDER until the input devices exist: the action format is not built and the manager finds
// no device.

#include "app/SaverApp.h"

#include <cstring>

namespace {

constexpr size_t kInputBlockBytes = 24;

} // namespace

HRESULT SaverApp::CreateInputDevices(HWND window)
{
    m_inputManager = std::make_unique<ActionMapInput>();
    return m_inputManager->Create(
        window, nullptr, [this](ActionMapInput::DeviceEntry* entry) { return OnInputDeviceFound(entry); });
}

HRESULT SaverApp::OnInputDeviceFound(ActionMapInput::DeviceEntry* entry)
{
    m_inputBlocks.push_back(std::make_unique<unsigned char[]>(kInputBlockBytes));
    entry->userData = m_inputBlocks.back().get();
    return S_OK;
}

void SaverApp::ClearInputBlocks()
{
    ActionMapInput::DeviceEntry* devices = nullptr;
    int count = 0;
    if (!m_inputManager || FAILED(m_inputManager->GetDevices(&devices, &count)))
        return;
    for (int i = 0; i < count; ++i) {
        if (devices[i].userData)
            std::memset(devices[i].userData, 0, kInputBlockBytes);
    }
}

void SaverApp::ReleaseInputDevices()
{
    m_inputBlocks.clear();
    m_inputManager.reset();
}
