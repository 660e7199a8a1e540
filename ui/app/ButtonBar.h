#pragma once
// A row of labels that loads numbered texts of the GUI text tables, so that the help page and the
// scene hints can use them: the 14-label bar (6101-6114) and the 9-label bar (6201-6209).
//
// PLACEHOLDER until the button bars exist: no label gets a text.

class ButtonBar {
public:
    ButtonBar(int firstId, int count);

    // Sets up the labels in the rectangle (x, y, width, height).
    void Create(int x, int y, int width, int height);
    // The text of the label id; null when it has none.
    const char* LabelText(int id) const;

    int FirstId() const { return m_firstId; }
    int Count() const { return m_count; }

private:
    int m_firstId;
    int m_count;
};
