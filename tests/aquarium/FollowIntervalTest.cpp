/*
 * Checks that ClampFollowInterval brings each settings value into 10 to 210 seconds: zero and
 * negatives become 10, huge and infinite values 210, and NaN 40.
 */
#include "aquarium/FollowInterval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(FollowInterval, SettingsValuesAreBroughtIntoTheSliderRange)
{
    const struct {
        float seconds, expected;
    } cases[] = {
        {40, 40},
        {10, 10},
        {210, 210},
        {0, 10},
        {-5, 10},
        {4294967295.0f, 210},
        {std::numeric_limits<float>::infinity(), 210},
        {NAN, 40},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClampFollowInterval(c.seconds), c.expected) << c.seconds;
}
