#pragma once
// The edit box that accepts East Asian input through the input method. It follows the composition,
// types the finished result into the box as ordinary characters, and shows the composition (with
// its reading) and the candidates in one shared list box above the focused box.

#include "ui/toolkit/DropList.h"
#include "ui/toolkit/EditBox.h"

// The list box all input-method edit boxes share.
class ImeCandidateList : public DropList {
public:
    static constexpr int kWidth = 150;
    static constexpr int kHeight = 200;
    static constexpr int kItemHeight = 18;
};

extern ImeCandidateList g_ImeCandidateList;

class ImeEditBox : public EditBox {
public:
    // Binds the input-method helpers and switches input-method handling on for the program.
    ImeEditBox();
    ~ImeEditBox() override;

    void Paint(HDC dc, int left, int top, int right, int bottom) override;
    int OnKey(UINT msg, WPARAM wParam, LPARAM lParam) override;
    bool OnMouse(UINT msg, WPARAM wParam, int x, int y) override;
    void OnKillFocus() override;

    // Puts the list above the box (while the layout has an input method) or takes it down.
    void ShowCandidateList(bool show);
    // The list's one closed item: the composition and its reading.
    virtual void ShowReadingInList();
    // The candidates, dropped open; a list without candidates closes.
    virtual void FillCandidateList();
    // Every character of the composition goes in as a typed character.
    void TypeResult();

protected:
    bool CompositionShown() const override;

private:
    // Alt, Ctrl or Shift last seen going down but now up, while another key went up: the input
    // method swallowed its key-up, which is posted again.
    void FixUpModifierKeyUp(WPARAM wParam);
    void ReadComposition(LPARAM lParam);
    void HideCandidateList();
};
