/*
 * Builds a tree of what each adapter can run. Enumerate lists every adapter and its display modes
 * in the allowed adapter formats, and EnumerateDevices tries the HAL, software and reference
 * device types. EnumerateCombos pairs each found adapter format with each back-buffer format,
 * full-screen and windowed, and fills each combo in turn with depth-stencil formats, multisample
 * types, their conflicts, vertex processing kinds and present intervals. A level is kept only when
 * it has children: adapters without devices, devices without combos and combos lacking a required
 * list are dropped. direct3D and the minimum and requirement fields must be set before Enumerate,
 * which reads them throughout.
 */
#include "services/DeviceEnumeration.h"

#include <algorithm>
#include <tuple>

namespace {

struct DepthCandidate {
    D3DFORMAT format;
    int depthBits;
    int stencilBits;
};

// Candidates are tried in this order, so each depthStencilFormats list keeps it.
const DepthCandidate kDepthCandidates[] = {
    {D3DFMT_D16, 16, 0},
    {D3DFMT_D15S1, 15, 1},
    {D3DFMT_D24X8, 24, 0},
    {D3DFMT_D24S8, 24, 8},
    {D3DFMT_D24X4S4, 24, 4},
    {D3DFMT_D32, 32, 0},
};

const D3DFORMAT kBackBufferFormats[] = {
    D3DFMT_A8R8G8B8,
    D3DFMT_X8R8G8B8,
    D3DFMT_A2R10G10B10,
    D3DFMT_R5G6B5,
    D3DFMT_A1R5G5B5,
    D3DFMT_X1R5G5B5,
};

const UINT kPresentIntervals[] = {
    D3DPRESENT_INTERVAL_IMMEDIATE,
    D3DPRESENT_INTERVAL_DEFAULT,
    D3DPRESENT_INTERVAL_ONE,
    D3DPRESENT_INTERVAL_TWO,
    D3DPRESENT_INTERVAL_THREE,
    D3DPRESENT_INTERVAL_FOUR,
};

template <class T>
bool Contains(const std::vector<T>& list, const T& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

// Gives bits per colour channel as this code counts them, so R5G6B5 counts as 5. Unlisted formats
// give 0 and so fail any minimum above 0.
int ColorChannelBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R8G8B8:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 8;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        return 5;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        return 4;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8R3G3B2:
        return 2;
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A2R10G10B10:
        return 10;
    default:
        return 0;
    }
}

// Formats without alpha, X8R8G8B8 among them, give 0.
int AlphaChannelBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A8R3G3B2:
        return 8;
    case D3DFMT_A1R5G5B5:
        return 1;
    case D3DFMT_A4R4G4B4:
        return 4;
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A2R10G10B10:
        return 2;
    default:
        return 0;
    }
}

// Orders by width, then height, then format value, then refresh rate: 800 x 600 comes before 1024
// x 768, and modes of one size group by format.
bool CompareDisplayModes(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b)
{
    return std::make_tuple(a.Width, a.Height, static_cast<DWORD>(a.Format), a.RefreshRate)
        < std::make_tuple(b.Width, b.Height, static_cast<DWORD>(b.Format), b.RefreshRate);
}

DeviceEnumeration::DeviceEnumeration()
    : allowedAdapterFormats {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_A2R10G10B10}
{
}

