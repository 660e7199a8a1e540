// The light cycle: colours from the settings, the blend into the next phase, the phases over a
// day, the phase and time read back from the settings and brought into range, fixing a phase, the
// light on the device; the duration scale; light records.

#include "aquarium/LightCycle.h"

#include "app/ProgramEntry.h"
#include "aquarium/DurationScale.h"
#include "aquarium/LightRecord.h"
#include "services/CursorSurface.h"
#include "services/UserSetRecord.h"
#include "tests/aquarium/SceneTime.h"
#include "tests/platform/d3d9/NullDeviceTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tmtest {
namespace {

// Compares three consecutive floats with r, g and b; it is also given &Diffuse.r, reading g and b
// from the floats that follow r in D3DCOLORVALUE.
void ExpectColour(const float* colour, float r, float g, float b)
{
    EXPECT_NEAR(colour[0], r, 1e-5f);
    EXPECT_NEAR(colour[1], g, 1e-5f);
    EXPECT_NEAR(colour[2], b, 1e-5f);
}

class LightCycleTest : public ::testing::Test {
protected:
    LightCycleTest()
    {
        // A COLORREF keeps red in its lowest byte, so phases 0, 1 and 2 are pure red, green and
        // blue; the 50 % intensity halves the light's ambient against its diffuse.
        m_settings.mainColours[0] = 0x0000FF; // COLORREF red
        m_settings.mainColours[1] = 0x00FF00; // green
        m_settings.mainColours[2] = 0xFF0000; // blue
        m_settings.intensityPercent = 50;
    }

    LightCycleSettings m_settings = {};
    LightCycle m_cycle;
};

TEST_F(LightCycleTest, ThePhaseColourBlendsIntoTheNextOverTheCrossFadeAndNoFurther)
{
    m_cycle.Attach(&m_settings);
    m_cycle.SetPhase(0);
    ExpectColour(m_cycle.Colour(), 1, 0, 0);
    const D3DLIGHT9& light = m_cycle.Light();
    ExpectColour(&light.Diffuse.r, 1, 0, 0);
    ExpectColour(&light.Ambient.r, 0.5f, 0, 0);

    // Selector 100 is r = 105 on the duration scale, 630 + 5 × 30 = 780 s, so the 32.5 s stepped
    // below stays inside phase 0; with the zero selector above the phase lasts only 5 s.
    m_settings.durationSelector = 100; // long phases
    m_cycle.Attach(&m_settings);
    m_cycle.SetPhase(0);
    // At 2.5 s red and green are mixed evenly; by 32.5 s the colour has fully reached phase 1's
    // green and holds there although phase 0 has not ended, and the light bound above follows it.
    m_cycle.Advance(2.5f);
    ExpectColour(m_cycle.Colour(), 0.5f, 0.5f, 0);
    m_cycle.Advance(30.0f);
    ExpectColour(m_cycle.Colour(), 0, 1, 0);
    ExpectColour(&light.Diffuse.r, 0, 1, 0);
    ExpectColour(&light.Ambient.r, 0, 0.5f, 0);

    // Six phases, 0 to 5: a phase out of range becomes 0, the one after 5 wraps to 0, and every
    // SetPhase starts the phase's time at 0.
    const struct {
        unsigned asked, current, next;
    } phases[] = {{7, 0, 1}, {5, 5, 0}, {2, 2, 3}};
    for (const auto& c : phases) {
        m_cycle.SetPhase(c.asked);
        EXPECT_EQ(m_cycle.CurrentPhase(), c.current);
        EXPECT_EQ(m_cycle.NextPhase(), c.next);
        EXPECT_EQ(m_cycle.PhaseTime(), 0.0f);
    }
}

TEST_F(LightCycleTest, SixFourHourPhasesMakeADay)
{
    // 194 + 5 = 199 lies 5 steps of 600 s past 194's 11400 s, giving 14400 s, which Attach
    // returns.
    m_settings.durationSelector = 194; // 4 hours with the slider's offset of 5
    EXPECT_EQ(m_cycle.Attach(&m_settings), 14400u);
    EXPECT_EQ(m_cycle.FormatPhaseDuration(), "04:00:00");
    const struct {
        int minutes;
        unsigned phase;
    } day[] = {{0, 0}, {239, 0}, {240, 1}, {719, 2}, {720, 3}, {1200, 5}, {1439, 5}, {1440, 0}, {1680, 1}};
    int minutes = 0;
    for (const auto& c : day) {
        for (; minutes < c.minutes; ++minutes)
            m_cycle.Advance(60.0f);
        EXPECT_EQ(m_cycle.CurrentPhase(), c.phase) << c.minutes << " minutes";
        EXPECT_EQ(m_cycle.NextPhase(), (c.phase + 1) % 6);
        // The record goes on from here in the next run.
        EXPECT_EQ(m_settings.savedPhase, c.phase);
        EXPECT_EQ(m_settings.savedTime, m_cycle.PhaseTime());
    }
    // A step longer than the whole day still lands in the right phase.
    m_cycle.Advance(6 * 14400.0f + 3 * 14400.0f + 10.0f);
    EXPECT_EQ(m_cycle.CurrentPhase(), 4u);
}

TEST_F(LightCycleTest, ThePhaseAndTimeFromTheSettingsAreBroughtIntoRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The zero selector gives 5 s phases. With flag bit 1 the fixed phase and time stand in for
    // the saved ones; a phase above 5 becomes 0, a NaN or negative time becomes 0, and a time past
    // the end is cut to 5 s.
    const struct {
        uint32_t flags, fixedPhase, savedPhase;
        float savedTime, fixedTime;
        unsigned current, next;
        float time;
    } cases[] = {
        {0, 0, 3, 2.0f, 0, 3, 4, 2.0f}, {1, 5, 3, 2.0f, 1.0f, 5, 0, 1.0f}, {0, 0, 9, 2.0f, 0, 0, 1, 2.0f},
        {1, 77, 0, 0, 2.0f, 0, 1, 2.0f}, {0, 0, 1, nan, 0, 1, 2, 0.0f}, {0, 0, 1, -4.0f, 0, 1, 2, 0.0f},
        {0, 0, 1, 1e9f, 0, 1, 2, 5.0f}, // the phase lasts 5 s
    };
    for (const auto& c : cases) {
        LightCycleSettings settings = m_settings;
        settings.flags = c.flags;
        settings.fixedPhase = c.fixedPhase;
        settings.savedPhase = c.savedPhase;
        settings.savedTime = c.savedTime;
        settings.fixedTime = c.fixedTime;
        LightCycle cycle;
        EXPECT_EQ(cycle.Attach(&settings), 5u);
        EXPECT_EQ(cycle.CurrentPhase(), c.current);
        EXPECT_EQ(cycle.NextPhase(), c.next);
        EXPECT_EQ(cycle.PhaseTime(), c.time);
        cycle.Update();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(cycle.Colour()[i], 0.0f);
            EXPECT_LE(cycle.Colour()[i], 1.0f);
        }
    }
}

