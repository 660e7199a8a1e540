#pragma once
// The framework's "Direct3D Settings" dialog (program dialog 144): the user picks adapter, device
// type, window mode, display mode, formats, multisampling, vertex processing and present interval
// from the lists of the device enumeration, on a copy of the current device settings. Each list is
// filled from the choice above it, so choosing an item refills the lists below in turn.

#include "app/DeviceSettings.h"

#include <windows.h>

class DeviceSettingsDialog {
public:
    static constexpr int kTemplate = 144;
    // Control ids.
    static constexpr int kAdapterList = 1002;
    static constexpr int kDeviceList = 1000;
    static constexpr int kWindowedRadio = 1016;
    static constexpr int kFullscreenRadio = 1018;
    static constexpr int kAdapterFormatList = 1003;
    static constexpr int kResolutionList = 1004;
    static constexpr int kRefreshRateList = 1006;
    static constexpr int kBackBufferList = 1007;
    static constexpr int kDepthStencilList = 1008;
    static constexpr int kMultisampleList = 1005;
    static constexpr int kMultisampleQualityList = 1011;
    static constexpr int kVertexProcessingList = 1009;
    static constexpr int kPresentIntervalList = 1010;

    DeviceSettingsDialog(const DeviceEnumeration& enumeration, const DeviceSettings& settings)
        : m_enumeration(enumeration), m_settings(settings)
    {
    }

    // The modal dialog: IDOK (1) or IDCANCEL (2); -1 when it cannot be shown.
    INT_PTR Run(HWND owner);
    // The dialog's messages: WM_INITDIALOG, the lists' CBN_SELCHANGE and the buttons' WM_COMMAND.
    INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    // The copy, as the dialog left it.
    const DeviceSettings& Settings() const { return m_settings; }

private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    DeviceSettingsPart& CurrentPart() { return m_settings.Current(); }
    // Fills nothing: empties a list and enables it.
    void ResetList(int id, bool enabled = true);
    // Adds text with its value unless the list already shows that text.
    void AddItem(int id, const char* text, LRESULT value);
    // Selects the item of value (the first item when none has it) and tells the dialog, so the
    // lists below refill.
    void SelectValue(int id, LRESULT value);
    LRESULT SelectedValue(int id) const;

    void OnAdapterChosen();
    void OnDeviceChosen();
    void OnWindowModeChosen();
    void OnAdapterFormatChosen();
    void OnResolutionChosen();
    void OnRefreshRateChosen();
    void OnBackBufferChosen();
    void OnDepthStencilChosen();
    void OnMultisampleChosen();
    void OnSettingChosen(int id);

    const DeviceEnumeration& m_enumeration;
    DeviceSettings m_settings;
    HWND m_dialog = nullptr;
};

// The names the lists show.
const char* DeviceTypeName(D3DDEVTYPE type);
const char* VertexProcessingName(VertexProcessingKind kind);
const char* PresentIntervalName(UINT interval);
const char* MultisampleTypeName(D3DMULTISAMPLE_TYPE type);
