#pragma once
// The input-method state there is one of for the whole program (one keyboard layout, one
// composition, one candidate set, whichever box has the focus), and the routines behind the
// input-method edit box that do not belong to one box.

#include "ui/toolkit/ScriptTextBuffer.h"

#include <windows.h>

#include <cstdint>

struct ImeState {
    static constexpr int kReadingLength = 32;

    bool enabled = false; // set by the first input-method edit box
    HKL layout = nullptr; // at the last language check
    bool verticalCandidates = false;
    bool composing = false;
    ScriptTextBuffer composition;
    bool readingShown = false;
    WCHAR readingText[kReadingLength + 1] = {};
    uint32_t imeId = 0;
    uint32_t imeVersion = 0;
    HKL versionLayout = nullptr; // the layout imeId and imeVersion were found for
    // The last key-down lParam of Shift, Ctrl and Alt; bit 31 set means "seen going up".
    uint32_t lastKeyDown[3] = {0x80000000u, 0x80000000u, 0x80000000u};
};

struct ImeCandidateData {
    static constexpr int kCount = 10;
    static constexpr int kLength = 256; // characters of a slot, its NUL included

    WCHAR candidates[kCount][kLength] = {};
    int32_t candidateCount = 0;
    bool candidateVisible = false;
    int32_t pageSize = 0;
};

extern ImeState g_ImeState;
extern ImeCandidateData g_ImeCandidates;

// Binds the optional input-method helpers (once) and readies the composition buffer.
void LoadImeLibraries();
// The current input method's own reading functions, when its file offers them.
void BindImeReadingFunctions();
// The keyboard layout's candidate style; nothing when the layout did not change.
void UpdateInputLayout();
// The input method's id and version flags for the current layout (cached per layout).
void QueryImeVersion(uint32_t* id, uint32_t* versionFlags);
// The reading of an old Chinese input method into the candidate strings.
void ReadOldImeReading();
// Empties the composition.
void ClearComposition();
// Composition start, language change; answers 1 for the messages it took.
LRESULT ProcessImeMessage(UINT msg, WPARAM wParam, LPARAM lParam);
// One candidate page from a candidate list of `bytes` bytes: labels '1'..'9', '0', the page start
// by the selection for Japanese layouts. Every count and offset is checked against the block; a
// page size of 0 counts as 10 and strings are cut to their slots.
void FillCandidatePage(const CANDIDATELIST* list, DWORD bytes, bool japanese);
// readingText from the candidate strings (at most 32 characters).
void RebuildReadingText();
