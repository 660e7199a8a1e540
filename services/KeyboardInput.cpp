/*
 * Holds the system keyboard through one DirectInput object shared by every KeyboardInput. Create
 * takes a use of that object and makes it on first need. Each release gives the use back through
 * DropSharedInput, which frees the object when the last use goes.
 */
#include "services/KeyboardInput.h"

#include <cstring>

KeyboardInput g_KeyboardInput;

namespace {

IDirectInput8A* g_sharedInput = nullptr;
int g_sharedUsers = 0;

void DropSharedInput()
{
    // The count check stops an extra drop from taking the count below zero.
    if (g_sharedUsers > 0 && --g_sharedUsers == 0 && g_sharedInput) {
        g_sharedInput->Release();
        g_sharedInput = nullptr;
    }
}

} // namespace

KeyboardInput::~KeyboardInput()
{
    Release();
}

void KeyboardInput::Release()
{
    if (!m_device)
        return;
    m_device->Unacquire();
    m_device->Release();
    m_device = nullptr;
    DropSharedInput();
}

HRESULT KeyboardInput::Create(HWND window, bool exclusive, bool foreground, bool noWindowsKey)
{
    // A second Create gives back the old device and its use of the shared object before taking new
    // ones.
    Release();
    DWORD flags = (exclusive ? DISCL_EXCLUSIVE : DISCL_NONEXCLUSIVE)
        | (foreground ? DISCL_FOREGROUND : DISCL_BACKGROUND);
    if (noWindowsKey && !exclusive && foreground)
        flags |= DISCL_NOWINKEY;

    if (!g_sharedInput) {
        const HRESULT hr = DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION,
            IID_IDirectInput8A, reinterpret_cast<void**>(&g_sharedInput), nullptr);
        if (FAILED(hr)) {
            g_sharedInput = nullptr;
            return hr;
        }
    }
    // The use is counted before the device is made, so each failure path below drops it again.
    ++g_sharedUsers;
    HRESULT hr = g_sharedInput->CreateDevice(GUID_SysKeyboard, &m_device, nullptr);
    if (FAILED(hr)) {
        m_device = nullptr;
        DropSharedInput();
        return hr;
    }
    hr = m_device->SetDataFormat(&c_dfDIKeyboard);
    if (SUCCEEDED(hr))
        hr = m_device->SetCooperativeLevel(window, flags);
    if (SUCCEEDED(hr))
        hr = m_device->Acquire();
    // One check serves the three set-up steps; whichever failed, the new device is freed and its
    // use returned.
    if (FAILED(hr)) {
        m_device->Release();
        m_device = nullptr;
        DropSharedInput();
        return hr;
    }
    std::memset(m_keys, 0, sizeof(m_keys));
    return S_OK;
}
