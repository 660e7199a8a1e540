#pragma once
// The single-line text field of the GUI (type code 6). Its text lives as UTF-16 in a script text
// buffer; after every key message the widget's own (narrow) text mirrors it, so the rest of the GUI
// reads it like any widget text. A blinking caret, keyboard and mouse selection, word jumps, insert
// and overwrite modes and the clipboard (Unicode text).

#include "ui/toolkit/ScriptTextBuffer.h"
#include "ui/toolkit/Widget.h"

#include <string>

// The code page narrow texts are made in: the thread's ANSI code page (UTF-8 here).
UINT InputCodePage();
// UTF-16 to the input code page and back.
std::string NarrowFromWide(const WCHAR* text, int length);
std::u16string WideFromNarrow(const char* text);

class EditBox : public Widget {
public:
    EditBox();
    ~EditBox() override;

    void Paint(HDC dc, int left, int top, int right, int bottom) override;
    int OnKey(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The keys that type a character or move and edit in the text, while the box takes input.
    bool TakesKey(WPARAM key) const override;
    bool OnMouse(UINT msg, WPARAM wParam, int x, int y) override;
    // A box that can take input becomes the focus widget, then fires.
    void FireCommand() override;
    void OnKillFocus() override;
    void Tick(float dt) override;
    // Visible and in a state below 3.
    virtual bool CanTakeInput() const;

    // The caret to cp, scrolling the view so that it shows.
    void PlaceCaret(int cp);
    void DeleteSelection();
    void CopyToClipboard();
    void PasteFromClipboard();
    // The buffer converted into the widget's text.
    void MirrorText();
    // textRect from the widget rectangle in surface coordinates.
    void UpdateRects();
    // The caret shows at once and the blink starts over.
    void ShowCaret();
    bool HasSelection() const { return caret != selectionStart; }

    ScriptTextBuffer buffer;
    RECT textRect {0, 0, 0, 0};
    int32_t border = 1;
    int32_t spacing = 2;
    bool caretVisible = true;
    int32_t caret = 0;
    float blinkPeriod;
    double lastBlink = 0.0;
    float clock = 0.0f;
    bool insertMode = true;
    int32_t selectionStart = 0;
    int32_t firstVisible = 0;
    bool mouseSelecting = false;
    bool caretOn = true;

protected:
    // The DC the text is measured in, with the text's font selected while it lives.
    class MeasureDc {
    public:
        explicit MeasureDc(const EditBox& box);
        ~MeasureDc();
        MeasureDc(const MeasureDc&) = delete;
        MeasureDc& operator=(const MeasureDc&) = delete;
        HDC Get() const { return m_dc; }

    private:
        HDC m_dc = nullptr;
        HGDIOBJ m_previous = nullptr;
        bool m_own = false;
    };

    // Whether the input method shows a composition (the caret is hidden then).
    virtual bool CompositionShown() const { return false; }
    void DrawVisibleText(HDC dc);
    int CaretX(HDC dc, int cp, bool trailing);
};
