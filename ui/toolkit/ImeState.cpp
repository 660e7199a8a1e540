/*
 * Keeps the program-wide input-method state and the routines that fill it. LoadImeLibraries binds
 * version.dll once, and BindImeReadingFunctions binds the current input method's own reading
 * exports. QueryImeVersion caches, per keyboard layout, an id built from file version and
 * language; UpdateInputLayout, ReadOldImeReading and ImeEditBox consult it. Candidates arrive
 * either as a labelled page from FillCandidatePage or as one reading character per slot from
 * ReadOldImeReading. RebuildReadingText flattens the slots into readingText, and everything writes
 * to g_ImeState and g_ImeCandidates, so there is only one composition at a time.
 */
#include "ui/toolkit/ImeState.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

ImeState g_ImeState;
ImeCandidateData g_ImeCandidates;

namespace {

typedef UINT(WINAPI* GetReadingStringProc)(HIMC, UINT, LPWSTR, INT*, BOOL*, UINT*);
typedef BOOL(WINAPI* ShowReadingWindowProc)(HIMC, BOOL);
typedef DWORD(WINAPI* GetFileVersionInfoSizeProc)(LPCSTR, LPDWORD);
typedef BOOL(WINAPI* GetFileVersionInfoProc)(LPCSTR, DWORD, DWORD, LPVOID);
typedef BOOL(WINAPI* VerQueryValueProc)(LPCVOID, LPCSTR, LPVOID*, UINT*);

// A function pointer stays null when its library or export is missing, and each caller checks it
// before use.
struct ImeLibraries {
    bool loaded = false;
    HMODULE version = nullptr;
    GetFileVersionInfoSizeProc getFileVersionInfoSize = nullptr;
    GetFileVersionInfoProc getFileVersionInfo = nullptr;
    VerQueryValueProc verQueryValue = nullptr;
    HMODULE imeFile = nullptr;
    GetReadingStringProc getReadingString = nullptr;
    ShowReadingWindowProc showReadingWindow = nullptr;
};

// A function-local static, so the bindings live for the whole program.
ImeLibraries& Libraries()
{
    static ImeLibraries libraries;
    return libraries;
}

template <typename T>
T Bind(HMODULE module, const char* name)
{
    if (!module)
        return nullptr;
    // A null module gives a null pointer, so a failed LoadLibraryA just leaves the binding empty.
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

WORD LanguageOf(HKL layout)
{
    // The low word of a layout handle is its language id.
    return WORD(uintptr_t(layout) & 0xFFFF);
}

uint32_t Version(int major, int minor)
{
    // Packs major into the top byte and minor into the next one, leaving the low word free for a
    // language; for example, Version(4, 2) is 0x04020000.
    return (uint32_t(major) << 24) | (uint32_t(minor) << 16);
}

void CopyCandidate(int slot, const WCHAR* text, size_t length)
{
    WCHAR* target = g_ImeCandidates.candidates[slot];
    // At most kLength - 1 (255) characters are copied so the terminator always fits; longer text
    // is cut.
    const size_t n = std::min(length, size_t(ImeCandidateData::kLength - 1));
    std::memcpy(target, text, n * sizeof(WCHAR));
    target[n] = 0;
}

void ClearCandidates()
{
    std::memset(g_ImeCandidates.candidates, 0, sizeof(g_ImeCandidates.candidates));
}

} // namespace

void LoadImeLibraries()
{
    ImeLibraries& libraries = Libraries();
    if (libraries.loaded)
        return;
    // The flag is set before loading, so a missing version.dll is not retried on later calls.
    libraries.loaded = true;
    libraries.version = LoadLibraryA("version.dll");
    libraries.getFileVersionInfoSize
        = Bind<GetFileVersionInfoSizeProc>(libraries.version, "GetFileVersionInfoSizeA");
    libraries.getFileVersionInfo = Bind<GetFileVersionInfoProc>(libraries.version, "GetFileVersionInfoA");
    libraries.verQueryValue = Bind<VerQueryValueProc>(libraries.version, "VerQueryValueA");
    // The minimum matches the 256-unit buffer ReadComposition reads into.
    if (g_ImeState.composition.Capacity() < 256)
        g_ImeState.composition.SetBufferSize(256);
    BindImeReadingFunctions();
}

void BindImeReadingFunctions()
{
    ImeLibraries& libraries = Libraries();
    // Old bindings are cleared and the previous file freed first, so after a layout change only
    // the new input method's exports are used.
    libraries.getReadingString = nullptr;
    libraries.showReadingWindow = nullptr;
    if (libraries.imeFile)
        FreeLibrary(libraries.imeFile);
    libraries.imeFile = nullptr;
    char name[MAX_PATH] = {};
    // A layout without an input method has no file name, and its bindings stay null.
    if (ImmGetIMEFileNameA(GetKeyboardLayout(0), name, sizeof(name)) == 0 || !name[0])
        return;
    libraries.imeFile = LoadLibraryA(name);
    libraries.getReadingString = Bind<GetReadingStringProc>(libraries.imeFile, "GetReadingString");
    libraries.showReadingWindow = Bind<ShowReadingWindowProc>(libraries.imeFile, "ShowReadingWindow");
}

void UpdateInputLayout()
{
    HKL layout = GetKeyboardLayout(0);
    // Compared with the layout seen last, so repeated notifications for the same layout do
    // nothing.
    if (layout == g_ImeState.layout)
        return;
    g_ImeState.layout = layout;
    const WORD language = LanguageOf(layout);
    switch (language & 0x3FF) {
    case 0x04: { // Chinese
        uint32_t id = 0, flags = 0;
        QueryImeVersion(&id, &flags);
        // Chinese layouts are vertical unless the sublanguage (language >> 10) is 2 and an id is
        // known. For example, 0x0804 >> 10 is 2, while 0x0404 >> 10 is 1.
        g_ImeState.verticalCandidates = (language >> 10) != 2 || id == 0;
        break;
    }
    case 0x11: // Japanese
        g_ImeState.verticalCandidates = true;
        break;
    case 0x12: // Korean
        g_ImeState.verticalCandidates = false;
        break;
    // Other languages keep whatever style was set before.
    default:
        break;
    }
}

void QueryImeVersion(uint32_t* id, uint32_t* versionFlags)
{
    HKL layout = GetKeyboardLayout(0);
    // A repeated call for the same layout answers from the cache without touching files.
    if (layout == g_ImeState.versionLayout) {
        *id = g_ImeState.imeId;
        *versionFlags = g_ImeState.imeVersion;
        return;
    }
    g_ImeState.versionLayout = layout;
    const uint32_t raw = uint32_t(uintptr_t(layout));
    // Only these three raw layout values go further; every other layout gets id 0.
    if (raw != 0xE0080404 && raw != 0xE0090404 && raw != 0xE00E0804) {
        g_ImeState.imeId = g_ImeState.imeVersion = 0;
        *id = *versionFlags = 0;
        return;
    }
    ImeLibraries& libraries = Libraries();
    char file[MAX_PATH] = {};
    ImmGetIMEFileNameA(layout, file, sizeof(file));
    const char* known[] = {"TINTLGNT.IME", "CINTLGNT.IME", "MSTCIPHA.IME", "PINTLGNT.IME", "MSSCIPYA.IME"};
    bool isKnown = false;
    for (const char* name : known)
        isKnown = isKnown || lstrcmpiA(file, name) == 0;
    // The input method must be one of the named files or export GetReadingString; otherwise it
    // gets id 0.
    if (!isKnown && !libraries.getReadingString) {
        g_ImeState.imeId = g_ImeState.imeVersion = 0;
        *id = *versionFlags = 0;
        return;
    }
    *id = g_ImeState.imeId;
    *versionFlags = g_ImeState.imeVersion;
    // The version block of the input method's file; without it the cached values stay.
    if (!libraries.getFileVersionInfoSize || !libraries.getFileVersionInfo || !libraries.verQueryValue)
        return;
    DWORD handle = 0;
    const DWORD size = libraries.getFileVersionInfoSize(file, &handle);
    // Sizes under 52 bytes or over 1 MiB are refused before allocating.
    if (size < 52 || size > 0x100000)
        return;
    std::vector<uint8_t> block(size);
    void* fixed = nullptr;
    UINT fixedSize = 0;
    // The root query "\\" yields the fixed file information, whose file-version words sit at
    // offsets 8 and 12. At least 16 bytes are needed to read both.
    if (!libraries.getFileVersionInfo(file, handle, size, block.data())
        || !libraries.verQueryValue(block.data(), "\\", &fixed, &fixedSize) || !fixed || fixedSize < 16)
        return;
    DWORD fileVersionMs = 0, fileVersionLs = 0;
    std::memcpy(&fileVersionMs, static_cast<uint8_t*>(fixed) + 8, 4);
    std::memcpy(&fileVersionLs, static_cast<uint8_t*>(fixed) + 12, 4);
    // Major is the high word and minor the low word of the first version word; for example, file
    // version 5.1 gives 0x05010000.
    const uint32_t v = Version(int(fileVersionMs >> 16), int(fileVersionMs & 0xFFFF));
    const WORD language = LanguageOf(layout);
    // Without GetReadingString, only the listed versions for language 0x0404 or 0x0804 are
    // accepted; with it, any version is taken.
    if (!libraries.getReadingString) {
        const uint32_t traditional[] = {Version(4, 2), Version(4, 3), Version(4, 4), Version(5, 0),
            Version(5, 1), Version(5, 2), Version(6, 0)};
        const uint32_t simplified[] = {Version(4, 1), Version(4, 2), Version(5, 3)};
        const uint32_t* first = language == 0x0404 ? traditional : simplified;
        const uint32_t* last = language == 0x0404 ? traditional + 7 : simplified + 3;
        if ((language != 0x0404 && language != 0x0804) || std::find(first, last, v) == last)
            return;
    }
    // For example, 0x05010000 | 0x0404 gives 0x05010404; imeVersion keeps the second version word.
    g_ImeState.imeId = v | language;
    g_ImeState.imeVersion = fileVersionLs;
    *id = g_ImeState.imeId;
    *versionFlags = g_ImeState.imeVersion;
}

void RebuildReadingText()
{
    int n = 0;
    // Each slot adds its characters up to its terminator, in order, until 32 characters in all.
    // The 33-unit array leaves room for the terminator at n.
    for (int k = 0; k < g_ImeCandidates.candidateCount && k < ImeCandidateData::kCount; ++k)
        for (const WCHAR* c = g_ImeCandidates.candidates[k]; *c && n < ImeState::kReadingLength; ++c)
            g_ImeState.readingText[n++] = *c;
    g_ImeState.readingText[n] = 0;
    // readingShown depends on candidateCount alone, and the page size is reset to 10.
    g_ImeState.readingShown = g_ImeCandidates.candidateCount > 0;
    g_ImeCandidates.pageSize = 10;
}

void ReadOldImeReading()
{
    uint32_t id = 0, flags = 0;
    QueryImeVersion(&id, &flags);
    ImeLibraries& libraries = Libraries();
    // Only the input method's own reading function is asked; its private memory is never read.
    if (!id || !libraries.getReadingString)
        return;
    HWND focus = GetFocus();
    HIMC context = ImmGetContext(focus);
    if (!context)
        return;
    INT maxLength = 0;
    BOOL vertical = FALSE;
    UINT cursor = 0;
    // The first call, with no buffer, reports the reading length, which is capped at kCount (10)
    // slots.
    const UINT length
        = std::min<UINT>(libraries.getReadingString(context, 0, nullptr, &maxLength, &vertical, &cursor),
            ImeCandidateData::kCount);
    std::vector<WCHAR> reading(size_t(length) + 1, 0);
    // The second call is skipped for a zero length, and its result is capped again in case it
    // reports more than was asked.
    const UINT got = length ? std::min<UINT>(libraries.getReadingString(context, length, reading.data(),
                                                 &maxLength, &vertical, &cursor),
                         length)
                            : 0;
    ImmReleaseContext(focus, context);
    ClearCandidates();
    // Each reading character gets its own slot: a 3-character reading fills slots 0..2 with one
    // character each and sets the count to 3.
    for (UINT k = 0; k < got; ++k)
        CopyCandidate(int(k), &reading[k], 1);
    g_ImeCandidates.candidateCount = int32_t(got);
    RebuildReadingText();
}

void ClearComposition()
{
    g_ImeState.composition.SetText(u"");
}

LRESULT ProcessImeMessage(UINT msg, WPARAM, LPARAM)
{
    // Does nothing until the first ImeEditBox sets enabled.
    if (!g_ImeState.enabled)
        return 0;
    switch (msg) {
    case WM_INPUTLANGCHANGE: {
        UpdateInputLayout();
        BindImeReadingFunctions();
        // After a layout change, the new input method is told (FALSE) not to show its own reading
        // window.
        if (ShowReadingWindowProc show = Libraries().showReadingWindow) {
            HWND focus = GetFocus();
            if (HIMC context = ImmGetContext(focus)) {
                show(context, FALSE);
                ImmReleaseContext(focus, context);
            }
        }
        return 1;
    }
    case WM_IME_STARTCOMPOSITION:
        // Starting a composition drops any text left over from the previous one.
        ClearComposition();
        g_ImeState.composing = true;
        return 1;
    case WM_IME_COMPOSITION:
        // Answered without acting; the strings are read by ReadComposition.
        return 1;
    default:
        return 0;
    }
}

void FillCandidatePage(const CANDIDATELIST* list, DWORD bytes, bool japanese)
{
    // The slots are emptied before any check, so a rejected block leaves an empty page that is
    // still marked visible.
    g_ImeCandidates.candidateVisible = true;
    g_ImeState.readingShown = false;
    ClearCandidates();
    g_ImeCandidates.candidateCount = 0;
    // header is the size up to the offset array. A block must hold at least that, and the list's
    // own dwSize must fit within the bytes read.
    const DWORD header = DWORD(offsetof(CANDIDATELIST, dwOffset));
    if (!list || bytes < header || list->dwSize > bytes)
        return;
    // Only offsets inside the block are used: count is the smaller of dwCount and the number of
    // offset words after the header.
    const DWORD count = std::min(list->dwCount, (bytes - header) / DWORD(sizeof(DWORD)));
    const DWORD listPageSize = list->dwPageSize ? list->dwPageSize : DWORD(ImeCandidateData::kCount);
    const int pageSize = int(std::min<DWORD>(listPageSize, ImeCandidateData::kCount));
    g_ImeCandidates.pageSize = pageSize;
    const DWORD pageStart
        = japanese ? DWORD(pageSize) * (list->dwSelection / DWORD(pageSize)) : list->dwPageStart;
    const auto* base = reinterpret_cast<const uint8_t*>(list);
    int filled = 0;
    for (int k = 0; k < pageSize && pageStart + DWORD(k) < count; ++k) {
        // The candidate's text, bounded by the block.
        const DWORD offset = list->dwOffset[pageStart + DWORD(k)];
        const WCHAR* text = u"";
        size_t length = 0;
        // An offset outside the block gives an empty candidate; a valid one is scanned for its
        // terminator only up to the end of the block.
        if (offset >= header && offset < bytes) {
            text = reinterpret_cast<const WCHAR*>(base + offset);
            const size_t limit = (bytes - offset) / sizeof(WCHAR);
            while (length < limit && text[length])
                ++length;
        }
        // Labels run 1..9, then 0 for the tenth. Vertical lists put a space after the label ("1
        // text"), horizontal ones after the text ("1text ").
        std::u16string slot(1, WCHAR(u'0' + (k + 1) % 10));
        if (g_ImeState.verticalCandidates)
            slot += u' ';
        slot.append(text, length);
        if (!g_ImeState.verticalCandidates)
            slot += u' ';
        CopyCandidate(k, slot.data(), slot.size());
        filled = k + 1;
    }
    // For example, 25 candidates starting at 18 with page size 9 and 7 slots filled give min(7, 9,
    // 7) = 7.
    const DWORD fromStart = count > pageStart ? count - pageStart : 0;
    g_ImeCandidates.candidateCount
        = int32_t(std::min<DWORD>(std::min<DWORD>(fromStart, listPageSize), DWORD(filled)));
}
