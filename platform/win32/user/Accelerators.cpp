// Accelerator tables: registered by the program, loaded by number, and the translation of key
// messages into WM_COMMAND.

#include "platform/win32/user/Messaging.h"
#include "platform/win32/user/ProgramResources.h"

#include <errhandlingapi.h>

#include <map>
#include <mutex>
#include <vector>

namespace platform::user {

namespace {

// All accelerator state sits behind one mutex. registered holds tables by resource number, loaded
// holds each handle's own copy, and next is the number the next load gets. Handles start at 1 and
// only grow, so none is null and no destroyed number is handed out again.
struct Tables {
    std::mutex lock;
    std::map<int, std::vector<ACCEL>> registered;
    std::map<uintptr_t, std::vector<ACCEL>> loaded;
    uintptr_t next = 1;
};

Tables& TheTables()
{
    // Allocated once and never deleted, so the tables stay usable even during static destruction.
    static Tables* tables = new Tables;
    return *tables;
}

// The caller must hold the tables' lock. Each call copies the entries under a fresh number, so one
// table loaded twice gives two handles, each destroyed separately.
HACCEL Load(const std::vector<ACCEL>& entries)
{
    Tables& tables = TheTables();
    const uintptr_t handle = tables.next++;
    tables.loaded[handle] = entries;
    return reinterpret_cast<HACCEL>(handle);
}

bool Matches(const ACCEL& entry, const MSG& msg)
{
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // A WM_SYSKEYDOWN or WM_SYSCHAR counts as Alt held whatever GetKeyState reports.
    const bool alt = msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSCHAR || GetKeyState(VK_MENU) < 0;
    if (entry.fVirt & FVIRTKEY) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
            return false;
        if (msg.wParam != entry.key)
            return false;
        // Every modifier must be exactly as the entry says.
        return shift == ((entry.fVirt & FSHIFT) != 0) && ctrl == ((entry.fVirt & FCONTROL) != 0)
            && alt == ((entry.fVirt & FALT) != 0);
    }
    // A character entry matches the character a key typed.
    if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR)
        return false;
    // Shift and Ctrl are not checked for character entries; only Alt must agree.
    return msg.wParam == entry.key && alt == ((entry.fVirt & FALT) != 0);
}

} // namespace

} // namespace platform::user

using namespace platform::user;

namespace platform {

void RegisterAcceleratorTable(int id, const ACCEL* entries, int count)
{
    // Numbers stay within 1..0xFFFF so they can arrive as integer resource names. Registering a
    // number again replaces its entries, while handles already loaded keep their copies.
    if (id <= 0 || id > 0xFFFF || !entries || count <= 0)
        return;
    std::lock_guard<std::mutex> guard(TheTables().lock);
    TheTables().registered[id] = std::vector<ACCEL>(entries, entries + count);
}

} // namespace platform

HACCEL LoadAcceleratorsA(HINSTANCE, LPCSTR name)
{
    if (!IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    Tables& tables = TheTables();
    std::lock_guard<std::mutex> guard(tables.lock);
    const int id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
    auto it = tables.registered.find(id);
    if (it == tables.registered.end()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return Load(it->second);
}

HACCEL CreateAcceleratorTableA(LPACCEL entries, int count)
{
    if (!entries || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(TheTables().lock);
    return Load(std::vector<ACCEL>(entries, entries + count));
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    std::lock_guard<std::mutex> guard(TheTables().lock);
    // FALSE for a handle never loaded or already destroyed.
    return TheTables().loaded.erase(reinterpret_cast<uintptr_t>(table)) ? TRUE : FALSE;
}

int TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg)
{
    if (!msg || !table)
        return 0;
    const UINT message = msg->message;
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN && message != WM_CHAR && message != WM_SYSCHAR)
        return 0;
    WindowPtr window = FindLocal(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    WORD command = 0;
    bool found = false;
    {
        std::lock_guard<std::mutex> guard(TheTables().lock);
        auto it = TheTables().loaded.find(reinterpret_cast<uintptr_t>(table));
        if (it == TheTables().loaded.end())
            return 0;
        // The first matching entry wins, so table order decides between overlapping entries.
        for (const ACCEL& entry : it->second) {
            if (Matches(entry, *msg)) {
                command = entry.cmd;
                found = true;
                break;
            }
        }
    }
    if (!found)
        return 0;
    // High word 1 marks the command as coming from an accelerator. The message is sent after the
    // non-recursive lock is released, so a handler may call these functions again.
    SendLocal(window, WM_COMMAND, MAKEWPARAM(command, 1), 0);
    return 1;
}
