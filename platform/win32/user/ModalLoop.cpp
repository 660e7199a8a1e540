#include "platform/win32/user/ModalLoop.h"

namespace platform::user {

bool TakeModalMessage(MSG* msg, bool* quit, int* quitCode)
{
    const BOOL got = GetMessageA(msg, nullptr, 0, 0);
    if (got == 0) {
        *quit = true;
        *quitCode = static_cast<int>(msg->wParam);
    }
    return got > 0;
}

} // namespace platform::user
