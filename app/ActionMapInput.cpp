/*
 * Device setup is a stub: Create reports success without finding devices, and GetDevices returns
 * the empty table.
 */
#include "app/ActionMapInput.h"

// PLACEHOLDER until the input devices exist.

HRESULT ActionMapInput::Create(HWND, const char*, DeviceCallback)
{
    return S_OK;
}

HRESULT ActionMapInput::GetDevices(DeviceEntry** table, int* count)
{
    if (!table || !count)
        return E_INVALIDARG;
    *table = m_devices;
    *count = m_count;
    return S_OK;
}
