/*
 * A state block keeps its own DeviceState and StateMask. Capture and Apply leave the copying to
 * the owning device, and both always answer D3D_OK.
 */
#include "platform/d3d9/StateBlock9.h"

#include "platform/d3d9/Device9.h"

namespace platform::d3d9 {

StateBlock9::StateBlock9(Device9* device) : DeviceChild(device, D3DPOOL_SYSTEMMEM)
{
    state.SetDefaults(false);
    // After the defaults are set, the viewport is zeroed.
    state.viewport = {};
}

StateBlock9::~StateBlock9()
{
    state.ReleaseObjects();
}

HRESULT StateBlock9::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDirect3DStateBlock9) {
        AddRef();
        *object = static_cast<IDirect3DStateBlock9*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT StateBlock9::Capture()
{
    OwnerDevice()->CaptureInto(this);
    return D3D_OK;
}

HRESULT StateBlock9::Apply()
{
    OwnerDevice()->ApplyFrom(this);
    return D3D_OK;
}

} // namespace platform::d3d9
