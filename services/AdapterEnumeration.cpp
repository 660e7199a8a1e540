/*
 * Describes one Direct3D 9 adapter and picks a configuration on it. Enumerate reads the desktop
 * mode and keeps the display modes that pass the limits. For the HAL and REF devices it builds
 * combinations of adapter format, back-buffer format and window flag that pass the device checks,
 * each with its depth formats, multisample types, vertex processing kinds and present intervals.
 * The select methods choose one combination, and ApplyCombination fits the current settings to it.
 * Enumerate must run first, and its next run replaces the records that the selection points into.
 */
#include "services/AdapterEnumeration.h"

#include "engine/render/FormatHelpers.h"
#include "services/DeviceEnumeration.h"

#include <algorithm>

namespace {

const D3DFORMAT kAdapterFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5};
// Within one adapter format, combinations are stored in this order, and SelectCombination's last
// fallback takes the first one with the wanted window flag.
const D3DFORMAT kBackBufferFormats[]
    = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5};
const D3DFORMAT kDepthFormats[]
    = {D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D16, D3DFMT_D15S1};
const UINT kPresentIntervals[] = {D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT,
    D3DPRESENT_INTERVAL_ONE, D3DPRESENT_INTERVAL_TWO, D3DPRESENT_INTERVAL_THREE, D3DPRESENT_INTERVAL_FOUR};

