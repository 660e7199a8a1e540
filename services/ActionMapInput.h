#pragma once
// The DirectInput action map: the program's actions registered with every attached input device
// when the saver starts. The devices are configured for the map, never acquired or read.

#include <dinput.h>
#include <windows.h>

#include <functional>
#include <vector>

class ActionMapInput {
public:
    // One configured device: the device and the block the saver gives it.
    struct DeviceEntry {
        IDirectInputDevice8A* device = nullptr;
        unsigned char* userData = nullptr;
    };
    // Told of each device found; a failure leaves the device out.
    using DeviceCallback = std::function<HRESULT(DeviceEntry* entry, const DIDEVICEINSTANCEA* instance)>;

    // Starts COM.
    ActionMapInput();
    // Unacquires and releases every device and DirectInput; ends COM when this object started it.
    ~ActionMapInput();
    ActionMapInput(const ActionMapInput&) = delete;
    ActionMapInput& operator=(const ActionMapInput&) = delete;

    HRESULT Create(HWND window, const char* userName, const DIACTIONFORMATA& format, DeviceCallback callback);
    // Keeps a copy of format. With reenumerate the devices are found again; otherwise each device
    // gets the map again. The first failure is returned.
    HRESULT SetActionFormat(const DIACTIONFORMATA& format, bool reenumerate);
    HRESULT AddDevice(const DIDEVICEINSTANCEA* instance, IDirectInputDevice8A* device);
    // E_INVALIDARG for null pointers.
    HRESULT GetDevices(DeviceEntry** table, int* count);

private:
    static BOOL CALLBACK OnDeviceFound(LPCDIDEVICEINSTANCEA instance, LPDIRECTINPUTDEVICE8A device,
        DWORD flags, DWORD remaining, LPVOID data);
    void ReleaseDevices();

    bool m_comStarted = false;
    HWND m_window = nullptr;
    const char* m_userName = nullptr;
    IDirectInput8A* m_input = nullptr;
    DeviceEntry* m_devices = nullptr;
    int m_count = 0;
    int m_capacity = 0;
    DIACTIONFORMATA m_format = {};
    std::vector<DIACTIONA> m_actions; // the format's actions, owned by the copy
    DeviceCallback m_callback;
};
