/*
 * Labels, push and radio buttons, group boxes and drop-down lists as windows with no painting of
 * their own. A ControlState per control, kept under g_lock from WM_NCCREATE to WM_NCDESTROY,
 * records what the dialog paints, and every change asks the parent to repaint. Clicks and keys
 * reach the parent as WM_COMMAND with BN_CLICKED or CBN_SELCHANGE, sent only after the lock is
 * released. While a list is open, the parent holds the mouse and drives the list through
 * MoveListSelection, HighlightListRow and DropList.
 */
#include "platform/win32/user/DialogControls.h"

#include "platform/win32/user/WindowTable.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>

namespace platform::user {

namespace {

std::mutex g_lock;
std::map<HWND, ControlState>& States()
{
    static auto* states = new std::map<HWND, ControlState>();
    return *states;
}

// Runs work on a control's state under the lock; false when hwnd is no control.
template <class Work>
bool WithState(HWND hwnd, Work work)
{
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = States().find(hwnd);
    if (it == States().end())
        return false;
    work(it->second);
    return true;
}

void Repaint(HWND control)
{
    if (HWND parent = GetParent(control))
        InvalidateRect(parent, nullptr, FALSE);
}

void Notify(HWND control, int code)
{
    if (HWND parent = GetParent(control))
        SendMessageA(
            parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

// A BUTTON style other than default push, group box or auto radio becomes a push button; any class
// other than BUTTON and COMBOBOX becomes a label.
ControlKind KindOf(const char* className, DWORD style)
{
    if (EqualNoCase(className, "COMBOBOX"))
        return ControlKind::DropList;
    if (EqualNoCase(className, "BUTTON")) {
        switch (style & BS_TYPEMASK) {
        case BS_DEFPUSHBUTTON:
            return ControlKind::DefaultButton;
        case BS_GROUPBOX:
            return ControlKind::GroupBox;
        case BS_AUTORADIOBUTTON:
            return ControlKind::RadioButton;
        default:
            return ControlKind::PushButton;
        }
    }
    return ControlKind::Static;
}

// The combo box messages, answered from the item list; handled is cleared for any other message so
// the caller falls back to default handling. Results default to CB_ERR.
LRESULT ComboMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    *handled = true;
    LRESULT result = CB_ERR;
    bool changed = false;
    WithState(hwnd, [&](ControlState& s) {
        const int count = static_cast<int>(s.items.size());
        const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
        switch (message) {
        case CB_ADDSTRING:
            s.items.push_back(ControlItem {lParam ? reinterpret_cast<const char*>(lParam) : "", 0});
            result = count;
            changed = true;
            break;
        case CB_RESETCONTENT:
            s.items.clear();
            s.selection = -1;
            s.hot = -1;
            s.top = 0;
            result = 0;
            changed = true;
            break;
        case CB_GETCOUNT:
            result = count;
            break;
        case CB_GETCURSEL:
            result = s.selection;
            break;
        case CB_SETCURSEL:
            // An out-of-range index, -1 included, clears the selection and returns CB_ERR.
            s.selection = index >= 0 && index < count ? index : -1;
            result = index >= 0 && index < count ? index : CB_ERR;
            changed = true;
            break;
        case CB_GETITEMDATA:
            result = index >= 0 && index < count ? s.items[static_cast<size_t>(index)].data : CB_ERR;
            break;
        case CB_SETITEMDATA:
            if (index >= 0 && index < count) {
                s.items[static_cast<size_t>(index)].data = lParam;
                result = 0;
            }
            break;
        case CB_GETLBTEXTLEN:
            if (index >= 0 && index < count)
                result = static_cast<LRESULT>(s.items[static_cast<size_t>(index)].text.size());
            break;
        case CB_GETLBTEXT:
            if (index >= 0 && index < count && lParam) {
                const std::string& text = s.items[static_cast<size_t>(index)].text;
                // The text and its terminator are copied; the caller's buffer must hold
                // CB_GETLBTEXTLEN + 1 bytes.
                std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
                result = static_cast<LRESULT>(text.size());
            }
            break;
        case CB_FINDSTRINGEXACT: {
            const std::string wanted = lParam ? reinterpret_cast<const char*>(lParam) : "";
            // From the item after start, round to the start itself.
            const int start = index < 0 || index >= count ? -1 : index;
            for (int n = 1; n <= count; ++n) {
                // With start -1 the search begins at item 0; with start 2 of 5 it tries 3, 4, 0,
                // 1, 2. Case is ignored, and an empty list returns CB_ERR.
                const int i = (start + n) % count;
                if (EqualNoCase(s.items[static_cast<size_t>(i)].text, wanted)) {
                    result = i;
                    break;
                }
            }
            break;
        }
        case CB_GETDROPPEDSTATE:
            result = s.dropped ? TRUE : FALSE;
            break;
        default:
            *handled = false;
            break;
        }
    });
    // Handled outside WithState because DropList takes the lock itself.
    if (message == CB_SHOWDROPDOWN) {
        DropList(hwnd, wParam != FALSE, false);
        result = TRUE;
        *handled = true;
    }
    if (changed)
        Repaint(hwnd);
    return result;
}

LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        ControlState state;
        state.kind = KindOf(create->lpszClass, static_cast<DWORD>(create->style));
        state.id = static_cast<int>(reinterpret_cast<INT_PTR>(create->hMenu));
        std::lock_guard<std::mutex> guard(g_lock);
        // Falls through to DefWindowProcA below, which lets creation continue.
        States()[hwnd] = state;
        break;
    }
    case WM_NCDESTROY: {
        std::lock_guard<std::mutex> guard(g_lock);
        States().erase(hwnd);
        break;
    }
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SETTEXT:
        if (message == WM_KILLFOCUS)
            DropList(hwnd, false, false);
        Repaint(hwnd);
        break;
    case BM_GETCHECK: {
        LRESULT result = BST_UNCHECKED;
        WithState(hwnd, [&](ControlState& s) { result = s.checked ? BST_CHECKED : BST_UNCHECKED; });
        return result;
    }
    case BM_SETCHECK:
        WithState(hwnd, [&](ControlState& s) { s.checked = wParam == BST_CHECKED; });
        Repaint(hwnd);
        return 0;
    case BM_CLICK:
        ClickButton(hwnd);
        return 0;
    case WM_LBUTTONDOWN: {
        ControlState state;
        if (!GetControlState(hwnd, &state) || state.kind == ControlKind::Static
            || state.kind == ControlKind::GroupBox)
            break;
        SetFocus(hwnd);
        if (state.kind == ControlKind::DropList) {
            DropList(hwnd, !state.dropped, false);
        } else {
            WithState(hwnd, [](ControlState& s) { s.pressed = true; });
            // Capture makes the button-up arrive here even when the mouse has left the button.
            SetCapture(hwnd);
            Repaint(hwnd);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        bool wasPressed = false;
        WithState(hwnd, [&](ControlState& s) {
            wasPressed = s.pressed;
            s.pressed = false;
        });
        if (!wasPressed)
            break;
        ReleaseCapture();
        Repaint(hwnd);
        RECT client;
        GetClientRect(hwnd, &client);
        const POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Only a release over the button clicks it; releasing elsewhere cancels the press.
        if (at.x >= client.left && at.x < client.right && at.y >= client.top && at.y < client.bottom)
            ClickButton(hwnd);
        return 0;
    }
    default: {
        bool handled = false;
        const LRESULT result = ComboMessage(hwnd, message, wParam, lParam, &handled);
        if (handled)
            return result;
        break;
    }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace

void RegisterControlClasses()
{
    static const bool registered = [] {
        // One procedure serves all three standard class names, so dialog templates naming them get
        // these controls.
        for (const char* name : {"STATIC", "BUTTON", "COMBOBOX"}) {
            WNDCLASSA wc {};
            wc.lpfnWndProc = ControlProc;
            wc.lpszClassName = name;
            RegisterClassA(&wc);
        }
        return true;
    }();
    (void)registered;
}

bool GetControlState(HWND hwnd, ControlState* state)
{
    return WithState(hwnd, [&](ControlState& s) { *state = s; });
}

void MoveListSelection(HWND combo, int delta)
{
    bool notify = false;
    WithState(combo, [&](ControlState& s) {
        const int count = static_cast<int>(s.items.size());
        if (count == 0)
            return;
        const int from = s.dropped ? s.hot : s.selection;
        // With nothing selected, forward starts at the first item and back at the last: delta -1
        // on 10 items gives 9. Any result is clamped to the list.
        const int to = std::clamp(from < 0 ? (delta > 0 ? 0 : count - 1) : from + delta, 0, count - 1);
        if (s.dropped) {
            s.hot = to;
            // s.top is clamped into [to - kDropRows + 1, to], which scrolls just enough to keep
            // the hot row visible.
            s.top = std::clamp(s.top, std::max(0, to - kDropRows + 1), to);
        } else if (to != s.selection) {
            s.selection = to;
            notify = true;
        }
    });
    Repaint(combo);
    if (notify)
        Notify(combo, CBN_SELCHANGE);
}

void DropList(HWND combo, bool open, bool choose)
{
    bool notify = false;
    bool changed = false;
    WithState(combo, [&](ControlState& s) {
        // Nothing happens for a non-list or when the list is already open or closed as asked.
        if (s.kind != ControlKind::DropList || s.dropped == open)
            return;
        changed = true;
        s.dropped = open;
        if (open) {
            s.hot = s.selection;
            const int count = static_cast<int>(s.items.size());
            // Opening scrolls so the selection sits about half a page down, clamped to the list's
            // ends.
            s.top = std::clamp(s.selection - kDropRows / 2, 0, std::max(0, count - kDropRows));
        } else if (choose && s.hot >= 0 && s.hot != s.selection) {
            s.selection = s.hot;
            notify = true;
        }
    });
    if (!changed)
        return;
    // While the list is open the dialog takes the mouse: the list lies over other controls.
    if (open)
        SetCapture(GetParent(combo));
    else if (GetCapture() == GetParent(combo))
        ReleaseCapture();
    Repaint(combo);
    if (notify)
        Notify(combo, CBN_SELCHANGE);
}

HWND OpenListOf(HWND dialog)
{
    std::lock_guard<std::mutex> guard(g_lock);
    for (const auto& [hwnd, state] : States()) {
        if (state.dropped && GetParent(hwnd) == dialog)
            return hwnd;
    }
    return nullptr;
}

void HighlightListRow(HWND combo, int row)
{
    WithState(combo, [&](ControlState& s) {
        // A row below the last item, or a negative row, leaves no hot item.
        const int index = row < 0 ? -1 : s.top + row;
        s.hot = index < static_cast<int>(s.items.size()) ? index : -1;
    });
    Repaint(combo);
}

void ClickButton(HWND button)
{
    ControlState state;
    if (!GetControlState(button, &state) || !IsWindowEnabled(button))
        return;
    if (state.kind == ControlKind::RadioButton) {
        // The group: the radio buttons around this one up to the controls that start groups.
        HWND parent = GetParent(button);
        std::vector<HWND> siblings;
        // Siblings are gathered in AllWindows order, and the group is bounded by WS_GROUP as in
        // the dialog's own group search.
        for (const WindowPtr& w : AllWindows()) {
            if (w->parent == parent && (w->style & WS_CHILD))
                siblings.push_back(w->handle);
        }
        const auto self = std::find(siblings.begin(), siblings.end(), button);
        auto first = self;
        while (first != siblings.begin() && !(GetWindowLongA(*first, GWL_STYLE) & WS_GROUP))
            --first;
        for (auto it = first; it != siblings.end(); ++it) {
            if (it != first && (GetWindowLongA(*it, GWL_STYLE) & WS_GROUP))
                break;
            ControlState other;
            if (GetControlState(*it, &other) && other.kind == ControlKind::RadioButton)
                SendMessageA(*it, BM_SETCHECK, *it == button ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
    // Every kind of button sends BN_CLICKED, radio buttons after their group is updated.
    Notify(button, BN_CLICKED);
}

std::string WithoutMnemonic(const std::string& text, char* mnemonic)
{
    std::string plain;
    if (mnemonic)
        *mnemonic = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // "&&" gives a literal ampersand, and a trailing "&" is kept; only the first marked letter
        // is reported, lower-cased, for example "&Save && Exit" gives "Save & Exit" and 's'.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && mnemonic && !*mnemonic)
                *mnemonic = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        }
        plain += text[i];
    }
    return plain;
}

} // namespace platform::user
