/*
 * Keeps a single-line text field's characters as UTF-16 in a ScriptTextBuffer and measures them
 * through MeasureDc, which borrows the root surface's DC or makes its own, with the style's font
 * selected. Keyboard and mouse handlers move the caret only through PlaceCaret, which clamps it
 * and scrolls firstVisible so that the caret stays inside textRect. selectionStart is the
 * selection's other end and equals caret when nothing is selected. After each key message
 * MirrorText copies the buffer into the widget text. Paint draws the frame, the text from
 * firstVisible onward and a caret that blinks on the clock Tick advances.
 */
#include "ui/toolkit/EditBox.h"

#include "ui/toolkit/ControlTypes.h"
#include "ui/toolkit/RectMath.h"
#include "ui/toolkit/SkinPainter.h"
#include "ui/toolkit/SurfaceWindow.h"
#include "ui/toolkit/WidgetGlobals.h"

#include <algorithm>
#include <cstring>
#include <vector>

UINT InputCodePage()
{
    return CP_THREAD_ACP;
}

// Length is explicit, so no terminator is counted: the first call measures the bytes, the second
// fills exactly that many, and a failed measure gives an empty string.
std::string NarrowFromWide(const WCHAR* text, int length)
{
    if (!text || length <= 0)
        return std::string();
    const int bytes = WideCharToMultiByte(InputCodePage(), 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return std::string();
    std::string out(size_t(bytes), '\0');
    WideCharToMultiByte(InputCodePage(), 0, text, length, &out[0], bytes, nullptr, nullptr);
    return out;
}

std::u16string WideFromNarrow(const char* text)
{
    if (!text || !text[0])
        return std::u16string();
    // Length -1 makes the count include the terminating NUL, so 1 means nothing but the
    // terminator; "ab" gives 3 units, resized to 2.
    const int units = MultiByteToWideChar(InputCodePage(), 0, text, -1, nullptr, 0);
    if (units <= 1)
        return std::u16string();
    std::u16string out(size_t(units), u'\0');
    MultiByteToWideChar(InputCodePage(), 0, text, -1, &out[0], units);
    out.resize(size_t(units) - 1);
    return out;
}

// m_own is set only for a DC made here, so the destructor never deletes the root's DC; the font is
// selected only when the style's font exists.
EditBox::MeasureDc::MeasureDc(const EditBox& box)
{
    SurfaceWindow* root = box.GetRoot();
    m_dc = root ? root->Dc() : nullptr;
    if (!m_dc) {
        // A box outside a painted tree still measures, in a DC of its own.
        m_dc = CreateCompatibleDC(nullptr);
        m_own = m_dc != nullptr;
    }
    if (!m_dc)
        return;
    if (HFONT font = g_SkinPainter.GetFont(g_SkinPainter.GetStyle(box.styleIndex).font))
        m_previous = SelectObject(m_dc, font);
}

// The previous font goes back before any deletion, leaving a borrowed root DC as it was found.
EditBox::MeasureDc::~MeasureDc()
{
    if (m_dc && m_previous)
        SelectObject(m_dc, m_previous);
    if (m_own)
        DeleteDC(m_dc);
}

// GetCaretBlinkTime answers milliseconds; 530 becomes 0.53, so the clock Paint compares it with
// must count seconds too.
EditBox::EditBox() : buffer(1), blinkPeriod(float(GetCaretBlinkTime()) * 0.001f)
{
    typeCode = TypeEditBox;
}

// Clearing the global focus pointer keeps it from naming a destroyed box.
EditBox::~EditBox()
{
    if (g_FocusWidget == this)
        g_FocusWidget = nullptr;
}

bool EditBox::CanTakeInput() const
{
    return visible && state < WidgetInactive;
}

bool EditBox::TakesKey(WPARAM key) const
{
    if (!CanTakeInput())
        return false;
    // Space, digits, letters (with or without Ctrl: the clipboard keys), the numeric pad and the
    // punctuation keys type; Backspace and the caret keys edit. Esc, Tab, the function keys and
    // Alt combinations keep their meaning for the program.
    const bool types = key == VK_SPACE || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')
        || (key >= VK_NUMPAD0 && key <= VK_DIVIDE) || (key >= VK_OEM_1 && key <= VK_OEM_7);
    const bool edits = key == VK_BACK || key == VK_HOME || key == VK_END || key == VK_LEFT || key == VK_RIGHT
        || key == VK_INSERT || key == VK_DELETE;
    return types || edits;
}

// Example: rect (10, 10, 110, 34) at origin (0, 0) with border 1 and spacing 2 gives textRect (13,
// 11, 106, 32).
void EditBox::UpdateRects()
{
    POINT origin {0, 0};
    GetSurface(origin);
    const RECT r = OffsetRectBy(rect, origin.x, origin.y);
    textRect = RECT {
        r.left + border + spacing, r.top + border, r.right - 2 * border - spacing, r.bottom - 2 * border};
}

// Leading or trailing edge of character cp in pixels from the text's start; 0 if CPtoX leaves it
// unset.
int EditBox::CaretX(HDC dc, int cp, bool trailing)
{
    int x = 0;
    buffer.CPtoX(dc, cp, trailing, &x);
    return x;
}

// Resetting lastBlink makes the caret stay lit a full blinkPeriod after each input before it can
// blink off.
void EditBox::ShowCaret()
{
    caretOn = true;
    lastBlink = clock;
}

// x1 is the left edge of the visible text; a caret left of it becomes the first visible character.
// When the caret's trailing edge passes the right edge, the view starts at the character under x2
// - width, moved one on if it would be cut: width 100 and x2 250 search at 150, and a character
// starting at 145 is skipped. At the end of the text the caret's own x serves as the trailing
// edge.
void EditBox::PlaceCaret(int cp)
{
    UpdateRects();
    MeasureDc dc(*this);
    caret = std::max(0, std::min(cp, buffer.Length()));
    const int x1 = CaretX(dc.Get(), firstVisible, false);
    const int x = CaretX(dc.Get(), caret, false);
    const int x2 = caret == buffer.Length() ? x : CaretX(dc.Get(), caret, true);
    const int width = RectWidth(textRect);
    if (x < x1) {
        firstVisible = caret;
    } else if (x2 > x1 + width) {
        const int xLeft = x2 - width;
        int first = 0;
        bool trailing = false;
        buffer.XtoCP(dc.Get(), xLeft, &first, &trailing);
        if (CaretX(dc.Get(), first, false) < xLeft)
            ++first;
        firstVisible = std::min(first, buffer.Length());
    }
}

// The caret moves to the lower end before removal so it stays where the selection began; caret 7
// and selectionStart 3 leave caret 3 and remove 4 units, while no selection removes nothing.
void EditBox::DeleteSelection()
{
    const int first = std::min(caret, selectionStart);
    const int last = std::max(caret, selectionStart);
    PlaceCaret(first);
    selectionStart = caret;
    buffer.RemoveRange(first, last - first);
}

// Returns before opening the clipboard when nothing is selected; EmptyClipboard drops the previous
// contents so only this text remains.
void EditBox::CopyToClipboard()
{
    if (!HasSelection() || !OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    const int first = std::min(caret, selectionStart);
    const int count = std::abs(caret - selectionStart);
    // One unit more than the selection holds the terminating zero that CF_UNICODETEXT text ends
    // with.
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size_t(count + 1) * sizeof(WCHAR))) {
        if (auto* units = static_cast<WCHAR*>(GlobalLock(block))) {
            std::memcpy(units, buffer.Text() + first, size_t(count) * sizeof(WCHAR));
            units[count] = 0;
            GlobalUnlock(block);
            // Once set, the block is the clipboard's.
            if (!SetClipboardData(CF_UNICODETEXT, block))
                GlobalFree(block);
        } else {
            GlobalFree(block);
        }
    }
    CloseClipboard();
}

