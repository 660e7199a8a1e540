/*
 * Drives an edit box from input-method messages. OnKey sorts key, composition and notification
 * messages; ReadComposition copies the input method's strings into the shared g_ImeState and types
 * finished results into the box; and the notification cases fill g_ImeCandidates through the
 * ImeState routines. Paint then mirrors that shared state into the one g_ImeCandidateList, which
 * hangs above whichever box has the focus. A closed list shows the composition and its reading,
 * and an open one shows the current candidate page. Both fill steps compare against what the list
 * already shows before rebuilding it.
 */
#include "ui/toolkit/ImeEditBox.h"

#include "ui/toolkit/ImeState.h"
#include "ui/toolkit/RectMath.h"
#include "ui/toolkit/SurfaceWindow.h"
#include "ui/toolkit/WidgetGlobals.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// Shared by all input-method boxes; Paint attaches it only for the box that holds the focus.
ImeCandidateList g_ImeCandidateList;

namespace {

// The index of each key is its slot in g_ImeState.lastKeyDown, so the order must match: 0 Shift, 1
// Ctrl, 2 Alt.
const int kModifierKeys[3] = {VK_SHIFT, VK_CONTROL, VK_MENU};

// Returns the lastKeyDown slot of a modifier key, or -1 for any other key.
int ModifierSlot(WPARAM key)
{
    for (int i = 0; i < 3; ++i)
        if (WPARAM(kModifierKeys[i]) == key)
            return i;
    return -1;
}

// At most maxBytes of a narrow text, never ending inside a character.
std::string CutNarrow(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    size_t end = maxBytes;
    // Bytes of the form 10xxxxxx continue a multi-byte character, so the cut backs up to the byte
    // that starts one and drops it. For example, a 3-byte character at bytes 98..100 with maxBytes
    // 99 gives a 98-byte result.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// Counts characters up to the first NUL but never past limit, so an unterminated buffer stays
// bounded.
int Length(const WCHAR* text, int limit)
{
    int n = 0;
    while (n < limit && text[n])
        ++n;
    return n;
}

} // namespace

// Every box calls LoadImeLibraries, which does its work only once; setting enabled lets
// ProcessImeMessage and OnKey act on input-method messages.
ImeEditBox::ImeEditBox()
{
    LoadImeLibraries();
    g_ImeState.enabled = true;
}

ImeEditBox::~ImeEditBox()
{
    // The list is taken down only when this box has the focus, since otherwise it belongs to
    // another box.
    if (g_FocusWidget == this)
        HideCandidateList();
}

bool ImeEditBox::CompositionShown() const
{
    return g_ImeState.composition.Length() > 0;
}

void ImeEditBox::Paint(HDC dc, int left, int top, int right, int bottom)
{
    if (!visible)
        return;
    EditBox::Paint(dc, left, top, right, bottom);
    // Only the focused box keeps the shared list attached and refreshed, and each paint re-checks
    // the layout and the list contents.
    if (g_FocusWidget == this)
        ShowCandidateList(true);
}

bool ImeEditBox::OnMouse(UINT msg, WPARAM wParam, int x, int y)
{
    return EditBox::OnMouse(msg, wParam, x, y);
}

void ImeEditBox::HideCandidateList()
{
    // Root and area are read first, while the list is still attached, so the spot it covered can
    // be repainted after removal.
    SurfaceWindow* root = g_ImeCandidateList.GetRootHandle();
    const RECT area = g_ImeCandidateList.rect;
    if (g_ImeCandidateList.parent)
        g_ImeCandidateList.parent->RemoveContainer(&g_ImeCandidateList);
    if (root)
        root->RepaintRect(area);
}

void ImeEditBox::OnKillFocus()
{
    // Clearing the caret flag first keeps a later ShowCandidateList from reattaching the list to
    // this box.
    caretOn = false;
    HideCandidateList();
    EditBox::OnKillFocus();
}

void ImeEditBox::ShowCandidateList(bool show)
{
    if (!show) {
        HideCandidateList();
        return;
    }
    SurfaceWindow* root = GetRoot();
    if (!root)
        return;
    // There are three cases: an input-method layout with the list absent attaches it; a plain
    // layout with the list present removes it and repaints the root; otherwise the list stays. The
    // first two apply only while caretOn is set.
    const bool attached = root->HoldsContainer(&g_ImeCandidateList);
    const bool inputMethod = ImmIsIME(GetKeyboardLayout(0)) == TRUE;
    if (inputMethod && !attached && caretOn) {
        POINT origin {0, 0};
        GetSurface(origin);
        g_ImeCandidateList.itemHeight = ImeCandidateList::kItemHeight;
        // The list's top is set kHeight (200) above the box's top, offset by origin, so its bottom
        // edge meets the box.
        g_ImeCandidateList.Create(rect.left + origin.x, rect.top + origin.y - ImeCandidateList::kHeight,
            ImeCandidateList::kWidth, ImeCandidateList::kHeight);
        root->AddContainer(&g_ImeCandidateList);
    } else if (!inputMethod && attached && caretOn) {
        root->RemoveContainer(&g_ImeCandidateList);
        root->Repaint();
    }
    // Both fills run whether or not the list was just attached; each returns early when nothing
    // changed.
    ShowReadingInList();
    FillCandidateList();
}

void ImeEditBox::ShowReadingInList()
{
    // While the candidate page is dropped open, the items are candidates rather than the reading,
    // so they are left alone.
    if (g_ImeCandidateList.IsOpen())
        return;
    const std::string composition
        = NarrowFromWide(g_ImeState.composition.Text(), g_ImeState.composition.Length());
    const std::string reading
        = NarrowFromWide(g_ImeState.readingText, Length(g_ImeState.readingText, ImeState::kReadingLength));
    // Composition and reading are joined into one item and cut to 99 bytes without splitting a
    // character.
    const std::string item = CutNarrow(composition + reading, 99);
    // Only a change is put in (the box repaints with every tick).
    if (g_ImeCandidateList.Count() == 1 && g_ImeCandidateList.selection == 0) {
        const char* shown = g_ImeCandidateList.GetItemText(0);
        if (shown && item == shown)
            return;
    }
    g_ImeCandidateList.Clear();
    g_ImeCandidateList.AddItem(item.c_str(), nullptr, true);
    g_ImeCandidateList.SetSelection(0, true);
}

void ImeEditBox::FillCandidateList()
{
    const std::string first = NarrowFromWide(
        g_ImeCandidates.candidates[0], Length(g_ImeCandidates.candidates[0], ImeCandidateData::kLength));
    // Slot 0 decides. FillCandidatePage labels its first slot '1', while reading characters are
    // stored unlabelled, so anything else means there is no page to drop open.
    if (first.empty() || first[0] != '1') {
        if (g_ImeCandidateList.IsOpen())
            g_ImeCandidateList.Close(true);
        return;
    }
    // The count is clamped to the 10 slots, so a bad candidateCount cannot index past them.
    const int count = std::min(int(g_ImeCandidates.candidateCount), ImeCandidateData::kCount);
    std::vector<std::string> items;
    for (int k = 0; k < count; ++k) {
        const WCHAR* candidate = g_ImeCandidates.candidates[k];
        items.push_back(NarrowFromWide(candidate, Length(candidate, ImeCandidateData::kLength)));
    }
    // The box repaints with every tick: an open list of the same candidates stays as it is.
    bool same = g_ImeCandidateList.IsOpen() && g_ImeCandidateList.Count() == count;
    for (int k = 0; same && k < count; ++k) {
        const char* shown = g_ImeCandidateList.GetItemText(k);
        same = shown && items[size_t(k)] == shown;
    }
    if (same)
        return;
    // A changed page closes the list and refills it before opening it again.
    if (g_ImeCandidateList.IsOpen())
        g_ImeCandidateList.Close(true);
    g_ImeCandidateList.Clear();
    for (const std::string& item : items)
        g_ImeCandidateList.AddItem(item.c_str(), nullptr, false);
    g_ImeCandidateList.Open();
}

void ImeEditBox::TypeResult()
{
    // ReadComposition puts the finished result into the composition just before this call. Each
    // UTF-16 unit becomes its own WM_CHAR, so a surrogate pair is sent as two messages.
    const std::u16string result(g_ImeState.composition.Text(), size_t(g_ImeState.composition.Length()));
    for (char16_t c : result)
        OnKey(WM_CHAR, c, 1);
}

void ImeEditBox::FixUpModifierKeyUp(WPARAM wParam)
{
    for (int i = 2; i >= 0; --i) { // Alt, then Ctrl, then Shift
        const int key = kModifierKeys[i];
        // A modifier is skipped when it is already marked up (bit 31 of its stored lParam), when
        // it is the key now going up, or when GetAsyncKeyState reports it still down. The first
        // modifier left has lost its key-up.
        if ((g_ImeState.lastKeyDown[i] & 0x80000000u) || wParam == WPARAM(key) || GetAsyncKeyState(key) < 0)
            continue;
        // Keeps the stored scan code and extended-key bits (16..24), uses a repeat count of 1, and
        // sets bits 30 and 31 as a key-up message carries them.
        const uint32_t lParam = (g_ImeState.lastKeyDown[i] & 0x01FF0000u) | 1u | 0xC0000000u;
        // The posted message comes back through OnKey, where the key equals wParam and its slot
        // gets marked up. Only one modifier is repaired per key-up.
        PostMessageA(GetFocus(), WM_KEYUP, WPARAM(key), LPARAM(lParam));
        return;
    }
}

void ImeEditBox::ReadComposition(LPARAM lParam)
{
    HWND focus = GetFocus();
    HIMC context = ImmGetContext(focus);
    if (!context)
        return;
    // Strings are cut to 255 characters and terminated, whatever the input method says.
    constexpr int kUnits = 256;
    WCHAR text[kUnits];
    if (lParam & GCS_RESULTSTR) {
        // The size is given in bytes, and one unit is held back for the terminator.
        const LONG bytes
            = ImmGetCompositionStringW(context, GCS_RESULTSTR, text, (kUnits - 1) * sizeof(WCHAR));
        // The unit count is floored and clamped: 10 bytes give 5 characters and text[5] = 0, 11
        // bytes also give 5, and a negative error result gives an empty string.
        text[std::max(0, std::min(int(bytes / LONG(sizeof(WCHAR))), kUnits - 1))] = 0;
        // The result passes through the composition buffer so TypeResult can type it; the buffer
        // is emptied afterwards.
        g_ImeState.composition.SetText(text);
        TypeResult();
        ClearComposition();
    }
    if (lParam & GCS_COMPSTR) {
        const LONG bytes = ImmGetCompositionStringW(context, GCS_COMPSTR, text, (kUnits - 1) * sizeof(WCHAR));
        text[std::max(0, std::min(int(bytes / LONG(sizeof(WCHAR))), kUnits - 1))] = 0;
        // A composition string beginning with character 0x3000 is not stored, so the earlier
        // composition text stays.
        if (text[0] != 0x3000)
            g_ImeState.composition.SetText(text);
        uint32_t id = 0, flags = 0;
        QueryImeVersion(&id, &flags);
        if ((uintptr_t(GetKeyboardLayout(0)) & 0xFFFF) == 0x0404 && id == 0) {
            // Old traditional Chinese layouts compose the reading itself: it becomes the candidates.
            if (g_ImeState.composition.Length() > 0) {
                // Up to four composition characters become one-character slots, with the rest
                // zeroed. The count is set to 4 even when fewer characters were there.
                std::memset(g_ImeCandidates.candidates, 0, sizeof(g_ImeCandidates.candidates));
                for (int k = 0; k < 4 && k < g_ImeState.composition.Length(); ++k)
                    g_ImeCandidates.candidates[k][0] = g_ImeState.composition.Text()[k];
                ClearComposition();
                g_ImeCandidates.candidateCount = 4;
                RebuildReadingText();
            } else {
                g_ImeCandidates.candidateCount = 0;
                g_ImeState.readingShown = false;
            }
        }
        ShowCaret();
    }
    ImmReleaseContext(focus, context);
    RepaintInParent();
}

int ImeEditBox::OnKey(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Returns 0 without acting while the box is hidden or inactive; with input-method handling
    // off, plain EditBox handling runs.
    if (!visible || state == WidgetInactive)
        return 0;
    if (!g_ImeState.enabled)
        return EditBox::OnKey(msg, wParam, lParam);
    switch (msg) {
    case WM_KEYUP:
    case WM_SYSKEYUP:
        FixUpModifierKeyUp(wParam);
        [[fallthrough]];
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Key-ups reach this line too, and their lParam has bit 31 set. That is what marks a
        // modifier as up for FixUpModifierKeyUp.
        if (const int slot = ModifierSlot(wParam); slot >= 0)
            g_ImeState.lastKeyDown[slot] = uint32_t(lParam);
        ProcessImeMessage(msg, wParam, lParam);
        return EditBox::OnKey(msg, wParam, lParam);
    case WM_IME_ENDCOMPOSITION:
        // Ending a composition empties the text and drops the reading; the candidate slots are
        // kept.
        ClearComposition();
        g_ImeState.composing = false;
        g_ImeState.readingShown = false;
        RepaintInParent();
        return 0;
    case WM_IME_COMPOSITION:
        ReadComposition(lParam);
        return 1;
    case WM_IME_NOTIFY:
        switch (wParam) {
        case IMN_OPENCANDIDATE:
        case IMN_CHANGECANDIDATE: {
            HWND focus = GetFocus();
            HIMC context = ImmGetContext(focus);
            // A first call with no buffer asks for the size needed. Sizes smaller than a
            // CANDIDATELIST, or 1 MiB and above, are refused before allocating.
            const DWORD bytes = context ? ImmGetCandidateListW(context, 0, nullptr, 0) : 0;
            if (bytes >= sizeof(CANDIDATELIST) && bytes < 0x100000) {
                std::vector<uint8_t> block(bytes);
                auto* list = reinterpret_cast<CANDIDATELIST*>(block.data());
                const DWORD got = ImmGetCandidateListW(context, 0, list, bytes);
                const bool japanese = (uintptr_t(GetKeyboardLayout(0)) & 0x3FF) == 0x11;
                // The smaller of the two sizes is passed, so no offset is read past what was
                // written. A got of 0 leaves an empty page.
                FillCandidatePage(list, std::min(got, bytes), japanese);
            } else {
                // Without a usable list the page is only marked visible, and the slots keep what
                // they held.
                g_ImeCandidates.candidateVisible = true;
                g_ImeState.readingShown = false;
            }
            if (context)
                ImmReleaseContext(focus, context);
            RepaintInParent();
            return 1;
        }
        case IMN_CLOSECANDIDATE:
            g_ImeCandidates.candidateVisible = false;
            // Slots holding a reading survive the candidate window closing.
            if (!g_ImeState.readingShown) {
                g_ImeCandidates.candidateCount = 0;
                std::memset(g_ImeCandidates.candidates, 0, sizeof(g_ImeCandidates.candidates));
            }
            RepaintInParent();
            return 1;
        case IMN_SETCONVERSIONMODE:
        case IMN_SETOPENSTATUS:
            UpdateInputLayout();
            return 0;
        case IMN_PRIVATE: {
            // An old input method's reading is read only while no candidate page is up, because
            // both use the same slots.
            if (!g_ImeCandidates.candidateVisible)
                ReadOldImeReading();
            const uint32_t id = g_ImeState.imeId;
            const uint32_t language = id & 0xFFFF;
            const uint32_t version = id & 0xFFFF0000u;
            // imeId keeps the version in its top two bytes and the language in its low word; for
            // example, 5.1 with 0x0404 is 0x05010404. is() compares both halves.
            auto is = [&](int major, int minor, uint32_t lang) {
                return version == ((uint32_t(major) << 24) | (uint32_t(minor) << 16)) && language == lang;
            };
            // For these ids only the listed private lParam values are answered 1; every other
            // value and input method gets 0.
            if (is(4, 1, 0x0804) || is(4, 2, 0x0404) || is(4, 2, 0x0804) || is(4, 3, 0x0404)
                || is(4, 4, 0x0404))
                return lParam == 1 || lParam == 2 ? 1 : 0;
            if (is(5, 0, 0x0404) || is(5, 1, 0x0404) || is(5, 2, 0x0404) || is(5, 3, 0x0804)
                || is(6, 0, 0x0404))
                return lParam == 16 || lParam == 17 || lParam == 26 || lParam == 27 || lParam == 28 ? 1 : 0;
            return 0;
        }
        default:
            return 1;
        }
    default:
        // Remaining messages, such as a language change or a composition start, go to the shared
        // routine first and then to the edit box.
        ProcessImeMessage(msg, wParam, lParam);
        return EditBox::OnKey(msg, wParam, lParam);
    }
}
