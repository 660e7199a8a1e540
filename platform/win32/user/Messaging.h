#pragma once
// How messages reach window procedures inside the layer: sent (synchronous, on the window's thread)
// and posted (queued on the window's thread).

#include "platform/win32/user/WindowTable.h"

#include <string>

namespace platform::user {

// Runs the window procedure now; the caller is on the window's thread.
LRESULT CallProc(const WindowPtr& window, UINT message, WPARAM wParam, LPARAM lParam);
// SendMessage to a window of this process, from any thread.
LRESULT SendLocal(const WindowPtr& window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues an input or posted message on the window's thread, stamped with the time and cursor.
void PostTo(const WindowPtr& window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a key-down together with the text that key typed.
void PostKeyDown(const WindowPtr& window, UINT message, WPARAM wParam, LPARAM lParam,
    const std::u16string& text, bool hasText);
// Queues a message together with a string it carries (a composition message's text).
void PostWithText(
    const WindowPtr& window, UINT message, WPARAM wParam, LPARAM lParam, const std::u16string& text);
// Attaches typed text to the newest key-down still queued for the window; false when there is none.
bool AttachTextToKeyDown(const WindowPtr& window, const std::u16string& text);

// Milliseconds of the message clock (the time stamped into MSG.time).
DWORD MessageClock();

// Keeps the window's picture at its client size (called whenever the client size changes).
void SyncPicture(Window& window);
// Marks (part of) a window's client area for repainting.
void InvalidateWindow(const WindowPtr& window, const RECT* rect, bool erase);

} // namespace platform::user
