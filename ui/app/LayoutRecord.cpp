#include "ui/app/LayoutRecord.h"

#include "ui/app/TextTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Layout positions lie within a picture of a few hundred pixels; anything beyond this is
// damage, held where sums of position and size cannot overflow.
constexpr long kMaxCoordinate = 1 << 20;

// Up to count whole numbers from value into numbers, each held to +-kMaxCoordinate; reading
// stops at the first thing that is not a number, so numbers that are missing keep their value.
void ReadNumbers(const char* value, int* numbers, int count)
{
    const char* p = value;
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        const long n = std::strtol(p, &end, 10);
        if (end == p)
            return;
        numbers[i] = static_cast<int>(std::clamp(n, -kMaxCoordinate, kMaxCoordinate));
        p = end;
    }
}

// "x y width height" into a rectangle; numbers that are missing keep the rectangle's own.
void ReadRect(const TextTable& table, int key, RECT* rect)
{
    const char* value = table.Text(key);
    if (!value)
        return;
    int v[4] = {rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top};
    ReadNumbers(value, v, 4);
    *rect = RECT {v[0], v[1], v[0] + std::max(v[2], 0), v[1] + std::max(v[3], 0)};
}

void ReadColour(const TextTable& table, int key, COLORREF* colour)
{
    const char* value = table.Text(key);
    if (!value)
        return;
    int c[3] = {int(*colour & 0xFF), int((*colour >> 8) & 0xFF), int((*colour >> 16) & 0xFF)};
    ReadNumbers(value, c, 3);
    for (int& channel : c)
        channel = std::clamp(channel, 0, 255);
    *colour = RGB(c[0], c[1], c[2]);
}

} // namespace

LayoutRecord::LayoutRecord(const GuiConfig& config) : m_config(config)
{
    SetDefaults();
}

void LayoutRecord::SetDefaults()
{
    width = m_config.defaultLayoutWidth;
    height = m_config.defaultLayoutHeight;
    logo = POINT {0, 0};
    view = RECT {0, 0, m_config.defaultViewWidth, m_config.defaultViewHeight};
    panel = RECT {0, 0, 0, 0};
    for (int i = 0; i < kMaxRow; ++i)
        toolButtons[i] = tabs[i] = secondRow[i] = RECT {0, 0, 0, 0};
    caption = RECT {0, 0, 0, 0};
    keyColour = 0xFFFFFF;
    const COLORREF styles[6] = {0xFFFFFF, 0xDEF46F, 0x3CA6E6, 0xB9B9B9, 0x80A480, 0};
    std::copy(styles, styles + 6, styleColours);
    captionColour = 0xFFFFFF;
    captionShadow = 0;
    hintTint = 0xFFFFFF;
}

bool LayoutRecord::Load(const char* name)
{
    SetDefaults();
    if (!name)
        return false;
    TextTable table;
    if (!table.Load(nullptr, (std::string(name) + ".txt").c_str(), true))
        return false;
    if (const char* value = table.Text(kKeyLogo)) {
        int point[2] = {0, 0};
        ReadNumbers(value, point, 2);
        logo = POINT {point[0], point[1]};
    }
    ReadRect(table, kKeyView, &view);
    ReadRect(table, kKeyPanel, &panel);
    for (int i = 0; i < kMaxRow; ++i) {
        ReadRect(table, kKeyToolButtons + i, &toolButtons[i]);
        ReadRect(table, kKeyTabs + i, &tabs[i]);
        ReadRect(table, kKeySecondRow + i, &secondRow[i]);
    }
    ReadRect(table, kKeyCaption, &caption);
    ReadColour(table, kKeyKeyColour, &keyColour);
    for (int i = 0; i < 6; ++i)
        ReadColour(table, kKeyStyleColours + i, &styleColours[i]);
    ReadColour(table, kKeyCaptionColour, &captionColour);
    ReadColour(table, kKeyCaptionShadow, &captionShadow);
    ReadColour(table, kKeyHintTint, &hintTint);
    return true;
}
