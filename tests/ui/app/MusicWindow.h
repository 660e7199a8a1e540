#pragma once
// A hidden window that takes the music player's two messages as the saver's window does: the
// graph-event message runs the handler it is given, the end-of-title message is counted (and runs
// its own handler when one is set).

#include <windows.h>

#include <functional>

namespace tmtest {

class MusicWindow {
public:
    MusicWindow();
    ~MusicWindow();
    MusicWindow(const MusicWindow&) = delete;
    MusicWindow& operator=(const MusicWindow&) = delete;

    HWND hwnd() const { return m_hwnd; }
    std::function<void()> onGraphEvent;
    std::function<void()> onEndOfTitle;
    int graphEvents = 0;
    int endsOfTitle = 0;

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_hwnd = nullptr;
};

} // namespace tmtest
