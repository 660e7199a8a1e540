/*
 * Holds up to 14 labels with consecutive ids and hands out their texts. A label joins the
 * container only when the GUI root sets it up.
 */
#include "ui/app/ButtonBar.h"

#include "ui/app/GuiRoot.h"

#include <algorithm>

// The clamp keeps m_labels in bounds: a count of 20 becomes 14, and -3 becomes 0.
ButtonBar::ButtonBar(int firstId, int count) : m_firstId(firstId), m_count(std::clamp(count, 0, kMaxLabels))
{
}

void ButtonBar::Create(int x, int y, int width, int height)
{
    WidgetContainer::Create(x, y, width, height);
    for (int i = 0; i < m_count && g_GuiRoot; ++i)
        if (g_GuiRoot->SetUpWidget(&m_labels[i], m_firstId + i))
            AddWidget(&m_labels[i]);
}

const char* ButtonBar::LabelText(int id) const
{
    const int i = id - m_firstId;
    if (i < 0 || i >= m_count || !HoldsWidget(&m_labels[i]))
        return nullptr;
    return m_labels[i].text;
}
