/*
 * Resizes a row-major array of float colours. The None filter and equal sizes reduce to plain
 * copies; other filters run in two separable passes, first across each row into a targetWidth x
 * sourceHeight buffer, then down each column into the target. Each pass takes its source positions
 * and weights for each output position from a tap table that MakeTaps builds for that axis.
 */
#include "platform/d3dx9/image/Resampler.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

struct Tap {
    unsigned index;
    float weight;
};

// For each target position, the source positions it draws from and their weights (summing to 1).
struct Taps {
    // Holds targetSize + 1 entries; the last one closes the final range.
    std::vector<size_t> first; // target i uses taps[first[i] .. first[i + 1])
    std::vector<Tap> taps;
};

// Maps target position i onto the source with scale = sourceSize / targetSize. Point takes the
// pixel under the centre: 4 to 2 gives scale 2, so i = 0 reads 1 and i = 1 reads 3. Linear splits
// the centre between two neighbours: 2 to 4 gives i = 1 at 0.25, so weights 0.75 on 0 and 0.25 on
// 1. Box weights each source pixel by its overlap with [i*scale, (i+1)*scale): 3 to 2 gives i = 0
// weights 2/3 on 0 and 1/3 on 1.
Taps MakeTaps(unsigned sourceSize, unsigned targetSize, ResizeFilter filter)
{
    Taps result;
    const double scale = double(sourceSize) / double(targetSize);
    // Needs sourceSize of at least 1; Resample returns earlier when a source side is zero.
    const unsigned last = sourceSize - 1;
    for (unsigned i = 0; i < targetSize; ++i) {
        result.first.push_back(result.taps.size());
        switch (filter) {
        case ResizeFilter::Point: {
            const unsigned s = unsigned((i + 0.5) * scale);
            result.taps.push_back({std::min(s, last), 1.0f});
            break;
        }
        case ResizeFilter::Linear: {
            // Centres near the edges fall outside [0, last] and are clamped, leaving a single tap
            // there.
            const double s = std::clamp((i + 0.5) * scale - 0.5, 0.0, double(last));
            const unsigned s0 = unsigned(s);
            const float f = float(s - s0);
            result.taps.push_back({s0, 1.0f - f});
            // A zero fraction adds no second tap.
            if (f > 0.0f)
                result.taps.push_back({std::min(s0 + 1, last), f});
            break;
        }
        case ResizeFilter::Box:
        default: {
            const double low = i * scale, high = (i + 1) * scale;
            const unsigned from = unsigned(low);
            const unsigned to = std::min(unsigned(std::ceil(high)), sourceSize);
            for (unsigned s = from; s < to; ++s) {
                const double overlap = std::min(high, s + 1.0) - std::max(low, double(s));
                if (overlap > 0.0)
                    result.taps.push_back({s, float(overlap / (high - low))});
            }
            break;
        }
        }
    }
    // The closing sentinel for the last target position.
    result.first.push_back(result.taps.size());
    return result;
}

// Adds onto what the element already holds, so both passes write into freshly constructed vectors.
void Accumulate(ColourF& sum, const ColourF& c, float w)
{
    sum.r += c.r * w;
    sum.g += c.g * w;
    sum.b += c.b * w;
    sum.a += c.a * w;
}

} // namespace

std::vector<ColourF> Resample(const ColourF* source, unsigned sourceWidth, unsigned sourceHeight,
    unsigned targetWidth, unsigned targetHeight, ResizeFilter filter)
{
    std::vector<ColourF> target(size_t(targetWidth) * targetHeight);
    // An empty target, or an empty source, returns the freshly constructed elements.
    if (target.empty() || sourceWidth == 0 || sourceHeight == 0)
        return target;

    if (filter == ResizeFilter::None) {
        // Copies only the overlapping top-left rectangle; the other target elements keep their
        // constructed value.
        const unsigned w = std::min(sourceWidth, targetWidth), h = std::min(sourceHeight, targetHeight);
        for (unsigned y = 0; y < h; ++y)
            std::copy(source + size_t(y) * sourceWidth, source + size_t(y) * sourceWidth + w,
                target.begin() + size_t(y) * targetWidth);
        return target;
    }
    // For any filter other than None, equal sizes copy the data unchanged.
    if (sourceWidth == targetWidth && sourceHeight == targetHeight) {
        std::copy(source, source + target.size(), target.begin());
        return target;
    }

    // Separable: across each row first, then down each column.
    const Taps across = MakeTaps(sourceWidth, targetWidth, filter);
    // The horizontal pass keeps every source row, so the vertical pass can read whole rows by tap
    // index.
    std::vector<ColourF> rows(size_t(targetWidth) * sourceHeight);
    for (unsigned y = 0; y < sourceHeight; ++y) {
        const ColourF* in = source + size_t(y) * sourceWidth;
        ColourF* out = rows.data() + size_t(y) * targetWidth;
        for (unsigned x = 0; x < targetWidth; ++x)
            for (size_t t = across.first[x]; t < across.first[x + 1]; ++t)
                Accumulate(out[x], in[across.taps[t].index], across.taps[t].weight);
    }
    const Taps down = MakeTaps(sourceHeight, targetHeight, filter);
    for (unsigned y = 0; y < targetHeight; ++y) {
        ColourF* out = target.data() + size_t(y) * targetWidth;
        for (size_t t = down.first[y]; t < down.first[y + 1]; ++t) {
            const ColourF* in = rows.data() + size_t(down.taps[t].index) * targetWidth;
            for (unsigned x = 0; x < targetWidth; ++x)
                Accumulate(out[x], in[x], down.taps[t].weight);
        }
    }
    return target;
}

} // namespace platform
