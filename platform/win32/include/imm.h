#pragma once
// The input method manager as the system code uses it. The system's input method (IBus, Fcitx, ...)
// draws its own candidate window; what the program sees of a composition arrives as
// WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION (GCS_COMPSTR while composing, GCS_RESULTSTR with the
// finished text) and WM_IME_ENDCOMPOSITION, and ImmGetCompositionStringW answers the strings of the
// message being handled. No candidate lists are handed out (ImmGetCandidateListW answers 0) and no
// input-method files exist (ImmGetIMEFileNameA answers 0).

#include "windef.h"

TM_DECLARE_HANDLE(HIMC);

// WM_IME_COMPOSITION lParam flags and ImmGetCompositionStringW indexes.
#define GCS_COMPREADSTR 0x0001
#define GCS_COMPSTR 0x0008
#define GCS_CURSORPOS 0x0080
#define GCS_RESULTSTR 0x0800

// WM_IME_NOTIFY wParam.
#define IMN_CLOSESTATUSWINDOW 0x0001
#define IMN_OPENSTATUSWINDOW 0x0002
#define IMN_CHANGECANDIDATE 0x0003
#define IMN_CLOSECANDIDATE 0x0004
#define IMN_OPENCANDIDATE 0x0005
#define IMN_SETCONVERSIONMODE 0x0006
#define IMN_SETSENTENCEMODE 0x0007
#define IMN_SETOPENSTATUS 0x0008
#define IMN_PRIVATE 0x000E

struct CANDIDATELIST {
    DWORD dwSize; // bytes of the whole block
    DWORD dwStyle;
    DWORD dwCount;
    DWORD dwSelection;
    DWORD dwPageStart;
    DWORD dwPageSize;
    DWORD dwOffset[1]; // dwCount offsets from the block's start to NUL-terminated strings
};
typedef CANDIDATELIST* LPCANDIDATELIST;

// The input context of a window of this program; null for anything else.
HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
// GCS_COMPSTR or GCS_RESULTSTR of the composition message being handled, UTF-16 and not
// terminated: answers the bytes copied, or with a zero size the bytes there are.
LONG ImmGetCompositionStringW(HIMC context, DWORD index, LPVOID buffer, DWORD bufferBytes);
DWORD ImmGetCandidateListW(HIMC context, DWORD index, LPCANDIDATELIST list, DWORD bufferBytes);
// TRUE once the system's input method has composed text in this program.
BOOL ImmIsIME(HKL layout);
UINT ImmGetIMEFileNameA(HKL layout, LPSTR name, UINT size);
