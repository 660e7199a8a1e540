#pragma once
// A row of labels that loads numbered texts of the GUI text tables, so that the help page and the
// scene hints can use them: the 14-label bar (6101-6114) and the 9-label bar (6201-6209). A bar is
// never attached to a surface, so it is never painted.

#include "ui/toolkit/SeparatorLabel.h"
#include "ui/toolkit/WidgetContainer.h"

class ButtonBar : public WidgetContainer {
public:
    static constexpr int kMaxLabels = 14;

    // count labels (at most 14) with ids from firstId.
    ButtonBar(int firstId, int count);

    // The rectangle; each label with a GUIRect entry is set up and added.
    void Create(int x, int y, int width, int height) override;
    // The text of label id; null when it has none (no GUIRect entry, or an id outside the bar).
    const char* LabelText(int id) const;

    int FirstId() const { return m_firstId; }
    int Count() const { return m_count; }

private:
    int m_firstId;
    int m_count;
    SeparatorLabel m_labels[kMaxLabels];
};