TEST_F(LightCycleTest, AFixedPhaseStandsStillAndTheCycleGoesOnFromItWhenFreed)
{
    // 55 + 5 = 60, below 61 where seconds equal r, so the phase lasts 60 s.
    m_settings.durationSelector = 55; // a minute
    m_cycle.Attach(&m_settings);
    m_cycle.SetPhase(2);
    m_cycle.Advance(20.0f);
    // Locking writes flag bit 1 and the phase and time reached into the settings.
    m_cycle.LockPhase(true);
    EXPECT_EQ(m_settings.flags & 1, 1u);
    EXPECT_EQ(m_settings.fixedPhase, 2u);
    EXPECT_EQ(m_settings.fixedTime, 20.0f);
    m_cycle.Advance(300.0f);
    EXPECT_EQ(m_cycle.CurrentPhase(), 2u);
    EXPECT_EQ(m_cycle.PhaseTime(), 20.0f);

    // The phase asked for while locked does not last: freeing resumes phase 2 at 20 s and zeroes
    // the fixed fields, and 40 more seconds end the 60 s phase.
    m_cycle.SetPhase(4);
    m_cycle.LockPhase(false);
    EXPECT_EQ(m_settings.flags & 1, 0u);
    EXPECT_EQ(m_cycle.CurrentPhase(), 2u);
    EXPECT_EQ(m_cycle.NextPhase(), 3u);
    EXPECT_EQ(m_cycle.PhaseTime(), 20.0f);
    EXPECT_EQ(m_settings.fixedPhase, 0u);
    EXPECT_EQ(m_settings.fixedTime, 0.0f);
    m_cycle.Advance(40.0f);
    EXPECT_EQ(m_cycle.CurrentPhase(), 3u);
}

class LightCycleDeviceTest : public NullDeviceTest {
protected:
    // Both globals are put back before the base tear-down so no later test sees this test's device
    // or mode.
    void TearDown() override
    {
        g_PublishedDevice = nullptr;
        g_SaverMode = SaverMode::Run;
        NullDeviceTest::TearDown();
    }
};

TEST_F(LightCycleDeviceTest, TheLightGoesToTheDeviceWhereASceneIsShownShiningDown)
{
    LightCycleSettings settings = {};
    settings.mainColours[3] = 0x0000FF;
    settings.intensityPercent = 100;
    LightCycle cycle;
    cycle.Attach(&settings);
    g_PublishedDevice = m_device;

    const struct {
        SaverMode mode;
        bool set;
    } modes[] = {{SaverMode::Configure, false}, {SaverMode::Run, true}};
    for (const auto& c : modes) {
        g_SaverMode = c.mode;
        D3DLIGHT9 before = {};
        before.Type = D3DLIGHT_POINT;
        before.Range = 1.0f;
        ASSERT_EQ(m_device->SetLight(0, &before), D3D_OK);
        cycle.EnableLight();
        cycle.SetPhase(3);
        D3DLIGHT9 light = {};
        ASSERT_EQ(m_device->GetLight(0, &light), D3D_OK);
        EXPECT_EQ(light.Type == D3DLIGHT_DIRECTIONAL, c.set);
        if (c.set) {
            ExpectColour(&light.Diffuse.r, 1, 0, 0);
            ExpectColour(&light.Ambient.r, 1, 0, 0);
            ExpectNear(light.Direction, Vector3(0, -1, 0));
        }
        BOOL enabled = FALSE;
        EXPECT_EQ(m_device->GetLightEnable(0, &enabled), D3D_OK);
        EXPECT_TRUE(enabled);
    }
}