HRESULT DeviceEnumeration::Enumerate()
{
    if (!direct3D)
        return E_FAIL;
    // Clearing first makes a repeated call rebuild the list rather than append to it.
    m_adapters.clear();
    const UINT adapterCount = direct3D->GetAdapterCount();
    for (UINT ordinal = 0; ordinal < adapterCount; ++ordinal) {
        auto adapter = std::make_unique<AdapterInfo>();
        adapter->adapterOrdinal = ordinal;
        direct3D->GetAdapterIdentifier(ordinal, 0, &adapter->identifier);

        std::vector<D3DFORMAT> adapterFormats;
        for (D3DFORMAT allowed : allowedAdapterFormats) {
            const UINT modeCount = direct3D->GetAdapterModeCount(ordinal, allowed);
            for (UINT j = 0; j < modeCount; ++j) {
                D3DDISPLAYMODE mode = {};
                if (FAILED(direct3D->EnumAdapterModes(ordinal, allowed, j, &mode)))
                    continue;
                // Modes below the minimum size or colour depth are left out, and so is their
                // format unless another mode brings it in.
                if (mode.Width < minFullscreenWidth || mode.Height < minFullscreenHeight
                    || ColorChannelBits(mode.Format) < minColorChannelBits)
                    continue;
                adapter->displayModes.push_back(mode);
                // adapterFormats keeps each distinct format once, in the order first seen, for the
                // device step.
                if (!Contains(adapterFormats, mode.Format))
                    adapterFormats.push_back(mode.Format);
            }
        }
        std::sort(adapter->displayModes.begin(), adapter->displayModes.end(), CompareDisplayModes);

        const HRESULT hr = EnumerateDevices(adapter.get(), adapterFormats);
        if (FAILED(hr))
            return hr;
        // An adapter on which no device type yields a combo is dropped.
        if (!adapter->deviceInfos.empty())
            m_adapters.push_back(std::move(adapter));
    }
    return S_OK;
}

HRESULT DeviceEnumeration::EnumerateDevices(
    AdapterInfo* adapter, const std::vector<D3DFORMAT>& adapterFormats)
{
    const D3DDEVTYPE types[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF};
    for (D3DDEVTYPE type : types) {
        auto device = std::make_unique<DeviceInfo>();
        device->adapterOrdinal = adapter->adapterOrdinal;
        device->deviceType = type;
        // A device type whose caps cannot be read is skipped; the function returns S_OK in every
        // case.
        if (FAILED(direct3D->GetDeviceCaps(adapter->adapterOrdinal, type, &device->caps)))
            continue;
        EnumerateCombos(device.get(), adapterFormats);
        if (!device->deviceCombos.empty())
            adapter->deviceInfos.push_back(std::move(device));
    }
    return S_OK;
}

void DeviceEnumeration::EnumerateCombos(DeviceInfo* device, const std::vector<D3DFORMAT>& adapterFormats)
{
    for (D3DFORMAT adapterFormat : adapterFormats) {
        for (D3DFORMAT backBufferFormat : kBackBufferFormats) {
            if (AlphaChannelBits(backBufferFormat) < minAlphaChannelBits)
                continue;
            // Full-screen is tried before windowed, and a requirement flag removes the other mode.
            for (bool windowed : {false, true}) {
                if ((windowed && requiresFullscreen) || (!windowed && requiresWindowed))
                    continue;
                if (FAILED(direct3D->CheckDeviceType(device->adapterOrdinal, device->deviceType,
                        adapterFormat, backBufferFormat, windowed ? TRUE : FALSE)))
                    continue;
                auto combo = std::make_unique<DeviceCombo>();
                combo->adapterOrdinal = device->adapterOrdinal;
                combo->deviceType = device->deviceType;
                combo->adapterFormat = adapterFormat;
                combo->backBufferFormat = backBufferFormat;
                combo->windowed = windowed;
                // Without a depth buffer the depth list stays empty, which also leaves
                // BuildConflicts nothing to record.
                if (usesDepthBuffer) {
                    BuildDepthFormats(combo.get());
                    if (combo->depthStencilFormats.empty())
                        continue;
                }
                BuildMultisampleTypes(combo.get());
                if (combo->multisampleTypes.empty())
                    continue;
                // Conflicts do not remove the combo; they only list depth and multisample pairs
                // that cannot be used together.
                BuildConflicts(combo.get());
                BuildVertexProcessingKinds(*device, combo.get());
                if (combo->vertexProcessingKinds.empty())
                    continue;
                BuildPresentIntervals(*device, combo.get());
                device->deviceCombos.push_back(std::move(combo));
            }
        }
    }
}

