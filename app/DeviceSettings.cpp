/*
 * Picks the windowed and full-screen device settings from the enumeration. Both searches walk
 * adapters, devices and combinations in enumeration order and keep a running best. They stop at
 * the first combination that meets every preference. TakeFirsts then fills the rest of the chosen
 * part from the front of that combination's lists. Each search writes only its own part and sets
 * or clears windowed, so the other part keeps its earlier choice.
 */
#include "app/DeviceSettings.h"

namespace {

// With both flags set every device is skipped, since no device is both HAL and REF, and both
// searches then return false.
bool Skipped(const DeviceInfo& device, bool requireHal, bool requireRef)
{
    return (requireHal && device.deviceType != D3DDEVTYPE_HAL)
        || (requireRef && device.deviceType != D3DDEVTYPE_REF);
}

// The first entries of a combination's lists, as a fresh choice takes them.
void TakeFirsts(const DeviceEnumeration& enumeration, const DeviceCombo& combo, DeviceSettingsPart* part)
{
    // Without a depth buffer in use, or with no formats listed, the depth format stays
    // D3DFMT_UNKNOWN.
    part->depthStencilFormat = enumeration.usesDepthBuffer && !combo.depthStencilFormats.empty()
        ? combo.depthStencilFormats.front()
        : D3DFMT_UNKNOWN;
    part->multisampleType
        = combo.multisampleTypes.empty() ? D3DMULTISAMPLE_NONE : combo.multisampleTypes.front();
    part->multisampleQuality = 0;
    part->vertexProcessingKind = combo.vertexProcessingKinds.empty() ? SoftwareVertexProcessing
                                                                     : combo.vertexProcessingKinds.front();
    part->presentInterval
        = combo.presentIntervals.empty() ? D3DPRESENT_INTERVAL_DEFAULT : combo.presentIntervals.front();
}

} // namespace

bool DeviceSettings::FindWindowed(const DeviceEnumeration& enumeration, bool requireHal, bool requireRef,
    const D3DDISPLAYMODE& desktopMode, int clientWidth, int clientHeight)
{
    AdapterInfo* bestAdapter = nullptr;
    DeviceInfo* bestDevice = nullptr;
    DeviceCombo* bestCombo = nullptr;
    for (const auto& adapter : enumeration.Adapters()) {
        for (const auto& device : adapter->deviceInfos) {
            if (Skipped(*device, requireHal, requireRef))
                continue;
            for (const auto& combo : device->deviceCombos) {
                if (!combo->windowed || combo->adapterFormat != desktopMode.Format)
                    continue;
                const bool hal = device->deviceType == D3DDEVTYPE_HAL;
                const bool matching = combo->backBufferFormat == combo->adapterFormat;
                // A combination replaces the best when there is none yet, when it is the first HAL
                // one after non-HAL ones, or when it is HAL with a back buffer in the desktop
                // format, which also ends the search. For example, take REF X8R8G8B8, then HAL
                // with an A8R8G8B8 back buffer, then HAL X8R8G8B8: each replaces the one before,
                // and the third stops the search. A later non-matching HAL one leaves an earlier
                // HAL best in place.
                if (!bestCombo || (bestDevice->deviceType != D3DDEVTYPE_HAL && hal) || (hal && matching)) {
                    bestAdapter = adapter.get();
                    bestDevice = device.get();
                    bestCombo = combo.get();
                    if (hal && matching)
                        goto found;
                }
            }
        }
    }
found:
    if (!bestCombo)
        return false;
    windowedPart.adapterInfo = bestAdapter;
    windowedPart.deviceInfo = bestDevice;
    windowedPart.deviceCombo = bestCombo;
    windowedPart.displayMode = desktopMode;
    TakeFirsts(enumeration, *bestCombo, &windowedPart);
    windowedWidth = clientWidth;
    windowedHeight = clientHeight;
    windowed = true;
    return true;
}

bool DeviceSettings::FindFullscreen(
    const DeviceEnumeration& enumeration, bool requireHal, bool requireRef, const D3DDISPLAYMODE* storedMode)
{
    AdapterInfo* bestAdapter = nullptr;
    DeviceInfo* bestDevice = nullptr;
    DeviceCombo* bestCombo = nullptr;
    D3DDISPLAYMODE bestDesktop = {};
    for (const auto& adapter : enumeration.Adapters()) {
        D3DDISPLAYMODE desktop = {};
        if (enumeration.direct3D)
            enumeration.direct3D->GetAdapterDisplayMode(adapter->adapterOrdinal, &desktop);
        for (const auto& device : adapter->deviceInfos) {
            if (Skipped(*device, requireHal, requireRef))
                continue;
            for (const auto& combo : device->deviceCombos) {
                if (combo->windowed)
                    continue;
                const bool hal = device->deviceType == D3DDEVTYPE_HAL;
                const bool onDesktop = combo->adapterFormat == desktop.Format;
                const bool matching = combo->backBufferFormat == combo->adapterFormat;
                // Among HAL combinations, one on its adapter's desktop format replaces one that is
                // not. One that also has a matching back buffer replaces any best and ends the
                // search. Once a best exists, a non-HAL combination never replaces it.
                const bool better = !bestCombo || (bestDevice->deviceType != D3DDEVTYPE_HAL && hal)
                    || (hal
                        && ((bestCombo->adapterFormat != bestDesktop.Format && onDesktop)
                            || (onDesktop && matching)));
                if (better) {
                    bestAdapter = adapter.get();
                    bestDevice = device.get();
                    bestCombo = combo.get();
                    bestDesktop = desktop;
                    if (hal && onDesktop && matching)
                        goto found;
                }
            }
        }
    }
found:
    if (!bestCombo)
        return false;

    D3DDISPLAYMODE chosen = {};
    bool taken = false;
    // The desktop's exact size and rate wins at once. Otherwise the first mode of the format is
    // taken, then overwritten by each later one of the desktop's width. Take a 1280x1024 60 Hz
    // desktop and modes 640x480, 1280x960 and 1280x1024 at 75 Hz: 640x480 is taken first, and
    // 1280x1024 at 75 Hz, the last of width 1280, ends up chosen.
    for (const D3DDISPLAYMODE& mode : bestAdapter->displayModes) {
        if (mode.Format != bestCombo->adapterFormat)
            continue;
        if (mode.Width == bestDesktop.Width && mode.Height == bestDesktop.Height
            && mode.RefreshRate == bestDesktop.RefreshRate) {
            chosen = mode;
            break;
        }
        if (!taken || mode.Width == bestDesktop.Width) {
            chosen = mode;
            taken = true;
        }
    }

    // A stored mode counts only where this adapter offers it.
    if (storedMode) {
        // A stored rate of 0 matches any rate, and the stored mode itself is copied. So a stored
        // 1024x768 at rate 0 keeps rate 0 even where the adapter lists 1024x768 at 85 Hz.
        for (const D3DDISPLAYMODE& mode : bestAdapter->displayModes) {
            if (mode.Format == bestCombo->adapterFormat && mode.Format == storedMode->Format
                && mode.Width == storedMode->Width && mode.Height == storedMode->Height
                && (storedMode->RefreshRate == 0 || mode.RefreshRate == storedMode->RefreshRate)) {
                chosen = *storedMode;
                break;
            }
        }
    }

    fullscreenPart.adapterInfo = bestAdapter;
    fullscreenPart.deviceInfo = bestDevice;
    fullscreenPart.deviceCombo = bestCombo;
    fullscreenPart.displayMode = chosen;
    TakeFirsts(enumeration, *bestCombo, &fullscreenPart);
    windowed = false;
    return true;
}