TEST(LightRecordTest, PointAndSpotLightsReachEverywhereAndADirectionalOneAlwaysHasADirection)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The 9s mark fields MakeLight leaves alone: a point or spot light takes the position and a
    // very large range, a directional one takes the vector at unit length, (3, 0, 4) becoming
    // (0.6, 0, 0.8), or straight down when it is zero or NaN; diffuse turns white but keeps its
    // alpha.
    const struct {
        D3DLIGHTTYPE type;
        Vector3 given, position, direction;
        float range;
    } cases[] = {
        {D3DLIGHT_POINT, {1, 2, 3}, {1, 2, 3}, {9, 9, 9}, 1.8446743e19f},
        {D3DLIGHT_SPOT, {-1, 0, 5}, {-1, 0, 5}, {9, 9, 9}, 1.8446743e19f},
        {D3DLIGHT_DIRECTIONAL, {3, 0, 4}, {9, 9, 9}, {0.6f, 0, 0.8f}, 7},
        {D3DLIGHT_DIRECTIONAL, {0, 0, 0}, {9, 9, 9}, {0, -1, 0}, 7},
        {D3DLIGHT_DIRECTIONAL, {nan, 1, 0}, {9, 9, 9}, {0, -1, 0}, 7},
    };
    for (const auto& c : cases) {
        D3DLIGHT9 light = {};
        light.Position = D3DVECTOR {9, 9, 9};
        light.Direction = D3DVECTOR {9, 9, 9};
        light.Range = 7;
        light.Diffuse.a = 0.25f;
        MakeLight(&light, c.type, c.given.x, c.given.y, c.given.z);
        EXPECT_EQ(light.Type, c.type);
        ExpectColour(&light.Diffuse.r, 1, 1, 1);
        EXPECT_EQ(light.Diffuse.a, 0.25f);
        ExpectNear(light.Position, c.position);
        ExpectNear(light.Direction, c.direction);
        EXPECT_EQ(light.Range, c.range);
    }
}

TEST(DurationScaleTest, SliderPositionsBecomeSecondsInCoarserStepsUpToADay)
{
    // r = position + offset, at both sides of every step of the scale.
    const struct {
        // Below r = 61 seconds equal r; then steps grow through 10, 20, 30, 60, 300, 600, 1800 and
        // 3600 s, e.g. 84 → 70 + 23 × 10 = 300, until 231 reaches the 86400 s cap.
        int r, seconds;
    } steps[] = {{0, 0}, {60, 60}, {61, 70}, {84, 300}, {85, 320}, {99, 600}, {100, 630}, {139, 1800},
        {140, 1860}, {169, 3600}, {170, 3900}, {193, 10800}, {194, 11400}, {205, 18000}, {206, 19800},
        {219, 43200}, {220, 46800}, {231, 86400}, {232, 86400}, {400, 86400}};
    int previous = -1;
    for (const auto& c : steps) {
        EXPECT_EQ(SliderToSeconds(c.r - 5, 5), c.seconds) << c.r;
        EXPECT_GE(c.seconds, previous);
        previous = c.seconds;
    }
    // With offset 5, position 0 gives 5 s, a negative r gives 0, and 226 is the first position
    // reaching 86400 s, which DurationSliderMax returns.
    const struct {
        int position, seconds;
    } scale[] = {{0, 5}, {55, 60}, {56, 70}, {79, 300}, {94, 600}, {134, 1800}, {164, 3600}, {188, 10800},
        {200, 18000}, {214, 43200}, {226, 86400}, {500, 86400}, {-10, 0}};
    for (const auto& c : scale)
        EXPECT_EQ(SliderToSeconds(c.position, 5), c.seconds) << c.position;
    EXPECT_EQ(DurationSliderMax(5), 226);
    EXPECT_EQ(SliderToSeconds(DurationSliderMax(30), 30), 86400);

    // The second argument drops the hours only below one hour: 59 gives 00:59, 3600 still
    // 01:00:00.
    EXPECT_EQ(FormatDuration(3725, false), "01:02:05");
    EXPECT_EQ(FormatDuration(59, true), "00:59");
    EXPECT_EQ(FormatDuration(125, true), "02:05");
    EXPECT_EQ(FormatDuration(3600, true), "01:00:00");
    EXPECT_EQ(FormatDuration(86400, false), "24:00:00");
}

} // namespace
} // namespace tmtest
