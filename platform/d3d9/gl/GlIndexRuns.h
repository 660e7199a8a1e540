#pragma once
// The index runs (backend/IndexRuns.h) of the ranges an index buffer is drawn with. A range is
// planned at its second draw with the same bytes, so that a range rewritten before every draw is
// never planned, and its runs go into a GL buffer of their own.

#include "platform/d3d9/BufferStore.h"
#include "platform/d3d9/backend/IndexRuns.h"
#include "platform/d3d9/gl/GlContext.h"

#include <vector>

namespace platform::d3d9 {

class GlIndexRuns {
public:
    struct Range {
        UINT first = 0;
        UINT count = 0;
        unsigned long long generation = 0;
        bool planned = false;
        GLuint buffer = 0; // none when the range is drawn as it is
        std::vector<IndexRun> runs;
    };

    GlIndexRuns() = default;
    ~GlIndexRuns();
    GlIndexRuns(const GlIndexRuns&) = delete;
    GlIndexRuns& operator=(const GlIndexRuns&) = delete;

    // The planned range of count indices from first (in indices) of the buffer's bytes, or null
    // when it is to be drawn as it is, for now or for good.
    const Range* Find(const BufferStore& store, unsigned indexSize, UINT first, UINT count);

private:
    // Meshes draw a few ranges each; beyond this many the oldest goes.
    static constexpr size_t kMostRanges = 16;

    void Forget(Range& range);

    std::vector<Range> m_ranges;
    size_t m_next = 0;
};

} // namespace platform::d3d9
