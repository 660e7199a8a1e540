// The saver's way out while a message box is up.

#include "app/ProgramEntry.h"
#include "app/SaverApp.h"

#include <windows.h>

LRESULT CALLBACK SaverApp::ModalExitHook(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_MESSAGEBOX && msg && g_App && g_App->EndsTheSaver(*msg))
        return TRUE;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool SaverApp::EndsTheSaver(const MSG& msg)
{
    // The settings window is no screensaver: there Esc answers the box alone.
    if (g_SaverMode == SaverMode::Configure || !m_mainWindow || !IsWindow(m_mainWindow))
        return false;
    bool close = msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE;
    if (!close && msg.hwnd == m_mainWindow
        && (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN)) {
        // The rule posts the window's close when it is met.
        CheckExitOnMouseMove();
        if (msg.message == WM_MOUSEMOVE)
            GetCursorPos(&m_lastCursor);
        MSG pending;
        close = PeekMessageA(&pending, m_mainWindow, WM_CLOSE, WM_CLOSE, PM_NOREMOVE) != 0;
    }
    if (!close)
        return false;
    // The close waits behind the box and the work that called it; the quit request ends this box
    // and keeps any other from showing meanwhile. The window's close then runs the clean-up.
    MSG pending;
    if (!PeekMessageA(&pending, m_mainWindow, WM_CLOSE, WM_CLOSE, PM_NOREMOVE))
        PostMessageA(m_mainWindow, WM_CLOSE, 0, 0);
    PostQuitMessage(0);
    return true;
}
