// Modal dialogs from the program's dialog templates: the dialog window, its controls, the modal
// loop with the keyboard interface of dialogs, and the painting of every control (the dialog is
// the only window of its own that shows).

#include "platform/win32/user/DialogControls.h"
#include "platform/win32/user/DialogPaint.h"
#include "platform/win32/user/ModalLoop.h"
#include "platform/win32/user/ProgramResources.h"
#include "platform/win32/user/WindowTable.h"

#include <wingdi.h>
#include <winuser.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

namespace {

// One control of a dialog template, kept as owned strings so the caller's template memory need not
// outlive registration; position and size are in dialog units.
struct StoredItem {
    std::string className;
    std::string text;
    int id;
    DWORD style;
    short x, y, cx, cy;
};

struct StoredTemplate {
    std::string caption;
    std::string fontFace;
    int pointSize;
    short cx, cy;
    std::vector<StoredItem> items;
};

std::mutex g_templateLock;
// The map is allocated once and never freed, so it stays usable however late in shutdown it is
// reached; every access takes g_templateLock.
std::map<int, StoredTemplate>& Templates()
{
    static auto* templates = new std::map<int, StoredTemplate>();
    return *templates;
}

} // namespace

void RegisterDialogTemplate(int id, const DialogTemplate& dialog)
{
    // Null caption or font face become empty strings, and an item with no class becomes a STATIC
    // label.
    StoredTemplate stored {dialog.caption ? dialog.caption : "", dialog.fontFace ? dialog.fontFace : "",
        dialog.pointSize, dialog.cx, dialog.cy, {}};
    for (int i = 0; i < dialog.count; ++i) {
        const DialogItem& item = dialog.items[i];
        stored.items.push_back(StoredItem {item.className ? item.className : "STATIC",
            item.text ? item.text : "", item.id, item.style, item.x, item.y, item.cx, item.cy});
    }
    std::lock_guard<std::mutex> guard(g_templateLock);
    // Registering the same id again replaces the earlier template.
    Templates()[id] = std::move(stored);
}

} // namespace platform