void EditBox::PasteFromClipboard()
{
    if (!OpenClipboard(nullptr))
        return;
    // Only text that is really there replaces the selection, and the caret moves by what went in.
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const auto* units = data ? static_cast<const WCHAR*>(GlobalLock(data)) : nullptr;
    if (units) {
        const size_t limit = GlobalSize(data) / sizeof(WCHAR);
        int length = 0;
        // Counting stops at a NUL, at the end of the block or at kMaxCapacity, whichever comes
        // first.
        while (size_t(length) < limit && length < ScriptTextBuffer::kMaxCapacity && units[length])
            ++length;
        const int selected = std::abs(caret - selectionStart);
        // The text after replacing the selection must stay under capacity: 10 units with 3
        // selected and 5 pasted gives 12. If InsertString fails the caret stays where the
        // selection began.
        if (length > 0 && buffer.Length() - selected + length < ScriptTextBuffer::kMaxCapacity) {
            DeleteSelection();
            if (buffer.InsertString(caret, units, length))
                PlaceCaret(caret + length);
            selectionStart = caret;
        }
        GlobalUnlock(data);
    }
    CloseClipboard();
}

void EditBox::MirrorText()
{
    SetText(NarrowFromWide(buffer.Text(), buffer.Length()).c_str());
}

// Hidden or inactive boxes answer 0 and change nothing. WM_CHAR codes 1, 3, 22 and 24 are the
// control characters Ctrl+A, C, V and X produce.
int EditBox::OnKey(UINT msg, WPARAM wParam, LPARAM)
{
    if (!visible || state == WidgetInactive)
        return 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (msg == WM_CHAR) {
        const WCHAR c = WCHAR(wParam);
        switch (c) {
        case 1: // Ctrl+A
            // Select-all runs only when nothing is selected: selectionStart goes to 0 and the
            // caret to the end.
            if (!HasSelection()) {
                selectionStart = 0;
                PlaceCaret(buffer.Length());
            }
            break;
        case 3: // Ctrl+C
            CopyToClipboard();
            break;
        case 8: // Backspace
            if (HasSelection()) {
                DeleteSelection();
            } else if (caret > 0) {
                PlaceCaret(caret - 1);
                selectionStart = caret;
                buffer.RemoveChar(caret);
            }
            ShowCaret();
            break;
        case 22: // Ctrl+V
            PasteFromClipboard();
            break;
        case 24: // Ctrl+X
            CopyToClipboard();
            DeleteSelection();
            break;
        default:
            // Other control characters are not text; a NUL would end the text early.
            if (c == 0 || c < 30)
                break;
            DeleteSelection();
            // Overwrite mode replaces the character at the caret; at the end of the text it
            // inserts like insert mode.
            if (!insertMode && caret < buffer.Length()) {
                *buffer.CharAt(caret) = c;
                PlaceCaret(caret + 1);
            } else if (buffer.InsertChar(caret, c)) {
                PlaceCaret(caret + 1);
            }
            selectionStart = caret;
            ShowCaret();
            break;
        }
    } else if (msg == WM_KEYDOWN) {
        // Ctrl+Left and Ctrl+Right ask the buffer for word starts measured in the font's DC.
        switch (wParam) {
        case VK_HOME:
        case VK_END:
        case VK_LEFT:
        case VK_RIGHT: {
            MeasureDc dc(*this);
            int target = caret;
            if (wParam == VK_HOME)
                target = 0;
            else if (wParam == VK_END)
                target = buffer.Length();
            else if (wParam == VK_LEFT && ctrl)
                buffer.PriorWordStart(dc.Get(), caret, &target);
            else if (wParam == VK_LEFT && caret > 0)
                target = caret - 1;
            else if (wParam == VK_RIGHT && ctrl)
                buffer.NextWordStart(dc.Get(), caret, &target);
            else if (wParam == VK_RIGHT && caret < buffer.Length())
                target = caret + 1;
            PlaceCaret(target);
            // Without Shift the selection collapses onto the caret; with Shift selectionStart
            // stays, so the move extends the selection.
            if (!shift)
                selectionStart = caret;
            ShowCaret();
            break;
        }
        // Ctrl+Insert copies, Shift+Insert pastes, and plain Insert toggles the mode Paint shows
        // as a thin or a character-wide caret.
        case VK_INSERT:
            if (ctrl)
                CopyToClipboard();
            else if (shift)
                PasteFromClipboard();
            else
                insertMode = !insertMode;
            break;
        case VK_DELETE:
            if (HasSelection())
                DeleteSelection();
            else
                buffer.RemoveChar(caret);
            ShowCaret();
            break;
        default:
            break;
        }
    }
    // Runs for every key message that gets here, even ones that changed nothing, so the widget
    // text always matches the buffer.
    MirrorText();
    return wParam == VK_ESCAPE ? 0 : 1;
}

