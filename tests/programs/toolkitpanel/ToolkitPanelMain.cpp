// toolkitpanel LOGFILE: a window showing the GUI toolkit's panel with every control, skinned from
// the install folder (the current folder), for the end-to-end tests to drive with the mouse and
// keys. Each command of a control, and each change of an edit box's text, is one line of LOGFILE.
// Escape closes the window.

#include "platform/win32/user/CommandLine.h"
#include "tests/support/SkinnedPanel.h"
#include "ui/toolkit/WidgetGlobals.h"

#include <d3d9.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The window procedure takes no extra arguments, so main points these at its own stack objects.
// Procedure checks g_surface before each use because messages such as WM_PAINT can arrive before
// main sets it and after the loop clears it. g_panel is dereferenced only after that check, since
// both are set together.
tmtest::SkinnedPanel* g_panel = nullptr;
SurfaceWindow* g_surface = nullptr;
FILE* g_log = nullptr;

// Each line is flushed at once, so a test reading LOGFILE sees a command while the window is still
// open.
void Log(const std::string& line)
{
    if (g_log) {
        std::fprintf(g_log, "%s\n", line.c_str());
        std::fflush(g_log);
    }
}

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        if (g_surface)
            g_surface->PaintToDC(dc);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
        if (g_surface)
            g_surface->HandleInput(message, wParam, lParam);
        return 0;
    // Escape destroys the window, whose WM_DESTROY posts the quit message that ends the loop in
    // main. Any other key falls through and is routed like the rest.
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            DestroyWindow(hwnd);
            return 0;
        }
        [[fallthrough]];
    case WM_KEYUP:
    case WM_CHAR:
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_NOTIFY:
        // Both edit boxes' texts are snapshotted before routing and compared after it, so a line
        // is logged only for a box whose text actually changed, once per message.
        if (g_surface) {
            const std::string before = g_panel->name.Text();
            const std::string imeBefore = g_panel->ime.Text();
            g_surface->RouteKey(message, wParam, lParam);
            if (before != g_panel->name.Text())
                Log("141 text " + std::string(g_panel->name.Text()));
            if (imeBefore != g_panel->ime.Text())
                Log("142 text " + std::string(g_panel->ime.Text()));
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace

int main(int argc, char** argv)
{
    platform::SetCommandLine(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: toolkitpanel LOGFILE\n");
        return 2;
    }
    g_log = std::fopen(argv[1], "w");
    if (!g_log || !tmtest::LoadPanelSkin("")) {
        std::fprintf(stderr, "toolkitpanel: cannot write %s or read Icons.kmf here\n", argv[1]);
        return 1;
    }
    // Windows reach the screen through the Direct3D layer's presenter, which its first object puts
    // in place; the program itself draws only with GDI.
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d)
        return 1;
    WNDCLASSA wc {};
    // Without CS_DBLCLKS Windows sends no WM_LBUTTONDBLCLK, and Procedure could not forward
    // double-clicks.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = Procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "ToolkitPanel";
    RegisterClassA(&wc);
    RECT frame {0, 0, tmtest::SkinnedPanel::kSurfaceWidth, tmtest::SkinnedPanel::kSurfaceHeight};
    // AdjustWindowRect grows the rectangle by the frame and caption, so the client area comes out
    // exactly kSurfaceWidth x kSurfaceHeight.
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowExA(0, "ToolkitPanel", "Toolkit Panel", WS_OVERLAPPEDWINDOW, 40, 40,
        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window)
        return 1;

    SurfaceWindow surface;
    tmtest::SkinnedPanel panel(surface);
    panel.log = Log;
    g_surface = &surface;
    g_panel = &panel;
    surface.SetCaptureWindow(window);
    surface.SetWindow(window);
    ShowWindow(window, SW_SHOW);
    surface.Repaint();
    // The first repaint is done before "ready", so the tests can start driving the panel once that
    // line appears.
    Log("ready");

    DWORD last = timeGetTime();
    MSG msg {};
    for (;;) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Leaving here destroys the local panel and surface. g_surface is cleared first so no
            // late message reaches them, and the toolkit's focus widget is cleared so it no longer
            // names one of the panel's widgets.
            if (msg.message == WM_QUIT) {
                g_surface = nullptr;
                SetFocusWidget(nullptr);
                std::fclose(g_log);
                d3d->Release();
                return int(msg.wParam);
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        const DWORD now = timeGetTime();
        // The DWORD subtraction stays right across a timeGetTime wrap. Ticks come at most every 20
        // ms, and the elapsed milliseconds are given as seconds, e.g. 25 ms gives Tick(0.025).
        if (now - last >= 20) {
            surface.Tick(float(now - last) * 0.001f);
            last = now;
        }
        // The short sleep keeps the loop from spinning a whole core between messages.
        Sleep(5);
    }
}
