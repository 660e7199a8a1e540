#pragma once
// Shows an error to the user: a message box with no owner, the caption "kiv" and one OK button.
// Without a desktop (no display, under CI, or TM_NO_MESSAGE_BOX set) the text goes to standard
// error instead and nothing waits. A text is shown in a box once a run: the same failure met
// again (an effect file that is still broken when the device is made again) goes to standard
// error only, as "kiv (shown before): <text>".

#include <set>
#include <string>

class ErrorReporter {
public:
    static ErrorReporter& Instance();

    void Show(const char* text);

private:
    std::set<std::string> m_shown;
};