bool EditBox::OnMouse(UINT msg, WPARAM, int x, int y)
{
    const bool press = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK;
    // Button-up always ends a drag and answers false.
    if (msg == WM_LBUTTONUP) {
        ReleaseCapture();
        mouseSelecting = false;
        return false;
    }
    // Only a press inside the rectangle, or a move while dragging, is handled.
    if (!(press && RectContains(rect, x, y)) && !(msg == WM_MOUSEMOVE && mouseSelecting))
        return false;
    if (press) {
        mouseSelecting = true;
        g_HotWidget = this;
    }
    // x comes in the owner's coordinates, like the widget's rectangle.
    MeasureDc dc(*this);
    const int textLeft = rect.left + border + spacing;
    int cp = 0;
    bool trailing = false;
    // The click is turned into an offset within the whole text: textLeft 13, firstVisible at 40
    // pixels and x 20 give 47. A click in a character's right half puts the caret after it.
    buffer.XtoCP(dc.Get(), x - textLeft + CaretX(dc.Get(), firstVisible, false), &cp, &trailing);
    if (trailing && cp < buffer.Length())
        ++cp;
    PlaceCaret(cp);
    // A press anchors the selection; later moves keep the anchor so dragging selects.
    if (press)
        selectionStart = caret;
    ShowCaret();
    RepaintInParent();
    return true;
}

