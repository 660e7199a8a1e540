/*
 * Keeps up to 16 index ranges per buffer, each matched by exact first and count. A range is
 * planned only when Find sees the same store generation twice, and its runs go into an element
 * buffer of its own. Forget buries that buffer in the shared context rather than deleting it.
 */
#include "platform/d3d9/gl/GlIndexRuns.h"

#include <algorithm>

namespace platform::d3d9 {

GlIndexRuns::~GlIndexRuns()
{
    for (Range& range : m_ranges)
        Forget(range);
}

void GlIndexRuns::Forget(Range& range)
{
    if (range.buffer)
        GlContext::Get()->BuryBuffer(range.buffer);
    range.buffer = 0;
    range.runs.clear();
    range.planned = false;
}

const GlIndexRuns::Range* GlIndexRuns::Find(
    const BufferStore& store, unsigned indexSize, UINT first, UINT count)
{
    // While locked the bytes may still change.
    if (store.locks != 0)
        return nullptr;
    auto found = std::find_if(m_ranges.begin(), m_ranges.end(),
        [first, count](const Range& range) { return range.first == first && range.count == count; });
    if (found == m_ranges.end()) {
        Range seen;
        seen.first = first;
        seen.count = count;
        seen.generation = store.generation;
        // When full, slot m_next is replaced and advanced, so the 17th range replaces slot 0 and
        // the 18th slot 1, oldest first.
        if (m_ranges.size() < kMostRanges) {
            m_ranges.push_back(seen);
        } else {
            Forget(m_ranges[m_next]);
            m_ranges[m_next] = seen;
            m_next = (m_next + 1) % kMostRanges;
        }
        return nullptr;
    }
    Range& range = *found;
    // A new generation means the bytes were rewritten, so the wait for a second sight starts over.
    if (range.generation != store.generation) {
        Forget(range);
        range.generation = store.generation;
        return nullptr;
    }
    // Marked planned before trying, so a range that fails to plan is drawn as it is until its
    // generation changes.
    if (!range.planned) {
        range.planned = true;
        IndexRunPlan plan;
        // With first 10, count 6 and 2-byte indices, end is 32 bytes, which must lie within the
        // stored bytes.
        const size_t end = (static_cast<size_t>(first) + count) * indexSize;
        if (end <= store.bytes.size()
            && PlanIndexRuns(
                store.bytes.data() + static_cast<size_t>(first) * indexSize, indexSize, count, &plan)) {
            // Needs the shared context current; the new buffer is left bound to
            // GL_ELEMENT_ARRAY_BUFFER.
            glGenBuffers(1, &range.buffer);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, range.buffer);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                static_cast<GLsizeiptr>(plan.indices.size() * sizeof(uint16_t)), plan.indices.data(),
                GL_STATIC_DRAW);
            range.runs = std::move(plan.runs);
        }
    }
    return range.buffer ? &range : nullptr;
}

} // namespace platform::d3d9
