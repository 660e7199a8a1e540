/*
 * Runs the modal dialog that edits the device settings as a chain of dependent combo boxes. The
 * chain goes adapter, device, windowed or full-screen, adapter format, resolution and refresh
 * rate, back buffer, then depth-stencil, multisample type and quality, vertex processing and
 * present interval. Each list item carries its value (a pointer, a format, a packed size or a
 * number) as item data. A choice in one list writes its value into the part of m_settings in use
 * and refills the next list. SelectValue then posts a selection change, so the next handler runs
 * after the current one returns and the chain proceeds down to the last list.
 */
#include "app/DeviceSettingsDialog.h"

#include "app/FormatName.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The copy buffer holds this many characters plus a terminating zero, so strncpy's result is
// terminated even when the description fills it.
constexpr size_t kMaxDescription = 512;

// Whether the device has any windowed combination, or with false any full-screen one; the radio
// buttons are enabled by it.
bool HasCombo(const DeviceInfo& device, bool windowed)
{
    return std::any_of(device.deviceCombos.begin(), device.deviceCombos.end(),
        [&](const std::unique_ptr<DeviceCombo>& combo) { return combo->windowed == windowed; });
}

template <class T>
LRESULT Value(T* pointer)
{
    return reinterpret_cast<LRESULT>(pointer);
}

} // namespace

const char* DeviceTypeName(D3DDEVTYPE type)
{
    switch (type) {
    case D3DDEVTYPE_HAL:
        return "D3DDEVTYPE_HAL";
    case D3DDEVTYPE_REF:
        return "D3DDEVTYPE_REF";
    case D3DDEVTYPE_SW:
        return "D3DDEVTYPE_SW";
    default:
        return "Unknown devType";
    }
}

const char* VertexProcessingName(VertexProcessingKind kind)
{
    switch (kind) {
    case SoftwareVertexProcessing:
        return "SOFTWARE_VP";
    case MixedVertexProcessing:
        return "MIXED_VP";
    case HardwareVertexProcessing:
        return "HARDWARE_VP";
    case PureHardwareVertexProcessing:
        return "PURE_HARDWARE_VP";
    }
    return "Unknown VertexProcessingType";
}

const char* PresentIntervalName(UINT interval)
{
    switch (interval) {
    case D3DPRESENT_INTERVAL_DEFAULT:
        return "D3DPRESENT_INTERVAL_DEFAULT";
    case D3DPRESENT_INTERVAL_ONE:
        return "D3DPRESENT_INTERVAL_ONE";
    case D3DPRESENT_INTERVAL_TWO:
        return "D3DPRESENT_INTERVAL_TWO";
    case D3DPRESENT_INTERVAL_THREE:
        return "D3DPRESENT_INTERVAL_THREE";
    case D3DPRESENT_INTERVAL_FOUR:
        return "D3DPRESENT_INTERVAL_FOUR";
    case D3DPRESENT_INTERVAL_IMMEDIATE:
        return "D3DPRESENT_INTERVAL_IMMEDIATE";
    default:
        return "Unknown PresentInterval";
    }
}

const char* MultisampleTypeName(D3DMULTISAMPLE_TYPE type)
{
    // Indexed by the enum's value: NONE is 0, NONMASKABLE is 1 and n samples is n, so the
    // seventeen names cover 0 to 16.
    static const char* const names[] = {"D3DMULTISAMPLE_NONE", "D3DMULTISAMPLE_NONMASKABLE",
        "D3DMULTISAMPLE_2_SAMPLES", "D3DMULTISAMPLE_3_SAMPLES", "D3DMULTISAMPLE_4_SAMPLES",
        "D3DMULTISAMPLE_5_SAMPLES", "D3DMULTISAMPLE_6_SAMPLES", "D3DMULTISAMPLE_7_SAMPLES",
        "D3DMULTISAMPLE_8_SAMPLES", "D3DMULTISAMPLE_9_SAMPLES", "D3DMULTISAMPLE_10_SAMPLES",
        "D3DMULTISAMPLE_11_SAMPLES", "D3DMULTISAMPLE_12_SAMPLES", "D3DMULTISAMPLE_13_SAMPLES",
        "D3DMULTISAMPLE_14_SAMPLES", "D3DMULTISAMPLE_15_SAMPLES", "D3DMULTISAMPLE_16_SAMPLES"};
    return static_cast<size_t>(type) < sizeof(names) / sizeof(names[0]) ? names[type]
                                                                        : "Unknown Multisample Type";
}

