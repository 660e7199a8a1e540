#pragma once
// The DirectInput action map: the program's actions registered with every attached input device
// when the saver starts (the devices are configured, never acquired or read).
//
// PLACEHOLDER until the input devices exist: no device is found, so the table stays empty.

#include <windows.h>

#include <functional>

class ActionMapInput {
public:
    // One configured device: the device and the 24-byte block the saver gives it.
    struct DeviceEntry {
        void* device = nullptr;
        unsigned char* userData = nullptr;
    };
    // Told of each device found; a failure is returned by the enumeration.
    using DeviceCallback = std::function<HRESULT(DeviceEntry* entry)>;

    ActionMapInput() = default;
    ~ActionMapInput() = default;
    ActionMapInput(const ActionMapInput&) = delete;
    ActionMapInput& operator=(const ActionMapInput&) = delete;

    HRESULT Create(HWND window, const char* userName, DeviceCallback callback);
    // E_INVALIDARG for null pointers.
    HRESULT GetDevices(DeviceEntry** table, int* count);

private:
    DeviceEntry* m_devices = nullptr;
    int m_count = 0;
};
