#pragma once
// The fifth tab: the slowly scrolling credits.

#include "ui/app/CreditsView.h"
#include "ui/toolkit/WidgetContainer.h"

class CreditsPanel : public WidgetContainer {
public:
    static constexpr uint16_t kView = 8001;

    // The view, set up from its text table entries, built for the panel's size and started.
    void Create(int x, int y, int width, int height) override;

    CreditsView view;
};
