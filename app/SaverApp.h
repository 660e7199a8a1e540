#pragma once
// The screensaver's one application object. It fills the framework's hooks with the screensaver's
// work: the device events and the frame go to the scene director, the GUI overlay is driven and
// drawn over the scene, the settings record is saved at the end, the music playlist is started,
// the screen overlays and the statistics are drawn, and every window message goes through the
// scene, the overlay, the exit-on-input rule and the music notifications before the framework's
// own handling. The subsystems it drives are reached through SaverPeers.

#include "app/AppShell.h"
#include "app/ProgramPeers.h"
#include "app/ScreenOverlayLayout.h"
#include "services/ActionMapInput.h"
#include "ui/app/OverlayHost.h"
#include "ui/app/SaverFishCatalogue.h"

#include <d3dx9.h>

#include <cstdint>
#include <memory>
#include <vector>

class BitmapFont;
class ButtonBar;
class OrbitCamera;
class TextureEntry;

// Program-wide state of the saver application that the GUI and the overlays share.
extern bool g_HelpVisible; // the help page is shown (F1)
extern bool g_StatisticsVisible; // the statistics lines are drawn ("T")
extern int g_MouseX; // the last mouse position in client coordinates
extern int g_MouseY;
extern bool g_SystemCursorShown; // the system cursor is the GUI's pointer
// The caption fonts: Arial bold, 24 and 36 points (null without a device).
extern ID3DXFont* g_Font24;
extern ID3DXFont* g_Font36;
// The device's shader versions, from its caps.
struct ShaderVersions {
    uint8_t vertexMajor;
    uint8_t vertexMinor;
    uint8_t pixelMajor;
    uint8_t pixelMinor;
};
extern ShaderVersions g_ShaderVersions;

class SaverApp : public AppShell {
public:
    // Window commands the saver answers besides the framework's.
    static constexpr WORD kCommandHideHelp = 40011;
    static constexpr WORD kCommandToolMode = 40013; // Space
    static constexpr WORD kCommandHelp = 40015; // F1
    // Private messages: the music player's events and "play the next title".
    static constexpr UINT kMessageGraphEvent = WM_APP + 3;
    static constexpr UINT kMessagePlayNext = WM_APP + 4;
    // Mouse messages that find the cursor moved before "/s" closes with flag 0x40.
    static constexpr int kMouseMovesBeforeExit = 10;

    // peers: what the application drives (it must outlive the application); null for the
    // program's own.
    explicit SaverApp(SaverPeers* peers = nullptr);
    ~SaverApp() override;

    HRESULT AdjustWindowForMode() override;
    HRESULT AcceptDevice(const D3DCAPS9& caps, DWORD behaviorFlags, D3DFORMAT backBufferFormat) override;
    HRESULT InitOnce() override;
    HRESULT CreateDeviceObjects() override;
    HRESULT ResetDeviceObjects() override;
    HRESULT UpdateFrame() override;
    HRESULT RenderFrame() override;
    HRESULT LoseDeviceObjects() override;
    HRESULT DestroyDeviceObjects() override;
    HRESULT Shutdown() override;
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    // The framework's creation; then the pointer's starting point for the exit-on-input rule.
    HRESULT Create(HINSTANCE instance) override;
    // A key-down that a focused text field of the GUI takes (Space typed into a box is no command).
    bool IsTyping(const MSG& msg) override;
    void Pause(bool pause) override;

    // The scene director's hint callback: starts or continues the hint of a species-cycle stage.
    void ShowHint(int kind);

    bool IsLoading() const { return m_loading; }
    // The action map the saver registers with its input devices.
    static DIACTIONFORMATA InputActionFormat();
    int MouseMoveCount() const { return m_mouseMoveCount; }
    OrbitCamera& Camera() { return *m_orbitCamera; }

protected:
    // The statistics lines with the device font: the follow and overlay state, the device
    // description and the frame statistics.
    HRESULT DrawStatistics();

    // Input devices: the action map with a 24-byte block per device.
    HRESULT CreateInputDevices(HWND window);
    HRESULT OnInputDeviceFound(ActionMapInput::DeviceEntry* entry, const DIDEVICEINSTANCEA* instance);
    void ReleaseInputDevices();
    void ClearInputBlocks();

