// The colour panel: the HSB conversion both ways, and the
// chooser driven as a user drives it: the sliders and the wheel recolour the first phase's swatch
// and the water, a click outside the wheel's circle changes nothing, and the "default water colour"
// switch resets the colour until the next change (opening the chooser is no change).

#include "ui/app/ColourPanel.h"
#include "aquarium/LightCycle.h"
#include "services/UserSetRecord.h"
#include "tests/support/OverlayBed.h"
#include "ui/app/HsbColour.h"
#include "ui/toolkit/RectMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tmtest {
namespace {
namespace colour_panel_test {

class ColourPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_UserSet->Reset();
        g_LightCycle.Attach(&g_UserSet->light);
        g_UserSet->light.mainColours[0] = 0x4E6428;
        g_UserSet->colourPanelByte = 1;
        bed.ShowPanels();
        bed.root->SwitchPanel(OverlayRoot::kColourTab);
        panel = static_cast<ColourPanel*>(bed.root->Panel(1));
        ASSERT_NE(panel, nullptr);
        bed.scene.calls.clear();
    }
    // A point of the chooser, on the screen.
    POINT Chooser(int x, int y) const
    {
        POINT origin {0, 0};
        panel->chooser.frame.GetSurface(origin);
        return POINT {
            bed.root->tilePanel.positionX + origin.x + x, bed.root->tilePanel.positionY + origin.y + y};
    }

    OverlayBed bed;
    ColourPanel* panel = nullptr;
};

