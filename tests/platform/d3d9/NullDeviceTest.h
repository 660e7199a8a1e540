#pragma once
// A device on the null renderer (no window, no GL), for the layer's rules and bookkeeping.

#include "platform/d3d9/D3d9TestHooks.h"
#include "tests/support/OffscreenDevice.h"

#include <d3d9.h>

#include <gtest/gtest.h>

namespace tmtest {

class NullDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::d3d9::UseNullRenderer(true);
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        m_params = WindowedParameters(64, 64);
        ASSERT_EQ(Create(D3DCREATE_HARDWARE_VERTEXPROCESSING, &m_params, &m_device), D3D_OK);
    }
    void TearDown() override
    {
        if (m_device) {
            EXPECT_EQ(m_device->Release(), 0u);
        }
        if (m_d3d) {
            EXPECT_EQ(m_d3d->Release(), 0u);
        }
        platform::d3d9::UseNullRenderer(false);
    }

    static D3DPRESENT_PARAMETERS WindowedParameters(UINT width, UINT height)
    {
        D3DPRESENT_PARAMETERS params = OffscreenParameters(width, height);
        params.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
        return params;
    }
    // A handle the window layer does not know: devices draw offscreen.
    static HWND Window() { return OffscreenWindow(); }

    HRESULT Create(DWORD flags, D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device)
    {
        return m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, Window(), flags, params, device);
    }
    // The device's reference count, read without changing it.
    static ULONG Count(IUnknown* object)
    {
        object->AddRef();
        return object->Release();
    }

    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    D3DPRESENT_PARAMETERS m_params = {};
};

} // namespace tmtest