void DeviceEnumeration::BuildDepthFormats(DeviceCombo* combo)
{
    for (const DepthCandidate& candidate : kDepthCandidates) {
        // For example, with minDepthBits 16 and minStencilBits 1 only D15S1, D24S8 and D24X4S4 go
        // on to the device checks.
        if (candidate.depthBits < minDepthBits || candidate.stencilBits < minStencilBits)
            continue;
        // A format must be usable as a depth-stencil surface with the adapter format and must also
        // match the back-buffer format.
        if (FAILED(direct3D->CheckDeviceFormat(combo->adapterOrdinal, combo->deviceType, combo->adapterFormat,
                D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, candidate.format)))
            continue;
        if (FAILED(direct3D->CheckDepthStencilMatch(combo->adapterOrdinal, combo->deviceType,
                combo->adapterFormat, combo->backBufferFormat, candidate.format)))
            continue;
        combo->depthStencilFormats.push_back(candidate.format);
    }
}

void DeviceEnumeration::BuildMultisampleTypes(DeviceCombo* combo)
{
    // Covers every value from 0 to 16. multisampleQualityCounts grows in step, so index i of both
    // lists describes one type.
    for (DWORD type = D3DMULTISAMPLE_NONE; type <= D3DMULTISAMPLE_16_SAMPLES; ++type) {
        DWORD qualities = 0;
        if (SUCCEEDED(direct3D->CheckDeviceMultiSampleType(combo->adapterOrdinal, combo->deviceType,
                combo->backBufferFormat, combo->windowed ? TRUE : FALSE,
                static_cast<D3DMULTISAMPLE_TYPE>(type), &qualities))) {
            combo->multisampleTypes.push_back(static_cast<D3DMULTISAMPLE_TYPE>(type));
            combo->multisampleQualityCounts.push_back(qualities);
        }
    }
}

void DeviceEnumeration::BuildConflicts(DeviceCombo* combo)
{
    for (D3DFORMAT depth : combo->depthStencilFormats) {
        for (D3DMULTISAMPLE_TYPE type : combo->multisampleTypes) {
            // A pair is a conflict when the depth format cannot be multisampled at that type.
            if (FAILED(direct3D->CheckDeviceMultiSampleType(combo->adapterOrdinal, combo->deviceType, depth,
                    combo->windowed ? TRUE : FALSE, type, nullptr)))
                combo->conflicts.push_back({depth, type});
        }
    }
}

void DeviceEnumeration::BuildVertexProcessingKinds(const DeviceInfo& device, DeviceCombo* combo)
{
    // Without a confirmDevice callback every kind is accepted.
    const auto agrees = [&](VertexProcessingKind kind) {
        return !confirmDevice || confirmDevice(device.caps, kind, combo->backBufferFormat);
    };
    // Kinds are listed from pure hardware down to software; without hardware transform and
    // lighting only software is considered.
    if (device.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
        if ((device.caps.DevCaps & D3DDEVCAPS_PUREDEVICE) && agrees(PureHardwareVertexProcessing))
            combo->vertexProcessingKinds.push_back(PureHardwareVertexProcessing);
        if (agrees(HardwareVertexProcessing))
            combo->vertexProcessingKinds.push_back(HardwareVertexProcessing);
        if (usesMixedVertexProcessing && agrees(MixedVertexProcessing))
            combo->vertexProcessingKinds.push_back(MixedVertexProcessing);
    }
    if (agrees(SoftwareVertexProcessing))
        combo->vertexProcessingKinds.push_back(SoftwareVertexProcessing);
}

void DeviceEnumeration::BuildPresentIntervals(const DeviceInfo& device, DeviceCombo* combo)
{
    for (UINT interval : kPresentIntervals) {
        // Windowed combos never list intervals two to four.
        if (combo->windowed
            && (interval == D3DPRESENT_INTERVAL_TWO || interval == D3DPRESENT_INTERVAL_THREE
                || interval == D3DPRESENT_INTERVAL_FOUR))
            continue;
        // D3DPRESENT_INTERVAL_DEFAULT is 0, so a caps bit test could never pass for it; it is
        // added explicitly instead.
        if (interval == D3DPRESENT_INTERVAL_DEFAULT || (device.caps.PresentationIntervals & interval))
            combo->presentIntervals.push_back(interval);
    }
}
