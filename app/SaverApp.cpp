#include "app/SaverApp.h"

#include "app/SaverNames.h"

SaverApp::SaverApp()
{
    m_title = kSaverTitle;
    m_creationWidth = 640;
    m_creationHeight = 480;
    m_enumeration.usesDepthBuffer = true;
    m_startFullscreen = true;
    m_showCursorInFullscreen = true;
}

LRESULT SaverApp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // PLACEHOLDER message road: Esc leaves through the window's close, like the Esc accelerator.
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        PostMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    }
    // Without a device the framework still gets the close and the destroy, so the program ends
    // and its final clean-up runs even after a failed device re-creation.
    if (!m_device && message != WM_CLOSE && message != WM_DESTROY)
        return DefWindowProcA(window, message, wParam, lParam);
    return AppShell::HandleMessage(window, message, wParam, lParam);
}