INT_PTR DeviceSettingsDialog::Run(HWND owner)
{
    // The end value that OnMessage gives EndDialog, IDOK or IDCANCEL, is the result.
    return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(kTemplate), owner, &DialogProc,
        reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK DeviceSettingsDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before WM_INITDIALOG find no pointer stored yet and get FALSE, the
    // default handling.
    if (message == WM_INITDIALOG)
        SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
    auto* self = reinterpret_cast<DeviceSettingsDialog*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
    return self ? self->OnMessage(dialog, message, wParam, lParam) : FALSE;
}

void DeviceSettingsDialog::ResetList(int id, bool enabled)
{
    SendDlgItemMessageA(m_dialog, id, CB_RESETCONTENT, 0, 0);
    EnableWindow(GetDlgItem(m_dialog, id), enabled ? TRUE : FALSE);
}

void DeviceSettingsDialog::AddItem(int id, const char* text, LRESULT value)
{
    // Text already in the list is not added again, so the first item with that text keeps its
    // value. Full-screen formats shared by several combinations, sizes shared by several refresh
    // rates, and devices of one type each appear once.
    if (SendDlgItemMessageA(
            m_dialog, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text))
        != CB_ERR)
        return;
    const LRESULT index = SendDlgItemMessageA(m_dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (index >= 0)
        SendDlgItemMessageA(m_dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(index), value);
}