namespace platform::user {

namespace {

// Per-dialog state, shared between the modal loop in DialogBoxParamA and DialogProc through the
// Dialogs map; ended and result are set by EndDialog and read by the loop.
struct Dialog {
    DLGPROC proc = nullptr;
    LPARAM param = 0;
    HWND owner = nullptr;
    HFONT font = nullptr;
    int rowHeight = 16;
    bool ended = false;
    INT_PTR result = 0;
    std::vector<HWND> controls; // in tab order
    HWND lastFocus = nullptr; // the control that had the focus last
};

std::mutex g_dialogLock;
// Keyed by the dialog window; held as shared_ptr so DialogProc keeps the state alive for one
// message even if the loop erases the entry meanwhile.
std::map<HWND, std::shared_ptr<Dialog>>& Dialogs()
{
    static auto* dialogs = new std::map<HWND, std::shared_ptr<Dialog>>();
    return *dialogs;
}

std::shared_ptr<Dialog> DialogOf(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(g_dialogLock);
    auto it = Dialogs().find(hwnd);
    return it == Dialogs().end() ? nullptr : it->second;
}

// A child's window rectangle, turned from screen coordinates into its parent's client coordinates,
// which is where dialog painting draws.
RECT ChildRect(HWND child)
{
    RECT r = {};
    GetWindowRect(child, &r);
    POINT a = {r.left, r.top};
    POINT b = {r.right, r.bottom};
    ScreenToClient(GetParent(child), &a);
    ScreenToClient(GetParent(child), &b);
    return RECT {a.x, a.y, b.x, b.y};
}

std::string TextOf(HWND hwnd)
{
    char text[512] = {};
    // Text longer than 511 characters is cut off; the buffer keeps its terminator.
    GetWindowTextA(hwnd, text, sizeof(text));
    return text;
}

// The list of an open drop-down: below its box, inside the dialog.
RECT ListRect(HWND dialog, HWND combo, const Dialog& d, int rows)
{
    const RECT box = ChildRect(combo);
    RECT client;
    GetClientRect(dialog, &client);
    // The list is rows lines tall plus 2 pixels of border, for example 5 rows at rowHeight 16 give
    // 82 pixels.
    RECT list = {box.left, box.bottom, box.right, box.bottom + rows * d.rowHeight + 2};
    if (list.bottom > client.bottom) // no room below: above the box
        list = RECT {box.left, box.top - rows * d.rowHeight - 2, box.right, box.top};
    return list;
}

// Draws one control onto the dialog's device context, since controls have no painting of their
// own; hidden controls and windows without control state are skipped.
void PaintControl(HDC dc, HWND hwnd, const Dialog& d)
{
    ControlState s;
    if (!GetControlState(hwnd, &s) || !IsWindowVisible(hwnd))
        return;
    const RECT r = ChildRect(hwnd);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const bool focused = GetFocus() == hwnd;
    const COLORREF ink = enabled ? kDialogText : kDialogGreyText;
    const std::string label = WithoutMnemonic(TextOf(hwnd));
    switch (s.kind) {
    case ControlKind::Static:
        PaintText(dc, label, r, ink, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        break;
    case ControlKind::GroupBox: {
        // The frame starts half a row down so its top line runs through the middle of the caption;
        // the caption rectangle is then filled with the face colour to blank the line behind the
        // text.
        const int half = d.rowHeight / 2;
        Frame(dc, RECT {r.left, r.top + half, r.right, r.bottom}, kDialogShadow, kDialogShadow);
        SIZE extent = {};
        GetTextExtentPoint32A(dc, label.c_str(), static_cast<int>(label.size()), &extent);
        const RECT caption = {r.left + 6, r.top, r.left + 10 + extent.cx, r.top + d.rowHeight};
        FillColour(dc, caption, kDialogFace);
        PaintText(dc, label, RECT {caption.left + 2, caption.top, caption.right, caption.bottom}, ink,
            DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        break;
    }
    case ControlKind::PushButton:
    case ControlKind::DefaultButton:
        PaintPushButton(
            dc, r, label, ink, s.pressed, s.kind == ControlKind::DefaultButton || focused, focused);
        break;
    case ControlKind::RadioButton: {
        // The mark is at most 13 pixels square and centred on the row, for example a 20-pixel-high
        // button gives a 13-pixel mark starting 3 pixels down.
        const int size = std::min<int>(13, r.bottom - r.top);
        const int top = r.top + (r.bottom - r.top - size) / 2;
        const RECT mark = {r.left, top, r.left + size, top + size};
        FillColour(dc, mark, enabled ? kDialogLight : kDialogFace);
        Frame(dc, mark, kDialogDark, kDialogDark);
        if (s.checked)
            FillColour(dc, RECT {mark.left + 3, mark.top + 3, mark.right - 3, mark.bottom - 3}, ink);
        RECT textBox = {mark.right + 4, r.top, r.right, r.bottom};
        PaintText(dc, label, textBox, ink, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        if (focused)
            Frame(dc, RECT {textBox.left - 2, r.top, r.right, r.bottom}, kDialogShadow, kDialogShadow);
        break;
    }
    case ControlKind::DropList: {
        FillColour(dc, r, enabled ? kDialogLight : kDialogFace);
        Frame(dc, r, kDialogShadow, kDialogShadow);
        // The arrow button is square, as wide as the control is high.
        const int arrow = r.bottom - r.top;
        const RECT button = {r.right - arrow, r.top + 1, r.right - 1, r.bottom - 1};
        FillColour(dc, button, kDialogFace);
        // A small triangle pointing down.
        for (int row = 0; row < 4; ++row) {
            const int cx = (button.left + button.right) / 2;
            const int cy = (button.top + button.bottom) / 2 - 2 + row;
            // Rows are 7, 5, 3 and 1 pixels wide, narrowing by one pixel on each side per row.
            FillColour(dc, RECT {cx - 3 + row, cy, cx + 4 - row, cy + 1}, ink);
        }
        RECT textBox = {r.left + 3, r.top, button.left - 2, r.bottom};
        // While the list is open the focus highlight moves to the list's hot row, so the box
        // itself is not highlighted.
        if (focused && !s.dropped) {
            FillColour(dc, RECT {textBox.left - 1, r.top + 2, textBox.right, r.bottom - 2}, kDialogHighlight);
        }
        if (s.selection >= 0 && s.selection < static_cast<int>(s.items.size()))
            PaintText(dc, s.items[static_cast<size_t>(s.selection)].text, textBox,
                focused && !s.dropped ? kDialogLight : ink,
                DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        break;
    }
    }
}

void PaintOpenList(HDC dc, HWND dialog, HWND combo, const Dialog& d)
{
    ControlState s;
    if (!GetControlState(combo, &s))
        return;
    const int count = static_cast<int>(s.items.size());
    // At least one row is drawn even with no items, so an empty list still shows a box.
    const int rows = std::max(1, std::min(kDropRows, count));
    const RECT list = ListRect(dialog, combo, d, rows);
    FillColour(dc, list, kDialogLight);
    Frame(dc, list, kDialogText, kDialogText);
    // s.top is the first item shown; rows stop early when the items run out.
    for (int row = 0; row < rows && s.top + row < count; ++row) {
        const int index = s.top + row;
        const RECT line = {list.left + 1, list.top + 1 + row * d.rowHeight, list.right - 1,
            list.top + 1 + (row + 1) * d.rowHeight};
        const bool hot = index == s.hot;
        if (hot)
            FillColour(dc, line, kDialogHighlight);
        PaintText(dc, s.items[static_cast<size_t>(index)].text,
            RECT {line.left + 3, line.top, line.right, line.bottom}, hot ? kDialogLight : kDialogText,
            DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
}

// Controls are drawn first and the open list last, so the list covers any controls it lies over.
void Paint(HWND hwnd, const Dialog& d)
{
    PAINTSTRUCT paint;
    HGDIOBJ oldFont = nullptr;
    HDC dc = BeginFacePaint(hwnd, d.font, &paint, &oldFont);
    if (!dc)
        return;
    for (HWND control : d.controls)
        PaintControl(dc, control, d);
    if (HWND open = OpenListOf(hwnd))
        PaintOpenList(dc, hwnd, open, d);
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(hwnd, &paint);
}

// A click or move while a list is open (the dialog holds the mouse then).
void ListMouse(HWND dialog, HWND combo, const Dialog& d, UINT message, LPARAM lParam)
{
    ControlState s;
    if (!GetControlState(combo, &s))
        return;
    const int rows = std::max(1, std::min(kDropRows, static_cast<int>(s.items.size())));
    const RECT list = ListRect(dialog, combo, d, rows);
    const POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The border pixel at the top and the bottom row are excluded; row = (y - list.top - 1) /
    // rowHeight, so y = list.top + 20 at rowHeight 16 is row 1.
    const bool inside = at.x >= list.left && at.x < list.right && at.y > list.top && at.y < list.bottom - 1;
    const int row = inside ? (at.y - list.top - 1) / d.rowHeight : -1;
    if (message == WM_MOUSEMOVE) {
        if (inside)
            HighlightListRow(combo, row);
        return;
    }
    if (message == WM_LBUTTONDOWN) {
        const RECT box = ChildRect(combo);
        if (inside) {
            // A click in the list chooses the hot row and closes the list, sending CBN_SELCHANGE
            // when the choice changed.
            HighlightListRow(combo, row);
            DropList(combo, false, true);
        } else if (!(at.x >= box.left && at.x < box.right && at.y >= box.top && at.y < box.bottom)) {
            DropList(combo, false, false);
        } else {
            DropList(combo, false, false); // a click on the box closes it again
        }
    }
}

// Window procedure of the dialog class: painting, focus return and the open list's mouse are
// handled here, before the caller's DLGPROC sees a message. Messages that reach it before the
// dialog is entered in Dialogs get default handling.
LRESULT CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<Dialog> d = DialogOf(hwnd);
    if (!d)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    if (message == WM_PAINT) {
        Paint(hwnd, *d);
        return 0;
    }
    // Nothing is erased; Paint covers the client area itself.
    if (message == WM_ERASEBKGND)
        return 1;
    if (message == WM_SETFOCUS) {
        // The dialog itself never keeps the focus: it goes back to the control that had it.
        HWND target = d->lastFocus && IsWindow(d->lastFocus) ? d->lastFocus : nullptr;
        // With no remembered control, the first enabled control with WS_TABSTOP takes the focus.
        for (size_t i = 0; !target && i < d->controls.size(); ++i) {
            if (IsWindowEnabled(d->controls[i]) && (GetWindowLongA(d->controls[i], GWL_STYLE) & WS_TABSTOP))
                target = d->controls[i];
        }
        if (target)
            SetFocus(target);
        return 0;
    }
    // While a list is open the dialog holds the capture, so mouse moves and clicks arrive here and
    // never reach the caller's procedure.
    if (HWND open = OpenListOf(hwnd); open && (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN)) {
        ListMouse(hwnd, open, *d, message, lParam);
        return 0;
    }
    // A non-zero return from the DLGPROC means it handled the message, and nothing further is
    // done.
    if (d->proc && d->proc(hwnd, message, wParam, lParam))
        return 0;
    if (message == WM_CLOSE) {
        // Closing the window acts like a Cancel click; the DLGPROC decides whether to call
        // EndDialog.
        SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void RegisterDialogClass()
{
    // The class is registered once, on first use; the static initialiser runs a single time even
    // with several threads.
    static const bool registered = [] {
        WNDCLASSA wc {};
        wc.lpfnWndProc = DialogProc;
        wc.lpszClassName = "TidemereDialog";
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
}

bool IsControlKind(HWND hwnd, ControlKind kind)
{
    ControlState s;
    return GetControlState(hwnd, &s) && s.kind == kind;
}

// A control takes the focus by Tab only when it is visible, enabled and has WS_TABSTOP.
bool CanFocus(HWND hwnd)
{
    return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) && (GetWindowLongA(hwnd, GWL_STYLE) & WS_TABSTOP);
}

// The radio buttons of the group that hwnd belongs to, in order.
std::vector<HWND> RadioGroup(const Dialog& d, HWND hwnd)
{
    auto self = std::find(d.controls.begin(), d.controls.end(), hwnd);
    if (self == d.controls.end())
        return {};
    auto first = self;
    // Walks back to the nearest control with WS_GROUP, or the first control, then forward up to
    // the next WS_GROUP. For [r1 (group), r2, r3, OK (group)], r2's group is r1, r2, r3; non-radio
    // controls inside the span are left out.
    while (first != d.controls.begin() && !(GetWindowLongA(*first, GWL_STYLE) & WS_GROUP))
        --first;
    std::vector<HWND> group;
    for (auto it = first; it != d.controls.end(); ++it) {
        if (it != first && (GetWindowLongA(*it, GWL_STYLE) & WS_GROUP))
            break;
        if (IsControlKind(*it, ControlKind::RadioButton))
            group.push_back(*it);
    }
    return group;
}

// Where Tab goes from the focused control: the next control that takes the focus; in a radio group,
// its checked button.
void MoveFocus(const Dialog& d, bool backwards)
{
    const int count = static_cast<int>(d.controls.size());
    if (count == 0)
        return;
    HWND focus = GetFocus();
    int at = static_cast<int>(std::find(d.controls.begin(), d.controls.end(), focus) - d.controls.begin());
    // A focus outside the dialog starts from the end, so the first step lands on index 0 forwards
    // and on the last control backwards.
    if (at >= count)
        at = backwards ? 0 : count - 1;
    const std::vector<HWND> ownGroup
        = IsControlKind(focus, ControlKind::RadioButton) ? RadioGroup(d, focus) : std::vector<HWND>();
    // Indices wrap both ways, for example at 2 of 5 going back 3 steps: (2 - 3) % 5 = -1, +5 = 4.
    // At most one full turn is tried.
    for (int step = 1; step <= count; ++step) {
        HWND next
            = d.controls[static_cast<size_t>(((at + (backwards ? -step : step)) % count + count) % count)];
        // The buttons of the focused radio group are skipped, so Tab leaves the group rather than
        // walking through it.
        if (std::find(ownGroup.begin(), ownGroup.end(), next) != ownGroup.end())
            continue;
        if (IsControlKind(next, ControlKind::RadioButton)) {
            const std::vector<HWND> group = RadioGroup(d, next);
            for (HWND radio : group) {
                if (SendMessageA(radio, BM_GETCHECK, 0, 0) == BST_CHECKED && IsWindowEnabled(radio))
                    next = radio;
            }
            // With no enabled checked button, the first enabled button of the group is used.
            if (!IsWindowEnabled(next)) {
                for (HWND radio : group) {
                    if (IsWindowEnabled(radio)) {
                        next = radio;
                        break;
                    }
                }
            }
            if (IsWindowEnabled(next) && IsWindowVisible(next)) {
                SetFocus(next);
                return;
            }
            continue;
        }
        if (CanFocus(next)) {
            SetFocus(next);
            return;
        }
    }
}

// Arrows on a radio button: the next enabled button of its group is checked and clicked.
void MoveRadio(const Dialog& d, HWND radio, int delta)
{
    const std::vector<HWND> group = RadioGroup(d, radio);
    auto at = std::find(group.begin(), group.end(), radio);
    if (at == group.end())
        return;
    const int count = static_cast<int>(group.size());
    int index = static_cast<int>(at - group.begin());
    // At most count - 1 steps, wrapping around the group and passing disabled buttons; a group
    // with no other enabled button leaves the focus where it is.
    for (int step = 1; step < count; ++step) {
        HWND next = group[static_cast<size_t>(((index + delta * step) % count + count) % count)];
        if (IsWindowEnabled(next)) {
            SetFocus(next);
            ClickButton(next);
            return;
        }
    }
}

void Command(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    // A disabled button swallows the command; an id with no control still sends it, with a null
    // control handle.
    if (button && !IsWindowEnabled(button))
        return;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Alt with a label's marked letter: the control itself, or for a label the control after it.
bool Mnemonic(HWND dialog, const Dialog& d, char letter)
{
    for (size_t i = 0; i < d.controls.size(); ++i) {
        char mark = 0;
        WithoutMnemonic(TextOf(d.controls[i]), &mark);
        // Marks are lower-cased on both sides, so Alt+S matches "&Save".
        if (mark != letter)
            continue;
        HWND target = d.controls[i];
        if (IsControlKind(target, ControlKind::Static) || IsControlKind(target, ControlKind::GroupBox)) {
            for (size_t j = i + 1; j < d.controls.size(); ++j) {
                if (CanFocus(d.controls[j])) {
                    SetFocus(d.controls[j]);
                    return true;
                }
            }
            // The key is used even when no focusable control follows the label.
            return true;
        }
        if (!IsWindowEnabled(target))
            return true;
        SetFocus(target);
        // A drop list only takes the focus; other controls are also clicked, so a marked button
        // acts at once.
        if (!IsControlKind(target, ControlKind::DropList))
            ClickButton(target);
        return true;
    }
    (void)dialog;
    return false;
}

// The keyboard interface of a dialog; true when the key was used.
bool DialogKey(HWND dialog, const Dialog& d, const MSG& msg)
{
    const WPARAM key = msg.wParam;
    HWND focus = GetFocus();
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    if (msg.message == WM_SYSKEYDOWN) {
        if ((key == VK_DOWN || key == VK_UP) && IsControlKind(focus, ControlKind::DropList)) {
            ControlState s;
            GetControlState(focus, &s);
            // Alt with Up or Down toggles the list; closing this way keeps the hot row as the
            // choice.
            DropList(focus, !s.dropped, s.dropped);
            return true;
        }
        // Virtual key codes of letters and digits are their upper-case ASCII characters, hence the
        // tolower.
        if (std::isalnum(static_cast<int>(key)))
            return Mnemonic(dialog, d, static_cast<char>(std::tolower(static_cast<int>(key))));
        return false;
    }
    if (HWND open = OpenListOf(dialog)) {
        switch (key) {
        case VK_UP:
            MoveListSelection(open, -1);
            return true;
        case VK_DOWN:
            MoveListSelection(open, 1);
            return true;
        case VK_PRIOR:
            MoveListSelection(open, -kDropRows);
            return true;
        case VK_NEXT:
            MoveListSelection(open, kDropRows);
            return true;
        case VK_RETURN:
        case VK_F4:
            DropList(open, false, true);
            return true;
        case VK_ESCAPE:
            DropList(open, false, false);
            return true;
        case VK_TAB:
            // Tab closes the list with its hot row chosen, then falls through to the switch below
            // to move the focus.
            DropList(open, false, true);
            break;
        default:
            // Any other key is swallowed while a list is open.
            return true;
        }
    }
    switch (key) {
    case VK_TAB:
        MoveFocus(d, shift);
        return true;
    case VK_ESCAPE:
        Command(dialog, IDCANCEL);
        return true;
    case VK_RETURN:
        if (IsControlKind(focus, ControlKind::PushButton) || IsControlKind(focus, ControlKind::DefaultButton))
            ClickButton(focus);
        else
            Command(dialog, IDOK);
        return true;
    case VK_SPACE:
        if (IsControlKind(focus, ControlKind::DropList))
            return true;
        ClickButton(focus);
        return true;
    case VK_F4:
        if (IsControlKind(focus, ControlKind::DropList))
            DropList(focus, true, false);
        return true;
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT: {
        // Down, Right, Page Down and End go forward; Up, Left, Page Up and Home go back.
        const bool forward = key == VK_DOWN || key == VK_RIGHT || key == VK_NEXT || key == VK_END;
        if (IsControlKind(focus, ControlKind::DropList)) {
            int delta = forward ? 1 : -1;
            if (key == VK_HOME || key == VK_END)
                delta *= 100000;
            else if (key == VK_PRIOR || key == VK_NEXT)
                delta *= kDropRows;
            MoveListSelection(focus, delta);
        } else if (IsControlKind(focus, ControlKind::RadioButton)) {
            MoveRadio(d, focus, forward ? 1 : -1);
        } else {
            // Arrows on other controls move the focus like Tab, backwards for Up and Left.
            MoveFocus(d, !forward);
        }
        return true;
    }
    default:
        return false;
    }
}

bool BelongsTo(HWND hwnd, HWND dialog)
{
    // Keys count for the dialog when they go to it or to one of its direct children.
    return hwnd == dialog || (hwnd && GetParent(hwnd) == dialog);
}

// Dialog units to pixels by the dialog font: a quarter of the average character width across, an
// eighth of the character height down.
void BaseUnits(HFONT font, int* baseX, int* baseY)
{
    *baseX = 6;
    *baseY = 13;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return;
    HGDIOBJ old = SelectObject(dc, font);
    const char sample[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size = {};
    TEXTMETRICA metrics = {};
    // The 52 letters give twice the average width per 26, rounded: a width of 312 gives 312 / 26 =
    // 12, then (12 + 1) / 2 = 6. On failure the preset 6 and 13 stay.
    if (GetTextExtentPoint32A(dc, sample, 52, &size) && size.cx > 0 && GetTextMetricsA(dc, &metrics)
        && metrics.tmHeight > 0) {
        *baseX = (size.cx / 26 + 1) / 2;
        *baseY = metrics.tmHeight;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
}

} // namespace

} // namespace platform::user

using namespace platform::user;

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    // Only integer template ids are looked up; a named template fails with -1.
    if (!IS_INTRESOURCE(templateName))
        return -1;
    platform::StoredTemplate stored;
    {
        std::lock_guard<std::mutex> guard(platform::g_templateLock);
        auto it = platform::Templates().find(static_cast<int>(reinterpret_cast<uintptr_t>(templateName)));
        if (it == platform::Templates().end())
            return -1;
        // The template is copied under the lock, so registering the same id again while the dialog
        // is open does not affect it.
        stored = it->second;
    }
    RegisterControlClasses();
    RegisterDialogClass();

    auto d = std::make_shared<Dialog>();
    d->proc = proc;
    d->param = param;
    d->owner = owner;
    // Points at 96 dots per inch, as the desktop's dialogs are laid out.
    d->font = CreateFontA(-MulDiv(stored.pointSize, 96, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
        stored.fontFace.c_str());
    int baseX = 0;
    int baseY = 0;
    BaseUnits(d->font, &baseX, &baseY);
    // Rows get 2 pixels more than the font height, as padding for list lines and captions.
    d->rowHeight = baseY + 2;

    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // Client size in dialog units becomes pixels: a 200-unit width at base 6 is 200 * 6 / 4 = 300
    // pixels. AdjustWindowRect then adds caption and border.
    RECT frame = {0, 0, MulDiv(stored.cx, baseX, 4), MulDiv(stored.cy, baseY, 8)};
    AdjustWindowRect(&frame, style, FALSE);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT around = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner && IsWindow(owner))
        GetWindowRect(owner, &around);
    // Centred on the owner, or on the screen with no usable owner, but never left of or above the
    // screen's origin.
    const int x = std::max(0, (around.left + around.right - width) / 2);
    const int y = std::max(0, (around.top + around.bottom - height) / 2);
    HWND dialog = CreateWindowExA(0, "TidemereDialog", stored.caption.c_str(), style, x, y, width, height,
        owner, nullptr, instance, nullptr);
    if (!dialog) {
        DeleteObject(d->font);
        return -1;
    }
    {
        std::lock_guard<std::mutex> guard(g_dialogLock);
        // The state is entered before the controls are created, so notifications they send during
        // creation already reach the caller's procedure.
        Dialogs()[dialog] = d;
    }
    for (const platform::StoredItem& item : stored.items) {
        HWND control = CreateWindowExA(0, item.className.c_str(), item.text.c_str(),
            WS_CHILD | WS_VISIBLE | item.style, MulDiv(item.x, baseX, 4), MulDiv(item.y, baseY, 8),
            MulDiv(item.cx, baseX, 4), MulDiv(item.cy, baseY, 8), dialog,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), instance, nullptr);
        // A control whose creation fails is left out of the tab order and of painting.
        if (control)
            d->controls.push_back(control);
    }

    HWND first = nullptr;
    for (HWND control : d->controls) {
        if (CanFocus(control)) {
            first = control;
            break;
        }
    }
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOW);
    // Remembered before WM_INITDIALOG, so a dialog that sets the focus elsewhere and later regains
    // it returns to that first control.
    d->lastFocus = first;
    // A non-zero WM_INITDIALOG result asks for the focus on the first tab stop, which is passed as
    // wParam.
    if (proc && proc(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && first)
        SetFocus(first);
    InvalidateRect(dialog, nullptr, FALSE);

    bool quit = false;
    int quitCode = 0;
    MSG msg;
    // The loop stops after the message in which EndDialog ran, when the window is gone, or when
    // TakeModalMessage returns false.
    while (!d->ended && IsWindow(dialog) && TakeModalMessage(&msg, &quit, &quitCode)) {
        if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && BelongsTo(msg.hwnd, dialog)
            && DialogKey(dialog, *d, msg)) {
            // The remembered focus is updated after every key or message, so WM_SETFOCUS can send
            // the focus back to it.
            if (HWND focus = GetFocus(); focus && GetParent(focus) == dialog)
                d->lastFocus = focus;
            continue;
        }
        // Keys and clicks meant for the disabled owner do not reach it.
        if (owner && msg.hwnd && (msg.hwnd == owner || GetParent(msg.hwnd) == owner)
            && ((msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
                || (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (HWND focus = GetFocus(); focus && GetParent(focus) == dialog)
            d->lastFocus = focus;
    }

    // The owner is re-enabled before the dialog is destroyed, so the owner can take the focus
    // given back below.
    if (ownerWasEnabled)
        EnableWindow(owner, TRUE);
    {
        std::lock_guard<std::mutex> guard(g_dialogLock);
        // Erased before DestroyWindow, so messages sent during destruction get default handling
        // and never reach the caller's procedure.
        Dialogs().erase(dialog);
    }
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    DeleteObject(d->font);
    if (owner && IsWindow(owner))
        SetFocus(owner);
    if (quit) {
        PostQuitMessage(quitCode); // the program's own loop ends too
        // A dialog ended in the same run still returns its result; otherwise -1.
        return d->ended ? d->result : -1;
    }
    return d->result;
}

// Only records the result; the modal loop in DialogBoxParamA closes the dialog once the current
// message returns. Fails for a window that is not an open dialog.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    std::shared_ptr<Dialog> d = DialogOf(dialog);
    if (!d)
        return FALSE;
    d->result = result;
    d->ended = true;
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    // The first child of the dialog with that id is returned; ids are not checked for duplicates.
    for (const WindowPtr& w : AllWindows()) {
        if (w->parent == dialog && (w->style & WS_CHILD) && static_cast<int>(w->id) == id)
            return w->handle;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND control)
{
    return static_cast<int>(GetWindowLongPtrA(control, GWLP_ID));
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageA(control, message, wParam, lParam) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    // Every id from first to last inclusive is set, unchecked unless it is check; missing ids are
    // skipped, and the result is TRUE either way.
    for (int id = first; id <= last; ++id) {
        if (HWND button = GetDlgItem(dialog, id))
            SendMessageA(button, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    return button ? static_cast<UINT>(SendMessageA(button, BM_GETCHECK, 0, 0)) : BST_UNCHECKED;
}
