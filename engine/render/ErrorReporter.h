#pragma once
// Shows an error to the user: a message box with no owner, the caption "kiv" and one OK button.
// Without a desktop (no display, under CI, or TM_NO_MESSAGE_BOX set) the text goes to standard
// error instead and nothing waits.

class ErrorReporter {
public:
    static ErrorReporter& Instance();

    void Show(const char* text) const;
};
