#pragma once
// The system input method's compositions as IME messages. SDL reports the text being composed
// (text-editing events) and the finished text (a text event while composing); the program gets
// WM_IME_STARTCOMPOSITION before the first composition text, one WM_IME_COMPOSITION per change
// (GCS_COMPSTR) and for the result (GCS_RESULTSTR), and WM_IME_ENDCOMPOSITION at the end. Each
// composition message carries its string, which ImmGetCompositionStringW answers while the program
// handles it.

#include "platform/win32/user/WindowTable.h"

#include <string>

namespace platform::user {

// The text being composed for target; empty text ends (cancels) the composition.
void ImeEditing(const WindowPtr& target, const std::u16string& composition);
// Finished text: true when it ended a composition (it then arrives as the composition's result,
// not as characters).
bool ImeCommit(const WindowPtr& target, const std::u16string& text);
// A composition message taken from the queue: its string becomes the one the IMM calls answer.
void TakeImeComposition(const MSG& msg, const std::u16string& text);

} // namespace platform::user
