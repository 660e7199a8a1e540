// Message filter hooks: per thread, newest first, each handing on to the next through
// CallNextHookEx.

#include <errhandlingapi.h>
#include <processthreadsapi.h>
#include <winuser.h>

#include <cstdint>
#include <vector>

namespace {

struct Hook {
    HHOOK handle;
    HOOKPROC proc;
};

// The thread's hooks, oldest first.
thread_local std::vector<Hook> t_hooks;
thread_local uintptr_t t_lastHandle = 0;

// The hooks of the filter call under way (a hook may unhook itself meanwhile) and the position of
// the one CallNextHookEx calls.
struct Chain {
    std::vector<Hook> hooks;
    size_t next = 0;
};
thread_local Chain* t_chain = nullptr;

LRESULT CallFrom(Chain& chain, int code, WPARAM wParam, LPARAM lParam)
{
    if (chain.next >= chain.hooks.size())
        return 0;
    const Hook& hook = chain.hooks[chain.next++];
    return hook.proc(code, wParam, lParam);
}

} // namespace

HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId)
{
    if (idHook != WH_MSGFILTER || !proc || module || (threadId != 0 && threadId != GetCurrentThreadId())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const HHOOK handle = reinterpret_cast<HHOOK>(++t_lastHandle);
    t_hooks.push_back(Hook {handle, proc});
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    for (auto it = t_hooks.begin(); it != t_hooks.end(); ++it) {
        if (it->handle == hook) {
            t_hooks.erase(it);
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam)
{
    return t_chain ? CallFrom(*t_chain, code, wParam, lParam) : 0;
}

BOOL CallMsgFilterA(LPMSG msg, int code)
{
    if (!msg || t_hooks.empty())
        return FALSE;
    Chain chain {std::vector<Hook>(t_hooks.rbegin(), t_hooks.rend()), 0};
    Chain* outer = t_chain;
    t_chain = &chain;
    const LRESULT taken = CallFrom(chain, code, 0, reinterpret_cast<LPARAM>(msg));
    t_chain = outer;
    return taken != 0;
}