// Only a box that can take input takes the focus, but the base command fires either way.
void EditBox::FireCommand()
{
    if (CanTakeInput()) {
        SetFocusWidget(this);
        caretVisible = true;
        ShowCaret();
        RepaintInParent();
    }
    Widget::FireCommand();
}

void EditBox::OnKillFocus()
{
    caretVisible = false;
    RepaintInParent();
}

// Repainting on every tick lets Paint flip the caret once a blink period has passed.
void EditBox::Tick(float dt)
{
    clock += dt;
    RepaintInParent();
}

void EditBox::DrawVisibleText(HDC dc)
{
    // Only the text from firstVisible on is converted and drawn.
    const int first = std::min(int(firstVisible), buffer.Length());
    const std::string visibleText = NarrowFromWide(buffer.Text() + first, buffer.Length() - first);
    if (visibleText.empty())
        return;
    const StyleRecord& style = g_SkinPainter.GetStyle(styleIndex);
    // States outside 0..4 use colour 0.
    const int s = state >= 0 && state <= 4 ? state : 0;
    HFONT font = g_SkinPainter.GetFont(style.font);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = GetTextColor(dc);
    // One line from the first visible character, cut at the right edge: a text wider than the box
    // scrolls instead of wrapping out of sight.
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    // The shadow is drawn first, offset, with its right edge held at the text area's edge.
    if (style.shadowDx || style.shadowDy) {
        RECT shadow = OffsetRectBy(textRect, style.shadowDx, style.shadowDy);
        shadow.right = textRect.right;
        SetTextColor(dc, style.shadow);
        DrawTextA(dc, visibleText.c_str(), -1, &shadow, format);
    }
    RECT area = textRect;
    SetTextColor(dc, style.colours[s]);
    DrawTextA(dc, visibleText.c_str(), -1, &area, format);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (oldFont)
        SelectObject(dc, oldFont);
}

void EditBox::Paint(HDC dc, int left, int top, int right, int bottom)
{
    UpdateRects();
    RECT inside {left, top, right, bottom};
    g_SkinPainter.DrawBevelInset(dc, inside, RGB(32, 32, 32), RGB(224, 224, 224), -1);
    g_SkinPainter.FillRect(dc, inside, 0);
    if (HasText())
        DrawVisibleText(dc);
    // The blink flips here, so its rate depends on Paint being called, which Tick arranges.
    if (clock - lastBlink >= blinkPeriod) {
        caretOn = !caretOn;
        lastBlink = clock;
    }
    // No caret without focus, in a blink's off phase, or while a composition shows.
    if (g_FocusWidget != this || !caretOn || CompositionShown())
        return;
    MeasureDc measure(*this);
    const int x
        = textRect.left + CaretX(measure.Get(), caret, false) - CaretX(measure.Get(), firstVisible, false);
    // Insert mode draws a 2-pixel bar straddling x; overwrite mode covers the character at the
    // caret, at least 2 pixels wide.
    int width = 2;
    int from = x - 1;
    if (!insertMode) {
        width = std::max(CaretX(measure.Get(), caret, true) - CaretX(measure.Get(), caret, false), 2);
        from = x;
    }
    g_SkinPainter.FillRect(
        dc, RECT {from, textRect.top + 2, from + width, textRect.bottom - 1}, RGB(255, 255, 255));
}
