#include "aquarium/FollowInterval.h"

#include <algorithm>
#include <cmath>

// NaN is tested first: std::clamp would pass it through, as every comparison with it is false.
float ClampFollowInterval(float seconds)
{
    if (std::isnan(seconds))
        return kDefaultFollowInterval;
    return std::clamp(seconds, kMinFollowInterval, kMaxFollowInterval);
}
