#pragma once
// The adapter in use, described once at each device creation: its display modes at the desktop's
// refresh rate, its HAL and REF devices with their combinations, and the one combination chosen.
// The options panel lists and picks full-screen modes from it; the texture manager asks it which
// formats the device takes.

#include <d3d9.h>

#include <functional>
#include <memory>
#include <vector>

struct AdapterCombination;

struct AdapterDeviceRecord {
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    D3DCAPS9 caps = {};
    std::vector<std::unique_ptr<AdapterCombination>> combinations;
};

// Vertex processing kinds as the framework numbers them: 0 software, 1 mixed, 2 hardware, 3 pure.
struct AdapterCombination {
    bool windowed = false;
    D3DFORMAT adapterFormat = D3DFMT_UNKNOWN;
    D3DFORMAT backBufferFormat = D3DFMT_UNKNOWN;
    std::vector<D3DFORMAT> depthFormats;
    std::vector<int> vertexProcessingKinds;
    std::vector<std::pair<D3DFORMAT, D3DMULTISAMPLE_TYPE>> conflicts;
    std::vector<UINT> presentIntervals;
    std::vector<D3DMULTISAMPLE_TYPE> multisampleTypes;
    std::vector<DWORD> multisampleQualities;
    AdapterDeviceRecord* device = nullptr;
};

struct AdapterRecord {
    UINT adapterOrdinal = 0;
    D3DADAPTER_IDENTIFIER9 identifier = {};
    std::vector<D3DDISPLAYMODE> displayModes; // sorted by width, height, format, refresh rate
    std::vector<std::unique_ptr<AdapterDeviceRecord>> devices;

    // The listed mode equal in width, height, refresh rate and format; failing that in width, height
    // and format; null when absent.
    const D3DDISPLAYMODE* FindDisplayMode(const D3DDISPLAYMODE& mode) const;
};

class AdapterEnumeration {
public:
    // A device's word on a vertex processing kind; none given: every allowed kind passes.
    using Callback = std::function<bool(const D3DCAPS9&, int kind, D3DFORMAT backBufferFormat)>;

    // The one enumeration of the program, made on first use.
    static AdapterEnumeration& Instance();

    // Describes adapter `adapterOrdinal` (one past the last means 0). E_FAIL without a Direct3D
    // object; a failing desktop-mode read (also of adapter 0 as the fallback) is returned.
    HRESULT Enumerate(IDirect3D9* direct3D, UINT adapterOrdinal, Callback callback);

    // Chooses the combination for a window mode: the selected combination's device (else the chosen
    // device type's), on the desktop format when windowed or the requested mode's format, keeping
    // the selected back-buffer format when there is one. False when nothing fits.
    bool SelectCombination(bool windowed);
    // The options panel's choice: the mode when listed, else the desktop mode; then a full-screen
    // combination for it.
    bool SelectDisplayMode(const D3DDISPLAYMODE& mode);
    bool SelectDisplayModeAt(size_t index);

    // Whether the device of the chosen type takes `format` for that usage and resource type on the
    // selected combination's adapter format; false before a combination is selected.
    bool SupportsFormat(DWORD usage, D3DRESOURCETYPE resourceType, D3DFORMAT format) const;

    const AdapterRecord& Adapter() const { return m_adapter; }
    const AdapterCombination* SelectedCombination() const { return m_selected; }
    bool SelectedWindowed() const { return m_selectedWindowed; }
    const D3DDISPLAYMODE& DesktopMode() const { return m_desktopMode; }
    const D3DDISPLAYMODE& RequestedMode() const { return m_requestedMode; }
    D3DFORMAT DepthFormat() const { return m_depthFormat; }
    int VertexProcessingKind() const { return m_vertexProcessingKind; }
    UINT PresentInterval() const { return m_presentInterval; }
    D3DMULTISAMPLE_TYPE MultisampleType() const { return m_multisampleType; }
    DWORD MultisampleQuality() const { return m_multisampleQuality; }

    D3DDEVTYPE chosenDeviceType = D3DDEVTYPE_HAL;

    // Limits and candidates (the defaults are the program's).
    UINT minWidth = 640;
    UINT minHeight = 480;
    UINT maxWidth = 0xFFFFFFFF;
    UINT maxHeight = 0xFFFFFFFF;
    UINT minRefreshRate = 0;
    UINT maxRefreshRate = 0xFFFFFFFF;
    int minBitsPerPixel = 16;
    int minBackBufferAlphaBits = 0;
    int minDepthBits = 15;
    int minStencilBits = 0;
    bool anyRefreshRate = false;
    bool softwareVertexProcessing = true;
    bool hardwareVertexProcessing = true;
    bool pureHardwareVertexProcessing = false;
    bool mixedVertexProcessing = false;
    bool postPixelShaderBlending = true;

private:
    void EnumerateDevice(const std::vector<D3DFORMAT>& formats, D3DDEVTYPE type);
    void EnumerateCombos(AdapterDeviceRecord* device, const std::vector<D3DFORMAT>& formats);
    void ApplyCombination(AdapterCombination* combination);

    IDirect3D9* m_direct3D = nullptr;
    Callback m_callback;
    AdapterRecord m_adapter;
    bool m_selectedWindowed = false;
    AdapterCombination* m_selected = nullptr;
    D3DDISPLAYMODE m_desktopMode = {};
    D3DDISPLAYMODE m_requestedMode = {};
    D3DFORMAT m_depthFormat = D3DFMT_UNKNOWN;
    int m_vertexProcessingKind = 2;
    UINT m_presentInterval = D3DPRESENT_INTERVAL_DEFAULT;
    DWORD m_multisampleQuality = 0;
    D3DMULTISAMPLE_TYPE m_multisampleType = D3DMULTISAMPLE_NONE;
};
