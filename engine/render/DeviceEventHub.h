#pragma once
// Repeats the application's device events to every registered DeviceResource, in registration
// order. The world forwards the shell's device hooks here; objects register once and stay
// registered until they unregister (an object that goes before the program ends must, or the next
// event would reach a dead object).

#include "engine/render/DeviceResource.h"

#include <vector>

// The registered objects: their DeviceListener parts (creation, destruction) and their
// DeviceResetListener parts (loss, reset), each in registration order. Not owned.
struct DeviceListenerLists {
    std::vector<DeviceListener*> created;
    std::vector<DeviceResetListener*> reset;
};

class DeviceEventHub : public DeviceResource {
public:
    // The program's hub, made on first use.
    static DeviceEventHub& Instance();

    DeviceEventHub();
    DeviceEventHub(const DeviceEventHub&) = delete;
    DeviceEventHub& operator=(const DeviceEventHub&) = delete;

    // Adds resource to both lists. While a device is current the resource first catches up:
    // DeviceCreated, then DeviceReset with the stored back-buffer description (results unused).
    void Register(DeviceResource* resource);
    // Takes resource off both lists: it hears no further event, also when called during one.
    void Unregister(DeviceResource* resource);

    // Each event is repeated to every entry of its list, also after a failure; the result is S_OK
    // when all succeed, else the last failure met. Objects registered while an event is being
    // repeated are not called by that event (they caught up when they registered).
    // DeviceCreated first stores the device and the description of its render target 0.
    HRESULT DeviceCreated(IDirect3DDevice9* device) override;
    // Forgets the device first.
    HRESULT DeviceDestroyed() override;
    // Stores the description first.
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) override;
    HRESULT DeviceLost() override;

    // The current device (null when none) and its back-buffer description.
    IDirect3DDevice9* Device() const { return m_device; }
    const D3DSURFACE_DESC& BackBufferDesc() const { return m_backBuffer; }

private:
    // Drops the entries left empty by Unregister, unless an event is being repeated.
    void Compact();

    DeviceListenerLists m_lists;
    int m_repeating = 0; // events being repeated now (an event may start another)
    IDirect3DDevice9* m_device;
    D3DSURFACE_DESC m_backBuffer;
};
