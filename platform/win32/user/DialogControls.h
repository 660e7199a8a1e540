#pragma once
// The controls of dialogs: static text, group box, push and radio buttons, and drop-down lists
// (window classes "STATIC", "BUTTON" and "COMBOBOX"). Each control keeps its state and answers the
// control messages; the dialog that holds it paints it (the layer shows only what top-level
// windows paint), so a change asks the parent to repaint.

#include <winuser.h>

#include <string>
#include <vector>

namespace platform::user {

enum class ControlKind { Static, GroupBox, PushButton, DefaultButton, RadioButton, DropList };

struct ControlItem {
    std::string text;
    LRESULT data = 0;
};

struct ControlState {
    ControlKind kind = ControlKind::Static;
    int id = 0;
    bool checked = false;
    bool pressed = false;
    std::vector<ControlItem> items;
    int selection = -1;
    bool dropped = false;
    int hot = -1; // the highlighted item of an open list
    int top = 0; // the first item shown in an open list
};

// Registers the three control classes once.
void RegisterControlClasses();
// A copy of a control's state; false when hwnd is no control.
bool GetControlState(HWND hwnd, ControlState* state);
// The open list's rows: how many are shown at once.
constexpr int kDropRows = 8;

// Moves an open list's highlight (or a closed list's selection) by delta rows, or to the first
// (delta very negative) or last; a changed selection notifies the parent.
void MoveListSelection(HWND combo, int delta);
// Opens or closes a list. Closing with choose takes the highlighted item as the selection.
void DropList(HWND combo, bool open, bool choose);
// The list that is open in a dialog, or nullptr.
HWND OpenListOf(HWND dialog);
// Highlights the row of an open list (rows from the list's top); -1 for none.
void HighlightListRow(HWND combo, int row);
// Presses a button: a radio button is checked (its group's others cleared); the parent is told.
void ClickButton(HWND button);
// The text without "&" marks, and the letter a "&" marks (0 for none).
std::string WithoutMnemonic(const std::string& text, char* mnemonic = nullptr);

} // namespace platform::user
