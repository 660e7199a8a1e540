/*
 * Pulls a modal loop's next message, reporting WM_QUIT with its exit code, and keeps a
 * process-wide quit request in an atomic flag that any thread can set.
 */
#include "platform/win32/user/ModalLoop.h"

#include <atomic>

namespace platform::user {

namespace {
std::atomic<bool> g_quitRequested {false};
}

bool TakeModalMessage(MSG* msg, bool* quit, int* quitCode)
{
    const BOOL got = GetMessageA(msg, nullptr, 0, 0);
    if (got == 0) {
        *quit = true;
        *quitCode = static_cast<int>(msg->wParam);
    }
    // An error result (-1) also ends the loop, but leaves quit unset.
    return got > 0;
}

void NoteQuitRequest()
{
    g_quitRequested = true;
}

bool QuitRequested()
{
    return g_quitRequested;
}

} // namespace platform::user