void DeviceSettingsDialog::SelectValue(int id, LRESULT value)
{
    const LRESULT count = SendDlgItemMessageA(m_dialog, id, CB_GETCOUNT, 0, 0);
    // When no item carries the value, the first item is selected; an empty list selects nothing.
    LRESULT chosen = count > 0 ? 0 : CB_ERR;
    for (LRESULT i = 0; i < count; ++i) {
        if (SendDlgItemMessageA(m_dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == value) {
            chosen = i;
            break;
        }
    }
    if (chosen == CB_ERR)
        return;
    SendDlgItemMessageA(m_dialog, id, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    // Selecting by code sends no notification, so the change is posted. This list's handler then
    // runs later from the queue and carries the chain on; it also writes a fallback choice into
    // the settings.
    PostMessageA(m_dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
        reinterpret_cast<LPARAM>(GetDlgItem(m_dialog, id)));
}

LRESULT DeviceSettingsDialog::SelectedValue(int id) const
{
    const LRESULT index = SendDlgItemMessageA(m_dialog, id, CB_GETCURSEL, 0, 0);
    // Nothing selected reads as 0, which the handlers take as no pointer.
    if (index < 0)
        return 0;
    return SendDlgItemMessageA(m_dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}

INT_PTR DeviceSettingsDialog::OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    // Kept on each message so the helpers reach the controls without a handle argument.
    m_dialog = dialog;
    if (message == WM_INITDIALOG) {
        ResetList(kAdapterList);
        for (const auto& adapter : m_enumeration.Adapters()) {
            char description[kMaxDescription + 1] = {};
            std::strncpy(description, adapter->identifier.Description, kMaxDescription);
            AddItem(kAdapterList, description, Value(adapter.get()));
        }
        // The posted change of this selection starts the chain that fills every other list.
        SelectValue(kAdapterList, Value(CurrentPart().adapterInfo));
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case IDOK:
    case IDCANCEL:
        EndDialog(dialog, id);
        return TRUE;
    // Any notification from a radio button reaches here, because the notification code is not
    // checked.
    case kWindowedRadio:
    case kFullscreenRadio:
        OnWindowModeChosen();
        return TRUE;
    default:
        break;
    }
    if (code != CBN_SELCHANGE)
        return FALSE;
    switch (id) {
    case kAdapterList:
        OnAdapterChosen();
        break;
    case kDeviceList:
        OnDeviceChosen();
        break;
    case kAdapterFormatList:
        OnAdapterFormatChosen();
        break;
    case kResolutionList:
        OnResolutionChosen();
        break;
    case kRefreshRateList:
        OnRefreshRateChosen();
        break;
    case kBackBufferList:
        OnBackBufferChosen();
        break;
    case kDepthStencilList:
        OnDepthStencilChosen();
        break;
    case kMultisampleList:
        OnMultisampleChosen();
        break;
    case kMultisampleQualityList:
    case kVertexProcessingList:
    case kPresentIntervalList:
        OnSettingChosen(id);
        break;
    default:
        return FALSE;
    }
    return TRUE;
}

void DeviceSettingsDialog::OnAdapterChosen()
{
    auto* adapter = reinterpret_cast<AdapterInfo*>(SelectedValue(kAdapterList));
    if (!adapter)
        return;
    // Written into whichever part m_settings.windowed selects; OnWindowModeChosen later writes the
    // adapter into the part the checked button chooses.
    CurrentPart().adapterInfo = adapter;
    ResetList(kDeviceList);
    for (const auto& device : adapter->deviceInfos)
        AddItem(kDeviceList, DeviceTypeName(device->deviceType), Value(device.get()));
    // A device that belongs to another adapter matches no item, so the first device of this
    // adapter is chosen.
    SelectValue(kDeviceList, Value(CurrentPart().deviceInfo));
}

void DeviceSettingsDialog::OnDeviceChosen()
{
    auto* device = reinterpret_cast<DeviceInfo*>(SelectedValue(kDeviceList));
    if (!device)
        return;
    CurrentPart().deviceInfo = device;
    const bool windowedOk = HasCombo(*device, true);
    EnableWindow(GetDlgItem(m_dialog, kWindowedRadio), windowedOk ? TRUE : FALSE);
    EnableWindow(GetDlgItem(m_dialog, kFullscreenRadio), HasCombo(*device, false) ? TRUE : FALSE);
    // The full-screen button is checked when windowed use is off or the device has no windowed
    // combination, even if it has no full-screen one either. OnWindowModeChosen is then called
    // directly so that the lists below follow the checked button.
    CheckRadioButton(m_dialog, kWindowedRadio, kFullscreenRadio,
        m_settings.windowed && windowedOk ? kWindowedRadio : kFullscreenRadio);
    OnWindowModeChosen();
}

void DeviceSettingsDialog::OnWindowModeChosen()
{
    auto* adapter = reinterpret_cast<AdapterInfo*>(SelectedValue(kAdapterList));
    auto* device = reinterpret_cast<DeviceInfo*>(SelectedValue(kDeviceList));
    if (!adapter || !device)
        return;
    if (IsDlgButtonChecked(m_dialog, kWindowedRadio) == BST_CHECKED) {
        m_settings.windowed = true;
        m_settings.windowedPart.adapterInfo = adapter;
        m_settings.windowedPart.deviceInfo = device;
        // Windowed, the display mode is the desktop's: one item each, greyed.
        D3DDISPLAYMODE desktop = m_settings.windowedPart.displayMode;
        if (m_enumeration.direct3D)
            m_enumeration.direct3D->GetAdapterDisplayMode(adapter->adapterOrdinal, &desktop);
        m_settings.windowedPart.displayMode = desktop;
        char text[64];
        ResetList(kAdapterFormatList, false);
        AddItem(kAdapterFormatList, FormatName(desktop.Format, true), desktop.Format);
        ResetList(kResolutionList, false);
        std::snprintf(text, sizeof(text), "%d by %d", static_cast<int>(desktop.Width),
            static_cast<int>(desktop.Height));
        // Width goes in the low 16 bits and height in the high 16 bits: 1024 by 768 is stored as
        // 768 * 65536 + 1024.
        AddItem(kResolutionList, text, MAKELONG(desktop.Width, desktop.Height));
        // These two lists are set without a posted change; OnResolutionChosen and
        // OnRefreshRateChosen change nothing while windowed anyway.
        SendDlgItemMessageA(m_dialog, kResolutionList, CB_SETCURSEL, 0, 0);
        ResetList(kRefreshRateList, false);
        if (desktop.RefreshRate == 0)
            std::snprintf(text, sizeof(text), "Default Rate");
        else
            std::snprintf(text, sizeof(text), "%d Hz", static_cast<int>(desktop.RefreshRate));
        AddItem(kRefreshRateList, text, desktop.RefreshRate);
        SendDlgItemMessageA(m_dialog, kRefreshRateList, CB_SETCURSEL, 0, 0);
        // Posts the change that fills the back-buffer list for the desktop format.
        SelectValue(kAdapterFormatList, desktop.Format);
        return;
    }
    m_settings.windowed = false;
    m_settings.fullscreenPart.adapterInfo = adapter;
    m_settings.fullscreenPart.deviceInfo = device;
    ResetList(kAdapterFormatList);
    ResetList(kResolutionList);
    ResetList(kRefreshRateList);
    for (const auto& combo : device->deviceCombos) {
        if (!combo->windowed)
            AddItem(kAdapterFormatList, FormatName(combo->adapterFormat, true), combo->adapterFormat);
    }
    // Selects the stored format, or the first one listed if this device does not offer it in full
    // screen.
    SelectValue(kAdapterFormatList, m_settings.fullscreenPart.displayMode.Format);
}

void DeviceSettingsDialog::OnAdapterFormatChosen()
{
    auto* adapter = reinterpret_cast<AdapterInfo*>(SelectedValue(kAdapterList));
    auto* device = reinterpret_cast<DeviceInfo*>(SelectedValue(kDeviceList));
    if (!adapter || !device || SendDlgItemMessageA(m_dialog, kAdapterFormatList, CB_GETCURSEL, 0, 0) < 0)
        return;
    const auto format = static_cast<D3DFORMAT>(SelectedValue(kAdapterFormatList));
    // Only full-screen use has a choice of mode; windowed use keeps the desktop mode set by
    // OnWindowModeChosen.
    if (!m_settings.windowed) {
        D3DDISPLAYMODE& mode = m_settings.fullscreenPart.displayMode;
        mode.Format = format;
        ResetList(kResolutionList);
        char text[64];
        for (const D3DDISPLAYMODE& candidate : adapter->displayModes) {
            if (candidate.Format != format)
                continue;
            std::snprintf(text, sizeof(text), "%d by %d", static_cast<int>(candidate.Width),
                static_cast<int>(candidate.Height));
            // Several refresh rates of one size give a single item, since AddItem drops repeated
            // text.
            AddItem(kResolutionList, text, MAKELONG(candidate.Width, candidate.Height));
        }
        SelectValue(kResolutionList, MAKELONG(mode.Width, mode.Height));
    }
    ResetList(kBackBufferList);
    // The old combination only supplies the back-buffer format to keep; OnBackBufferChosen picks
    // the new combination.
    const DeviceCombo* current = CurrentPart().deviceCombo;
    for (const auto& combo : device->deviceCombos) {
        if (combo->windowed == m_settings.windowed && combo->adapterFormat == format)
            AddItem(kBackBufferList, FormatName(combo->backBufferFormat, true), combo->backBufferFormat);
    }
    // With no combination yet, or its back-buffer format not listed, the first back buffer is
    // selected.
    SelectValue(kBackBufferList, current ? current->backBufferFormat : D3DFMT_UNKNOWN);
}

void DeviceSettingsDialog::OnResolutionChosen()
{
    auto* adapter = reinterpret_cast<AdapterInfo*>(SelectedValue(kAdapterList));
    if (m_settings.windowed || !adapter
        || SendDlgItemMessageA(m_dialog, kResolutionList, CB_GETCURSEL, 0, 0) < 0)
        return;
    const LRESULT size = SelectedValue(kResolutionList);
    D3DDISPLAYMODE& mode = m_settings.fullscreenPart.displayMode;
    // Unpacks the size that OnAdapterFormatChosen packed with MAKELONG.
    mode.Width = LOWORD(size);
    mode.Height = HIWORD(size);
    ResetList(kRefreshRateList);
    char text[64];
    for (const D3DDISPLAYMODE& candidate : adapter->displayModes) {
        if (candidate.Format != mode.Format || candidate.Width != mode.Width
            || candidate.Height != mode.Height)
            continue;
        if (candidate.RefreshRate == 0)
            std::snprintf(text, sizeof(text), "Default Rate");
        else
            std::snprintf(text, sizeof(text), "%d Hz", static_cast<int>(candidate.RefreshRate));
        AddItem(kRefreshRateList, text, candidate.RefreshRate);
    }
    // A rate not offered at the new size falls back to the first one listed, and the posted change
    // stores it.
    SelectValue(kRefreshRateList, mode.RefreshRate);
}

void DeviceSettingsDialog::OnRefreshRateChosen()
{
    // While windowed, the desktop rate is kept and the list is only shown.
    if (!m_settings.windowed && SendDlgItemMessageA(m_dialog, kRefreshRateList, CB_GETCURSEL, 0, 0) >= 0)
        m_settings.fullscreenPart.displayMode.RefreshRate
            = static_cast<UINT>(SelectedValue(kRefreshRateList));
}

void DeviceSettingsDialog::OnBackBufferChosen()
{
    auto* device = reinterpret_cast<DeviceInfo*>(SelectedValue(kDeviceList));
    if (!device || SendDlgItemMessageA(m_dialog, kBackBufferList, CB_GETCURSEL, 0, 0) < 0)
        return;
    const auto adapterFormat = static_cast<D3DFORMAT>(SelectedValue(kAdapterFormatList));
    const auto backBuffer = static_cast<D3DFORMAT>(SelectedValue(kBackBufferList));
    DeviceCombo* chosen = nullptr;
    // Takes the first combination with the current windowed flag, adapter format and back buffer.
    // When none matches, the part and the lists below stay as they were.
    for (const auto& combo : device->deviceCombos) {
        if (combo->windowed == m_settings.windowed && combo->adapterFormat == adapterFormat
            && combo->backBufferFormat == backBuffer) {
            chosen = combo.get();
            break;
        }
    }
    if (!chosen)
        return;
    DeviceSettingsPart& part = CurrentPart();
    part.deviceCombo = chosen;

    // Without a depth buffer the list is greyed with one placeholder of value 0. The part's depth
    // format is then left unchanged, because OnDepthStencilChosen writes it only when a depth
    // buffer is used.
    if (m_enumeration.usesDepthBuffer) {
        ResetList(kDepthStencilList);
        for (D3DFORMAT format : chosen->depthStencilFormats)
            AddItem(kDepthStencilList, FormatName(format, true), format);
        // Each SelectValue here posts its own change. Depth-stencil, vertex processing and present
        // interval are each written back, and the multisample lists follow the depth choice.
        SelectValue(kDepthStencilList, part.depthStencilFormat);
    } else {
        ResetList(kDepthStencilList, false);
        AddItem(kDepthStencilList, "(not used)", 0);
        SelectValue(kDepthStencilList, 0);
    }
    ResetList(kVertexProcessingList);
    for (VertexProcessingKind kind : chosen->vertexProcessingKinds)
        AddItem(kVertexProcessingList, VertexProcessingName(kind), kind);
    SelectValue(kVertexProcessingList, part.vertexProcessingKind);
    ResetList(kPresentIntervalList);
    for (UINT interval : chosen->presentIntervals)
        AddItem(kPresentIntervalList, PresentIntervalName(interval), interval);
    SelectValue(kPresentIntervalList, part.presentInterval);
}

void DeviceSettingsDialog::OnDepthStencilChosen()
{
    DeviceSettingsPart& part = CurrentPart();
    const DeviceCombo* combo = part.deviceCombo;
    if (!combo)
        return;
    if (m_enumeration.usesDepthBuffer
        && SendDlgItemMessageA(m_dialog, kDepthStencilList, CB_GETCURSEL, 0, 0) >= 0)
        part.depthStencilFormat = static_cast<D3DFORMAT>(SelectedValue(kDepthStencilList));
    ResetList(kMultisampleList);
    // A type that conflicts with the chosen depth format is left out. With a conflict of D24S8 and
    // 4 samples, choosing D24S8 drops D3DMULTISAMPLE_4_SAMPLES, and a part set to 4 samples falls
    // back to the first type listed.
    for (D3DMULTISAMPLE_TYPE type : combo->multisampleTypes) {
        const bool conflict = m_enumeration.usesDepthBuffer
            && std::any_of(
                combo->conflicts.begin(), combo->conflicts.end(), [&](const DepthMultisampleConflict& c) {
                    return c.depthFormat == part.depthStencilFormat && c.multisampleType == type;
                });
        if (!conflict)
            AddItem(kMultisampleList, MultisampleTypeName(type), type);
    }
    SelectValue(kMultisampleList, part.multisampleType);
}

void DeviceSettingsDialog::OnMultisampleChosen()
{
    DeviceSettingsPart& part = CurrentPart();
    const DeviceCombo* combo = part.deviceCombo;
    if (!combo || SendDlgItemMessageA(m_dialog, kMultisampleList, CB_GETCURSEL, 0, 0) < 0)
        return;
    part.multisampleType = static_cast<D3DMULTISAMPLE_TYPE>(SelectedValue(kMultisampleList));
    DWORD levels = 0;
    // The two lists run in parallel: the count at the type's index is its number of quality
    // levels, so 3 levels list "0", "1" and "2". A type that is not found, or that lies beyond the
    // shorter list, gives 0 levels and an empty list. The part's quality is then left as it was.
    for (size_t i = 0; i < combo->multisampleTypes.size() && i < combo->multisampleQualityCounts.size();
         ++i) {
        if (combo->multisampleTypes[i] == part.multisampleType)
            levels = combo->multisampleQualityCounts[i];
    }
    ResetList(kMultisampleQualityList);
    char text[16];
    for (DWORD quality = 0; quality < levels; ++quality) {
        std::snprintf(text, sizeof(text), "%d", static_cast<int>(quality));
        AddItem(kMultisampleQualityList, text, static_cast<LRESULT>(quality));
    }
    SelectValue(kMultisampleQualityList, static_cast<LRESULT>(part.multisampleQuality));
}

void DeviceSettingsDialog::OnSettingChosen(int id)
{
    if (SendDlgItemMessageA(m_dialog, id, CB_GETCURSEL, 0, 0) < 0)
        return;
    const LRESULT value = SelectedValue(id);
    DeviceSettingsPart& part = CurrentPart();
    // The three lists share this handler; any id other than the quality and vertex-processing
    // lists is taken as the present interval.
    if (id == kMultisampleQualityList)
        part.multisampleQuality = static_cast<DWORD>(value);
    else if (id == kVertexProcessingList)
        part.vertexProcessingKind = static_cast<VertexProcessingKind>(value);
    else
        part.presentInterval = static_cast<UINT>(value);
}
