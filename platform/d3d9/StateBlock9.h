#pragma once
// IDirect3DStateBlock9: a selection of device state (recorded between BeginStateBlock and
// EndStateBlock, or everything for CreateStateBlock(D3DSBT_ALL)) with its values.

#include "platform/d3d9/DeviceChild.h"
#include "platform/d3d9/DeviceState.h"

namespace platform::d3d9 {

class StateBlock9 final : public DeviceChild, public IDirect3DStateBlock9 {
public:
    explicit StateBlock9(Device9* device);
    ~StateBlock9() override;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return AddPublicRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleasePublicRef(); }
    // IDirect3DStateBlock9
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) override { return GetDeviceImpl(device); }
    HRESULT STDMETHODCALLTYPE Capture() override;
    HRESULT STDMETHODCALLTYPE Apply() override;

    bool BlocksReset() const override { return false; }
    std::string Describe() const override { return "state block"; }

    DeviceState state;
    StateMask mask;
};

} // namespace platform::d3d9
