/*
 * Turns SDL's text-editing and text events into the IME message sequence for one composing window,
 * and answers the IMM calls the program makes while handling those messages. ImeEditing and
 * ImeCommit record under a mutex which window is composing and post the messages with their text;
 * TakeImeComposition stores each composition message's string in thread-local state as it is taken
 * from the queue, and ImmGetCompositionStringW reads it back. One window composes at a time, and
 * every input-context call shares a single handle.
 */
#include "platform/win32/user/InputMethod.h"

#include "platform/win32/user/Messaging.h"

#include <imm.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace platform::user {

namespace {

std::mutex g_lock;
// The window composing now, or null; read and written only under g_lock.
HWND g_composingWindow = nullptr;
// Set by the first non-empty composition and never cleared; ImmIsIME reports it.
std::atomic<bool> g_composedOnce {false};

// The strings of the composition message the thread is handling.
struct CurrentComposition {
    std::u16string composition;
    std::u16string result;
};

CurrentComposition& Current()
{
    thread_local CurrentComposition current;
    return current;
}

// The handle every input context of the program shares: the input method state is program-wide.
HIMC ProgramContext()
{
    return reinterpret_cast<HIMC>(uintptr_t(0x1A3C));
}

} // namespace

// Non-empty text for a window not yet composing posts WM_IME_STARTCOMPOSITION first. Empty text on
// the composing window ends it: a GCS_COMPSTR message with empty text and wParam 0 goes out, then
// WM_IME_ENDCOMPOSITION; empty text for any other window posts nothing.
void ImeEditing(const WindowPtr& target, const std::u16string& composition)
{
    bool start = false;
    bool end = false;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (!composition.empty()) {
            g_composedOnce = true;
            start = g_composingWindow != target->handle;
            g_composingWindow = target->handle;
        } else if (g_composingWindow == target->handle) {
            g_composingWindow = nullptr;
            end = true;
        } else {
            return;
        }
    }
    if (start)
        PostTo(target, WM_IME_STARTCOMPOSITION, 0, 0);
    PostWithText(
        target, WM_IME_COMPOSITION, composition.empty() ? 0 : composition[0], GCS_COMPSTR, composition);
    if (end)
        PostTo(target, WM_IME_ENDCOMPOSITION, 0, 0);
}

// Returns false, with nothing posted, when target is not the composing window.
bool ImeCommit(const WindowPtr& target, const std::u16string& text)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_composingWindow != target->handle)
            return false;
        g_composingWindow = nullptr;
    }
    PostWithText(target, WM_IME_COMPOSITION, text.empty() ? 0 : text[0], GCS_RESULTSTR, text);
    PostTo(target, WM_IME_ENDCOMPOSITION, 0, 0);
    return true;
}

// Both flags may be set on one message, so each string is stored on its own.
void TakeImeComposition(const MSG& msg, const std::u16string& text)
{
    CurrentComposition& current = Current();
    if (msg.lParam & GCS_RESULTSTR)
        current.result = text;
    if (msg.lParam & GCS_COMPSTR)
        current.composition = text;
}

} // namespace platform::user

using namespace platform::user;

HIMC ImmGetContext(HWND hwnd)
{
    return hwnd && FindLocal(hwnd) ? ProgramContext() : nullptr;
}

BOOL ImmReleaseContext(HWND, HIMC context)
{
    return context == ProgramContext() ? TRUE : FALSE;
}

LONG ImmGetCompositionStringW(HIMC context, DWORD index, LPVOID buffer, DWORD bufferBytes)
{
    if (context != ProgramContext())
        return 0;
    const CurrentComposition& current = Current();
    const std::u16string* text = index == GCS_RESULTSTR ? &current.result
        : index == GCS_COMPSTR                          ? &current.composition
                                                        : nullptr;
    if (!text)
        return 0;
    const DWORD bytes = DWORD(text->size() * sizeof(char16_t));
    // A null buffer or a size of 0 asks for the length in bytes.
    if (!buffer || bufferBytes == 0)
        return LONG(bytes);
    // Whole characters only, and no terminator: the caller has the length.
    const DWORD copied = std::min(bytes, bufferBytes & ~DWORD(1));
    std::memcpy(buffer, text->data(), copied);
    return LONG(copied);
}

DWORD ImmGetCandidateListW(HIMC, DWORD, LPCANDIDATELIST, DWORD)
{
    return 0;
}

BOOL ImmIsIME(HKL)
{
    return g_composedOnce ? TRUE : FALSE;
}

UINT ImmGetIMEFileNameA(HKL, LPSTR name, UINT size)
{
    if (name && size > 0)
        name[0] = 0;
    return 0;
}
