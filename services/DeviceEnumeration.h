#pragma once
// What the display adapters offer the framework before its device exists: per adapter its display
// modes and Direct3D device types, and per device every usable combination of adapter format,
// back-buffer format and window mode, with the depth formats, multisample types, vertex processing
// kinds and present intervals that go with it. The settings search and the settings dialog choose
// from these lists; they live until the application object goes.

#include <d3d9.h>

#include <functional>
#include <memory>
#include <vector>

// How a device transforms vertices (the framework's numbering).
enum VertexProcessingKind {
    SoftwareVertexProcessing = 0,
    MixedVertexProcessing = 1,
    HardwareVertexProcessing = 2,
    PureHardwareVertexProcessing = 3,
};

// A depth format and a multisample type that do not go together.
struct DepthMultisampleConflict {
    D3DFORMAT depthFormat;
    D3DMULTISAMPLE_TYPE multisampleType;
};

struct DeviceCombo {
    UINT adapterOrdinal = 0;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    D3DFORMAT adapterFormat = D3DFMT_UNKNOWN;
    D3DFORMAT backBufferFormat = D3DFMT_UNKNOWN;
    bool windowed = false;
    std::vector<D3DFORMAT> depthStencilFormats;
    std::vector<D3DMULTISAMPLE_TYPE> multisampleTypes;
    std::vector<DWORD> multisampleQualityCounts; // one per multisample type
    std::vector<DepthMultisampleConflict> conflicts;
    std::vector<VertexProcessingKind> vertexProcessingKinds;
    std::vector<UINT> presentIntervals;
};

struct DeviceInfo {
    UINT adapterOrdinal = 0;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    D3DCAPS9 caps = {};
    std::vector<std::unique_ptr<DeviceCombo>> deviceCombos;
};

struct AdapterInfo {
    UINT adapterOrdinal = 0;
    D3DADAPTER_IDENTIFIER9 identifier = {};
    std::vector<D3DDISPLAYMODE> displayModes; // sorted by CompareDisplayModes
    std::vector<std::unique_ptr<DeviceInfo>> deviceInfos;
};

// The application's word on a vertex processing kind for a device (caps, kind, back-buffer format).
using ConfirmDeviceFunction = std::function<bool(const D3DCAPS9&, VertexProcessingKind, D3DFORMAT)>;

class DeviceEnumeration {
public:
    DeviceEnumeration();

    // Lists every adapter that has at least one usable device. E_FAIL without a Direct3D object;
    // otherwise 0, also when nothing qualifies (the settings search then finds nothing).
    HRESULT Enumerate();
    const std::vector<std::unique_ptr<AdapterInfo>>& Adapters() const { return m_adapters; }

    IDirect3D9* direct3D = nullptr; // not owned
    ConfirmDeviceFunction confirmDevice; // empty: every kind passes
    UINT minFullscreenWidth = 640;
    UINT minFullscreenHeight = 480;
    int minColorChannelBits = 5;
    int minAlphaChannelBits = 0;
    int minDepthBits = 23;
    int minStencilBits = 0;
    bool usesDepthBuffer = false;
    bool usesMixedVertexProcessing = false;
    bool requiresWindowed = false;
    bool requiresFullscreen = false;
    std::vector<D3DFORMAT> allowedAdapterFormats;

private:
    HRESULT EnumerateDevices(AdapterInfo* adapter, const std::vector<D3DFORMAT>& adapterFormats);
    void EnumerateCombos(DeviceInfo* device, const std::vector<D3DFORMAT>& adapterFormats);
    void BuildDepthFormats(DeviceCombo* combo);
    void BuildMultisampleTypes(DeviceCombo* combo);
    void BuildConflicts(DeviceCombo* combo);
    void BuildVertexProcessingKinds(const DeviceInfo& device, DeviceCombo* combo);
    void BuildPresentIntervals(const DeviceInfo& device, DeviceCombo* combo);

    std::vector<std::unique_ptr<AdapterInfo>> m_adapters;
};

// Bits per colour channel of a display or back-buffer format (0 for formats that are neither).
int ColorChannelBits(D3DFORMAT format);
// Bits of alpha of a back-buffer format.
int AlphaChannelBits(D3DFORMAT format);
// Order of display modes: width, then height, then format, then refresh rate.
bool CompareDisplayModes(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b);
