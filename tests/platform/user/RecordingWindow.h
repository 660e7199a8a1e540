#pragma once
// A window class whose procedure writes down every message it gets (then does the default), for
// tests of what reaches a window and in which order.

#include <windows.h>

#include <string>
#include <vector>

namespace tmtest {

struct Recorded {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Messages of no interest to these tests (hit tests, painting, moves, creation).
bool IsNoise(UINT message);

class RecordingWindow {
public:
    // A top-level window of class "RecordingWindow" (CS_DBLCLKS) with the given style and size.
    RecordingWindow(DWORD style, int width, int height, HWND parent = nullptr, int x = 0, int y = 0);
    ~RecordingWindow();

    HWND hwnd() const { return m_hwnd; }
    // Messages recorded since the last Clear, noise left out; wParam equal to the window's own
    // handle is written as kSelf.
    std::vector<Recorded> Messages() const;
    void Clear();

    static constexpr WPARAM kSelf = 0x5E1F;
    // Answers a message with a fixed result instead of the default.
    static void Answer(UINT message, LRESULT result);

private:
    HWND m_hwnd = nullptr;
};

// Takes every waiting message: accelerators first (when given), then TranslateMessage and
// DispatchMessageA, as a program's loop does.
void PumpMessages(HWND window = nullptr, HACCEL accelerators = nullptr);

} // namespace tmtest
