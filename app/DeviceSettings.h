#pragma once
// The framework's chosen device settings: one part for windowed and one for full-screen use, each
// naming its adapter, device and combination from the DeviceEnumeration, and the searches that
// pick the best of them.

#include "services/DeviceEnumeration.h"

#include <d3d9.h>

struct DeviceSettingsPart {
    AdapterInfo* adapterInfo = nullptr;
    DeviceInfo* deviceInfo = nullptr;
    DeviceCombo* deviceCombo = nullptr;
    D3DDISPLAYMODE displayMode = {};
    D3DFORMAT depthStencilFormat = D3DFMT_UNKNOWN;
    D3DMULTISAMPLE_TYPE multisampleType = D3DMULTISAMPLE_NONE;
    DWORD multisampleQuality = 0;
    VertexProcessingKind vertexProcessingKind = SoftwareVertexProcessing;
    UINT presentInterval = D3DPRESENT_INTERVAL_DEFAULT;
};

struct DeviceSettings {
    bool windowed = false;
    DeviceSettingsPart windowedPart;
    int windowedWidth = 0;
    int windowedHeight = 0;
    DeviceSettingsPart fullscreenPart;

    // The part in use: the windowed one when windowed is set.
    DeviceSettingsPart& Current() { return windowed ? windowedPart : fullscreenPart; }
    const DeviceSettingsPart& Current() const { return windowed ? windowedPart : fullscreenPart; }

    // The best windowed combination of any adapter on the desktop format of adapter 0 (HAL first,
    // then a back buffer in the desktop format); the client size becomes the windowed size. Sets
    // windowed. False when none qualifies.
    bool FindWindowed(const DeviceEnumeration& enumeration, bool requireHal, bool requireRef,
        const D3DDISPLAYMODE& desktopMode, int clientWidth, int clientHeight);

    // The best full-screen combination (HAL first, then one on its adapter's desktop format with a
    // back buffer in that format) with the desktop mode, or the mode of the desktop's width, or the
    // first mode of the format. A storedMode takes the mode's place when that adapter offers it in
    // the combination's format; one that it does not offer (another monitor, an edited file) is
    // ignored. Clears windowed. False when none qualifies.
    bool FindFullscreen(const DeviceEnumeration& enumeration, bool requireHal, bool requireRef,
        const D3DDISPLAYMODE* storedMode);
};
