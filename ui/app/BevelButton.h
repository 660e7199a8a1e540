#pragma once
// A colour swatch of the colour panel: a bevelled box filled with a colour of the settings' light
// part, found by the swatch's id (3010-3015 the phases' main colours, 3020-3031 their two extra
// colours each).

#include "ui/toolkit/Widget.h"

class BevelButton : public Widget {
public:
    static constexpr uint16_t kFirstMainSwatch = 3010;
    static constexpr uint16_t kFirstExtraSwatch = 3020;

    void Paint(HDC dc, int left, int top, int right, int bottom) override;

    // COLORREF values; 0 for an id without a colour.
    COLORREF GetColour() const;
    void SetColour(COLORREF colour);
    // The light phase the swatch belongs to, -1 for none.
    int PhaseIndex() const;

private:
    uint32_t* ColourSlot() const;
};