template <class T>
bool Contains(const std::vector<T>& list, const T& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

const D3DDISPLAYMODE* AdapterRecord::FindDisplayMode(const D3DDISPLAYMODE& wanted) const
{
    // Exact match first, then any refresh rate: wanting 800x600 at 72 Hz in X8R8G8B8 when only 60
    // Hz is listed returns the 60 Hz entry. The pointer lasts until the next Enumerate.
    for (const D3DDISPLAYMODE& mode : displayModes) {
        if (mode.Width == wanted.Width && mode.Height == wanted.Height
            && mode.RefreshRate == wanted.RefreshRate && mode.Format == wanted.Format)
            return &mode;
    }
    for (const D3DDISPLAYMODE& mode : displayModes) {
        if (mode.Width == wanted.Width && mode.Height == wanted.Height && mode.Format == wanted.Format)
            return &mode;
    }
    return nullptr;
}

AdapterEnumeration& AdapterEnumeration::Instance()
{
    static AdapterEnumeration instance;
    return instance;
}

HRESULT AdapterEnumeration::Enumerate(IDirect3D9* direct3D, UINT adapterOrdinal, Callback callback)
{
    if (!direct3D)
        return E_FAIL;
    m_direct3D = direct3D;
    m_callback = std::move(callback);
    // Any ordinal past the last adapter falls back to the first, and so does one whose desktop
    // mode cannot be read.
    if (adapterOrdinal >= direct3D->GetAdapterCount())
        adapterOrdinal = 0;
    HRESULT hr = direct3D->GetAdapterDisplayMode(adapterOrdinal, &m_desktopMode);
    if (FAILED(hr) && adapterOrdinal != 0) {
        adapterOrdinal = 0;
        hr = direct3D->GetAdapterDisplayMode(adapterOrdinal, &m_desktopMode);
    }
    if (FAILED(hr))
        return hr;
    // Until SelectDisplayMode runs, full-screen selection uses the desktop's own mode.
    m_requestedMode = m_desktopMode;

    // Cleared before the records go, since it points into them.
    m_selected = nullptr;
    m_adapter = AdapterRecord();
    m_adapter.adapterOrdinal = adapterOrdinal;
    direct3D->GetAdapterIdentifier(adapterOrdinal, 0, &m_adapter.identifier);
    m_adapter.displayModes.reserve(100);

    std::vector<D3DFORMAT> formats;
    for (D3DFORMAT candidate : kAdapterFormats) {
        const UINT count = direct3D->GetAdapterModeCount(adapterOrdinal, candidate);
        for (UINT i = 0; i < count; ++i) {
            D3DDISPLAYMODE mode = {};
            if (FAILED(direct3D->EnumAdapterModes(adapterOrdinal, candidate, i, &mode)))
                continue;
            // Without anyRefreshRate, only modes at the desktop's rate stay: with the desktop at
            // 60 Hz, 1024x768 at 75 Hz is dropped.
            if (!anyRefreshRate && mode.RefreshRate != m_desktopMode.RefreshRate)
                continue;
            if (mode.Width < minWidth || mode.Height < minHeight || mode.Width > maxWidth
                || mode.Height > maxHeight || mode.RefreshRate < minRefreshRate
                || mode.RefreshRate > maxRefreshRate || GetFormatBitsPerPixel(mode.Format) < minBitsPerPixel)
                continue;
            m_adapter.displayModes.push_back(mode);
            // formats holds each format of a kept mode once, in the order first seen; these are
            // the only adapter formats EnumerateCombos tries, windowed or not.
            if (!Contains(formats, mode.Format))
                formats.push_back(mode.Format);
        }
    }
    std::sort(m_adapter.displayModes.begin(), m_adapter.displayModes.end(), CompareDisplayModes);

    EnumerateDevice(formats, D3DDEVTYPE_HAL);
    EnumerateDevice(formats, D3DDEVTYPE_REF);
    return S_OK;
}

void AdapterEnumeration::EnumerateDevice(const std::vector<D3DFORMAT>& formats, D3DDEVTYPE type)
{
    // Held by unique_ptr so its address stays put when devices grows, because each combination
    // keeps a raw pointer to it. A device whose caps cannot be read, or that has no combination,
    // is not recorded.
    auto device = std::make_unique<AdapterDeviceRecord>();
    device->deviceType = type;
    if (FAILED(m_direct3D->GetDeviceCaps(m_adapter.adapterOrdinal, type, &device->caps)))
        return;
    EnumerateCombos(device.get(), formats);
    if (!device->combinations.empty())
        m_adapter.devices.push_back(std::move(device));
}

void AdapterEnumeration::EnumerateCombos(AdapterDeviceRecord* device, const std::vector<D3DFORMAT>& formats)
{
    const UINT adapter = m_adapter.adapterOrdinal;
    const D3DDEVTYPE type = device->deviceType;
    const D3DCAPS9& caps = device->caps;
    for (D3DFORMAT adapterFormat : formats) {
        for (D3DFORMAT backBufferFormat : kBackBufferFormats) {
            if (GetFormatAlphaBits(backBufferFormat) < minBackBufferAlphaBits)
                continue;
            // Full-screen is tried before windowed, so a full-screen combination precedes its
            // windowed twin.
            for (bool windowed : {false, true}) {
                if (windowed && m_adapter.displayModes.empty())
                    continue;
                if (FAILED(m_direct3D->CheckDeviceType(
                        adapter, type, adapterFormat, backBufferFormat, windowed ? TRUE : FALSE)))
                    continue;
                if (postPixelShaderBlending
                    && FAILED(m_direct3D->CheckDeviceFormat(adapter, type, adapterFormat,
                        D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE, backBufferFormat)))
                    continue;
                auto combination = std::make_unique<AdapterCombination>();
                combination->windowed = windowed;
                combination->adapterFormat = adapterFormat;
                combination->backBufferFormat = backBufferFormat;
                combination->device = device;

                // A depth format stays only if it meets the depth and stencil minimums, can be a
                // depth-stencil surface on the adapter format and matches this back buffer. A
                // combination with none is dropped.
                for (D3DFORMAT depth : kDepthFormats) {
                    if (GetFormatDepthBits(depth) < minDepthBits
                        || GetFormatStencilBits(depth) < minStencilBits)
                        continue;
                    if (SUCCEEDED(m_direct3D->CheckDeviceFormat(
                            adapter, type, adapterFormat, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, depth))
                        && SUCCEEDED(m_direct3D->CheckDepthStencilMatch(
                            adapter, type, adapterFormat, backBufferFormat, depth)))
                        combination->depthFormats.push_back(depth);
                }
                if (combination->depthFormats.empty())
                    continue;

                // Types 0 to 16 are probed, including 1, D3D's non-maskable type. Each passing
                // type's quality count goes into multisampleQualities at the same index, which
                // ApplyCombination relies on.
                for (DWORD ms = D3DMULTISAMPLE_NONE; ms <= D3DMULTISAMPLE_16_SAMPLES; ++ms) {
                    DWORD qualities = 0;
                    if (SUCCEEDED(m_direct3D->CheckDeviceMultiSampleType(adapter, type, backBufferFormat,
                            windowed ? TRUE : FALSE, static_cast<D3DMULTISAMPLE_TYPE>(ms), &qualities))) {
                        combination->multisampleTypes.push_back(static_cast<D3DMULTISAMPLE_TYPE>(ms));
                        combination->multisampleQualities.push_back(qualities);
                    }
                }
                if (combination->multisampleTypes.empty())
                    continue;

                // Pairs the depth format cannot take are only recorded; both lists stay whole.
                for (D3DFORMAT depth : combination->depthFormats) {
                    for (D3DMULTISAMPLE_TYPE ms : combination->multisampleTypes) {
                        if (FAILED(m_direct3D->CheckDeviceMultiSampleType(
                                adapter, type, depth, windowed ? TRUE : FALSE, ms, nullptr)))
                            combination->conflicts.push_back({depth, ms});
                    }
                }

                const auto agrees
                    = [&](int kind) { return !m_callback || m_callback(caps, kind, backBufferFormat); };
                // Hardware kinds need hardware transform and lighting, pure also needs a pure
                // device, and each needs the callback's agreement. Kinds go in as 3, 2, 1, 0, so
                // with the defaults a T&L device gets {2, 0} and one without gets {0}.
                if (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
                    if (pureHardwareVertexProcessing && (caps.DevCaps & D3DDEVCAPS_PUREDEVICE) && agrees(3))
                        combination->vertexProcessingKinds.push_back(3);
                    if (hardwareVertexProcessing && agrees(2))
                        combination->vertexProcessingKinds.push_back(2);
                    if (mixedVertexProcessing && agrees(1))
                        combination->vertexProcessingKinds.push_back(1);
                }
                if (softwareVertexProcessing && agrees(0))
                    combination->vertexProcessingKinds.push_back(0);
                if (combination->vertexProcessingKinds.empty())
                    continue;

                // Windowed combinations get no interval from two to four.
                // D3DPRESENT_INTERVAL_DEFAULT is 0, so the caps bit test could never pass it; it
                // is added outright, which leaves every combination at least one interval.
                for (UINT interval : kPresentIntervals) {
                    if (windowed
                        && (interval == D3DPRESENT_INTERVAL_TWO || interval == D3DPRESENT_INTERVAL_THREE
                            || interval == D3DPRESENT_INTERVAL_FOUR))
                        continue;
                    if (interval == D3DPRESENT_INTERVAL_DEFAULT || (caps.PresentationIntervals & interval))
                        combination->presentIntervals.push_back(interval);
                }
                device->combinations.push_back(std::move(combination));
            }
        }
    }
}

bool AdapterEnumeration::SelectCombination(bool windowed)
{
    // The selected combination's device wins over chosenDeviceType, so a window-mode switch stays
    // on the device in use.
    AdapterDeviceRecord* device = m_selected ? m_selected->device : nullptr;
    if (!device) {
        for (const auto& record : m_adapter.devices) {
            if (record->deviceType == chosenDeviceType) {
                device = record.get();
                break;
            }
        }
    }
    if (!device)
        return false;
    const D3DFORMAT adapterFormat = windowed ? m_desktopMode.Format : m_requestedMode.Format;
    const D3DFORMAT backBufferFormat = m_selected ? m_selected->backBufferFormat : adapterFormat;

    const auto find = [&](D3DFORMAT wantedAdapter, D3DFORMAT wantedBackBuffer) -> AdapterCombination* {
        for (const auto& combination : device->combinations) {
            if (combination->windowed == windowed && combination->adapterFormat == wantedAdapter
                && combination->backBufferFormat == wantedBackBuffer)
                return combination.get();
        }
        return nullptr;
    };
    // The match is tried three ways: the wanted pair; then the back buffer equal to the adapter
    // format; then any combination with the window flag. For example, windowed on an X8R8G8B8
    // desktop with A8R8G8B8 selected tries that pair, then X8R8G8B8 twice, then the first windowed
    // combination.
    AdapterCombination* chosen = find(adapterFormat, backBufferFormat);
    if (!chosen && adapterFormat != backBufferFormat)
        chosen = find(adapterFormat, adapterFormat);
    if (!chosen) {
        for (const auto& combination : device->combinations) {
            if (combination->windowed == windowed) {
                chosen = combination.get();
                break;
            }
        }
    }
    if (!chosen)
        return false;
    ApplyCombination(chosen);
    return true;
}

void AdapterEnumeration::ApplyCombination(AdapterCombination* combination)
{
    // Each current setting survives when the combination offers it, otherwise it becomes the first
    // entry. Enumerate leaves none of these lists empty, so front() always has an element.
    m_selectedWindowed = combination->windowed;
    m_selected = combination;
    chosenDeviceType = combination->device->deviceType;
    if (!Contains(combination->depthFormats, m_depthFormat))
        m_depthFormat = combination->depthFormats.front();
    if (!Contains(combination->vertexProcessingKinds, m_vertexProcessingKind))
        m_vertexProcessingKind = combination->vertexProcessingKinds.front();
    if (!Contains(combination->presentIntervals, m_presentInterval))
        m_presentInterval = combination->presentIntervals.front();
    const auto type = std::find(
        combination->multisampleTypes.begin(), combination->multisampleTypes.end(), m_multisampleType);
    if (type == combination->multisampleTypes.end()) {
        m_multisampleType = combination->multisampleTypes.front();
        m_multisampleQuality = 0;
    } else {
        // The quality must be below the type's count: with 4 qualities, 0 to 3 are kept and 4
        // falls to 0.
        const DWORD qualities
            = combination
                  ->multisampleQualities[static_cast<size_t>(type - combination->multisampleTypes.begin())];
        if (m_multisampleQuality >= qualities)
            m_multisampleQuality = 0;
    }
}

bool AdapterEnumeration::SelectDisplayMode(const D3DDISPLAYMODE& mode)
{
    // FindDisplayMode only vets the mode: the caller's mode itself, refresh rate included, becomes
    // the request, and an unlisted one is replaced by the desktop mode.
    m_requestedMode = m_adapter.FindDisplayMode(mode) ? mode : m_desktopMode;
    return SelectCombination(false);
}

bool AdapterEnumeration::SelectDisplayModeAt(size_t index)
{
    if (index >= m_adapter.displayModes.size())
        return false;
    return SelectDisplayMode(m_adapter.displayModes[index]);
}

bool AdapterEnumeration::SupportsFormat(DWORD usage, D3DRESOURCETYPE resourceType, D3DFORMAT format) const
{
    // The device type is chosenDeviceType, which ApplyCombination sets to the selected
    // combination's device.
    if (!m_selected || !m_direct3D)
        return false;
    return SUCCEEDED(m_direct3D->CheckDeviceFormat(
        m_adapter.adapterOrdinal, chosenDeviceType, m_selected->adapterFormat, usage, resourceType, format));
}
