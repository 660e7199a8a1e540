#include "ui/app/ButtonBar.h"

// PLACEHOLDER until the button bars exist.

ButtonBar::ButtonBar(int firstId, int count) : m_firstId(firstId), m_count(count) { }

void ButtonBar::Create(int, int, int, int) { }

const char* ButtonBar::LabelText(int) const
{
    return nullptr;
}