TEST(HsbColour, ConvertsBothWaysAcrossTheHueCircle)
{
    struct Case {
        uint8_t r, g, b;
        float hue, saturation, brightness;
    } cases[] = {
        {255, 0, 0, 0, 255, 255},
        {255, 255, 0, 60, 255, 255},
        {0, 255, 0, 120, 255, 255},
        {0, 255, 255, 180, 255, 255},
        {0, 0, 255, 240, 255, 255},
        {255, 0, 255, 300, 255, 255},
        {255, 0, 128, 329.88f, 255, 255},
        {128, 128, 128, 0, 0, 128},
        {40, 100, 78, 158.0f, 153.0f, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
        const HsbColour hsb = RgbToHsb(c.r, c.g, c.b);
        EXPECT_NEAR(hsb.hue, c.hue, 0.05f);
        EXPECT_NEAR(hsb.saturation, c.saturation, 0.05f);
        EXPECT_NEAR(hsb.brightness, c.brightness, 0.05f);
        uint8_t r, g, b;
        HsbToRgb(hsb.hue, hsb.saturation, hsb.brightness, &r, &g, &b);
        EXPECT_NEAR(r, c.r, 1);
        EXPECT_NEAR(g, c.g, 1);
        EXPECT_NEAR(b, c.b, 1);
        const HsbColour truncated = RgbToHsbInt(c.r, c.g, c.b);
        EXPECT_EQ(truncated.hue, std::trunc(hsb.hue));
    }
    // Grey stays grey at any brightness.
    uint8_t r, g, b;
    HsbToRgb(0, 0, 77, &r, &g, &b);
    EXPECT_EQ(r, 77);
    EXPECT_EQ(g, 77);
    EXPECT_EQ(b, 77);
}

TEST_F(ColourPanelTest, OpeningKeepsTheDefaultWaterColourAndAChangeEndsIt)
{
    EXPECT_EQ(panel->defaultWater.isChecked, 1) << "the chooser opening is no change";
    EXPECT_EQ(g_UserSet->colourPanelByte, 1);
    EXPECT_EQ(panel->chooser.red, 0x28);
    EXPECT_EQ(panel->chooser.green, 0x64);
    EXPECT_EQ(panel->chooser.blue, 0x4E);

    // The red slider to its end: the swatch, the record and the water follow; the switch goes off.
    panel->chooser.redSlider.SetValue(255, true);
    EXPECT_EQ(g_UserSet->light.mainColours[0], 0x4E64FFu);
    EXPECT_EQ(bed.scene.Last("water"), "water FFFF644E");
    EXPECT_EQ(g_UserSet->colourPanelByte, 0);
    EXPECT_EQ(panel->defaultWater.isChecked, 0);
    EXPECT_STREQ(panel->chooser.redSlider.Hint(), "R(255)  G(100)  B(78)");

    // The switch on again resets the colour, the chooser and the water.
    bed.ClickWidget(panel->defaultWater);
    EXPECT_EQ(g_UserSet->colourPanelByte, 1);
    EXPECT_EQ(g_UserSet->light.mainColours[0], 0x4E6428u);
    EXPECT_EQ(panel->chooser.red, 0x28);
    EXPECT_EQ(bed.scene.Last("water"), "water FF28644E");
}

TEST_F(ColourPanelTest, TheWheelSetsHueAndSaturationInsideItsCircleOnly)
{
    ColourChooser& chooser = panel->chooser;
    const RECT wheel = chooser.wheel.rect;
    const float radius = chooser.radius;
    const int cx = wheel.left + 3 + int(radius), cy = wheel.top + 3 + int(radius);

    // Straight up from the centre, half way out: hue 90, half saturation.
    const POINT up = Chooser(cx, cy - int(radius / 2));
    bed.Move(up.x, up.y);
    bed.Down(up.x, up.y);
    bed.Up(up.x, up.y);
    EXPECT_NEAR(chooser.hsb.hue, 90.0f, 2.0f);
    EXPECT_NEAR(chooser.hsb.saturation, 127.5f, 4.0f);
    const uint32_t colour = g_UserSet->light.mainColours[0];
    EXPECT_NE(colour, 0x4E6428u);
    EXPECT_STREQ(chooser.wheel.Hint(), chooser.brightnessSlider.Hint());

    // The wheel's square corner lies outside the circle.
    const POINT corner = Chooser(wheel.left + 1, wheel.top + 1);
    bed.Move(corner.x, corner.y);
    bed.Down(corner.x, corner.y);
    bed.Up(corner.x, corner.y);
    EXPECT_EQ(g_UserSet->light.mainColours[0], colour);

    // The brightness slider darkens the same hue.
    chooser.brightnessSlider.SetValue(60, true);
    const uint32_t dark = g_UserSet->light.mainColours[0];
    EXPECT_LE(std::max({dark & 0xFF, (dark >> 8) & 0xFF, (dark >> 16) & 0xFF}), 60u);
}

TEST_F(ColourPanelTest, TheLightSettingsFollowTheirControls)
{
    bed.ClickWidget(panel->fixedPhase);
    EXPECT_EQ(g_UserSet->light.flags & 1u, 1u);
    EXPECT_EQ(panel->duration.state, WidgetInactive);
    bed.ClickWidget(panel->fixedPhase);
    EXPECT_EQ(g_UserSet->light.flags & 1u, 0u);
    EXPECT_EQ(panel->duration.state, WidgetNormal);

    panel->duration.SetValue(79, true);
    EXPECT_EQ(g_UserSet->light.durationSelector, 79u);
    EXPECT_EQ(std::string(panel->duration.Hint()), std::string(panel->durationLabel.Text()) + " 00:05:00");
    panel->intensity.SetValue(40, true);
    EXPECT_EQ(g_UserSet->light.intensityPercent, 40u);
    EXPECT_EQ(std::string(panel->intensity.Hint()), std::string(panel->intensityLabel.Text()) + " 40%");

    // A click on the first swatch puts its colour into the water again.
    bed.ClickWidget(panel->mainSwatches[0]);
    EXPECT_EQ(bed.scene.Last("water"), "water FF28644E");
    // The pair swatches stand in a grid from the first one's place.
    const RECT first = panel->extraSwatches[0].rect;
    EXPECT_EQ(panel->extraSwatches[5].rect.left, first.left + 2 * (RectWidth(first) + 4));
    EXPECT_EQ(panel->extraSwatches[5].rect.top, first.top + RectHeight(first) + 4);
}

} // namespace colour_panel_test
} // namespace
} // namespace tmtest