    // The screen overlays: quads and textures made at each reset and released at each loss, drawn
    // after the GUI; the book button sees the messages that reach the tail of the road.
    HRESULT BuildOverlayQuads();
    void ReleaseOverlayQuads();
    void DrawOverlays();
    void DrawSpeciesCaption();
    LRESULT HandleBookButton(UINT message, WPARAM wParam, LPARAM lParam);
    // The book button's frame (0 closed, 1 closed and hovered, 2 open, 3 open and hovered) as the
    // quad's texture rows.
    HRESULT SetBookFrame(int frame);
    // Whether a client point lies on the book button.
    bool OverBookButton(int x, int y) const;
    // One pre-transformed quad with the texture (none for null).
    void DrawQuad(IDirect3DVertexBuffer9* buffer, IDirect3DTexture9* texture);
    // The veil fades in during the hint's first second and out in its last.
    void UpdateHintFade();
    void DrawHintText(const char* text);
    void DrawHelpPage();

private:
    // The white loading message, drawn with the window's own DC.
    void PaintLoadingMessage(HWND window);
    // Counts mouse messages that find the cursor moved; closes the window after the tenth when the
    // "/s" switch and the settings allow it.
    void CheckExitOnMouseMove();
    void OnToolModeCommand();
    // While a message box is up (a failed effect while the device is made, say) the saver's way
    // out stays open: the hook sees the box's messages first, and Esc, or the exit-on-input rule
    // met by the mouse over the saver's window, ends the box and closes the window once the work
    // under the box is done.
    static LRESULT CALLBACK ModalExitHook(int code, WPARAM wParam, LPARAM lParam);
    bool EndsTheSaver(const MSG& msg);
    // The end of the message road: the book button (when nothing else holds the pointer), then the
    // framework. With helpTest, an open help page skips the book button.
    LRESULT Tail(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool helpTest);
    void SetFixedFunctionState();
    void ReleaseFonts();
    bool SceneShown() const;

    HHOOK m_modalHook = nullptr;
    SaverFishCatalogue m_catalogue;
    ProgramPeers m_programPeers;
    SaverPeers* m_peers;

    bool m_loading = true;
    std::unique_ptr<BitmapFont> m_deviceFont;
    std::unique_ptr<ActionMapInput> m_inputManager;
    std::vector<std::unique_ptr<unsigned char[]>> m_inputBlocks;
    std::unique_ptr<OrbitCamera> m_orbitCamera;
    POINT m_lastCursor = {0, 0};
    int m_mouseMoveCount = 0;
    bool m_firstUpdate = true;
    std::unique_ptr<ButtonBar> m_helpLabels;
    std::unique_ptr<ButtonBar> m_hintLabels;

    // Screen overlay state.
    IDirect3DVertexBuffer9* m_helpQuad = nullptr;
    IDirect3DVertexBuffer9* m_bookQuad = nullptr;
    IDirect3DVertexBuffer9* m_fadeQuad = nullptr;
    IDirect3DVertexBuffer9* m_logoQuad = nullptr;
    IDirect3DVertexBuffer9* m_cornerQuad = nullptr;
    TextureEntry* m_helpTexture = nullptr;
    TextureEntry* m_bookTexture = nullptr;
    TextureEntry* m_logoTexture = nullptr;
    TextureEntry* m_cornerTexture = nullptr;
    int m_bookWidth = 0;
    int m_bookHeight = 0;
    int m_bookState = 0;
    bool m_bookOpen = false;
    float m_hintTime = -1.0f;
    float m_hintAlpha = 0.0f;
    int m_hintKind = 0;
    float m_helpOrigin[2] = {0.0f, 0.0f};
    OverlayPlace m_bookPlace;
    // The overlays are being drawn (inside the scene): a hint may draw itself.
    bool m_drawingOverlays = false;

public:
    // The screen overlays' state, for tests.
    float HintTime() const { return m_hintTime; }
    float HintAlpha() const { return m_hintAlpha; }
    int HintKind() const { return m_hintKind; }
    bool BookOpen() const { return m_bookOpen; }
    int BookState() const { return m_bookState; }
    const float* HelpOrigin() const { return m_helpOrigin; }
};
