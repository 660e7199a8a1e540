/*
 * Turns a MorphControl record and a set of frames into a playing morph. SetFrames stores the
 * frames and marks the record for rebuilding. Advance rebuilds the step table when the record is
 * marked, then maps the time onto a step. That step gives the two frames to blend and the fraction
 * between them. The table has one step per frame transition (covering both directions when played
 * back and forth), plus one hold step when there is a stop point.
 */
#include "fishmodel/MorphController.h"

#include <cmath>
#include <cstring>

bool MorphController::Load(XFileNode& node)
{
    // Exactly sizeof(m_control) bytes are requested, so the file's record must use the packed
    // 40-byte layout of MorphControl.
    return partcontrol::CopyData(node, &m_control, sizeof(m_control));
}

void MorphController::Save(std::string& text) const
{
    using partcontrol::Float;
    const MorphControl& c = m_control;
    // std::to_string widens the byte flags, so they are written as numbers, not as characters.
    text += "MorphControl {\n " + Float(c.fFreq) + ";" + std::to_string(c.dwStopPoint) + ";"
        + Float(c.fStopTime) + ";\n " + std::to_string(c.bRebuild) + "," + std::to_string(c.bBackAndForth)
        + "," + std::to_string(c.bBool2) + "," + std::to_string(c.bBool3) + ";\n ";
    for (int i = 0; i < 6; ++i)
        text += std::to_string(c.reserve[i]) + (i < 5 ? "," : ";\n}\n");
}

bool MorphController::SetFrames(int frameCount, const std::vector<Vector3>& positions)
{
    // The positions must split evenly: 12 positions in 3 frames give 4 per frame, while 10 in 3
    // are refused. An empty list gives frames with no positions.
    if (frameCount <= 0 || positions.size() % static_cast<size_t>(frameCount) != 0)
        return false;
    const size_t size = positions.size() / static_cast<size_t>(frameCount);
    m_frameCount = frameCount;
    m_frames.assign(static_cast<size_t>(frameCount), std::vector<Vector3>());
    for (size_t f = 0; f < m_frames.size(); ++f)
        m_frames[f].assign(positions.begin() + f * size, positions.begin() + (f + 1) * size);
    m_control.bRebuild = 1;
    return true;
}

void MorphController::BuildSteps()
{
    m_steps.clear();
    m_period = 0.0f;
    const bool backAndForth = m_control.bBackAndForth != 0;
    // Back and forth revisits the inner frames: 3 frames give 4 steps (0-1, 1-2, 2-1, 1-0), while
    // one way gives 3 steps (0-1, 1-2, 2-0).
    const int e = backAndForth ? 2 * m_frameCount - 2 : m_frameCount;
    const float cycle = 1.0f / m_control.fFreq;
    // A zero frequency gives an infinite cycle and a negative one gives a negative cycle; either
    // leaves the table empty.
    if (e <= 0 || !std::isfinite(cycle) || cycle <= 0.0f)
        return;
    const float step = cycle / static_cast<float>(e);
    if (m_control.dwStopPoint == 0) {
        m_steps.assign(static_cast<size_t>(e), step);
        m_period = cycle;
        return;
    }
    // A stop point past the last step holds on the last one.
    if (m_control.dwStopPoint > static_cast<uint32_t>(e + 1))
        m_control.dwStopPoint = static_cast<uint32_t>(e + 1);
    const float stopTime
        = std::isfinite(m_control.fStopTime) && m_control.fStopTime > 0.0f ? m_control.fStopTime : 0.0f;
    m_steps.assign(static_cast<size_t>(e + 1), step);
    // Stop point n turns step n-1 into the hold. For example, 3 frames played one way with stop 2
    // give the steps s, hold, s, s, and the period becomes the cycle plus the hold.
    m_steps[m_control.dwStopPoint - 1] = stopTime;
    m_period = cycle + stopTime;
}

bool MorphController::Advance(double time)
{
    if (m_control.bRebuild) {
        BuildSteps();
        m_control.bRebuild = 0;
    }
    // A single frame (or none) has nothing to blend, and no cycle has no steps.
    if (m_frameCount < 2 || m_steps.empty() || !(m_period > 0.0f))
        return false;
    // A negative time is wrapped into the cycle as well.
    m_phase = static_cast<float>(std::fmod(time, static_cast<double>(m_period)));
    if (m_phase < 0.0f)
        m_phase += m_period;
    size_t i = 0;
    float start = 0.0f;
    // The last step takes any phase beyond the earlier steps, so rounding never runs off the
    // table. A zero-length hold before the last step is passed over.
    while (i + 1 < m_steps.size() && start + m_steps[i] <= m_phase) {
        start += m_steps[i];
        ++i;
    }
    const uint32_t stop = m_control.dwStopPoint;
    // During the hold, the pose set by an earlier call stays as it is.
    if (stop != 0 && i == stop - 1)
        return false;
    m_fraction = m_steps[i] > 0.0f ? std::fmin(1.0f, (m_phase - start) / m_steps[i]) : 0.0f;
    int current = static_cast<int>(i);
    // Steps after the hold are moved back by one to the transition they stand for: in the example
    // above, step 2 plays 1-2 and step 3 plays 2-0.
    if (stop != 0 && i > stop - 1)
        --current;
    int next = current + 1;
    if (m_control.bBackAndForth) {
        const int m = m_frameCount - 1;
        // Indices past the last frame fold back: with 3 frames, step 2 plays 2 to 1 and step 3
        // plays 1 to 0.
        if (current > m)
            current = m_frameCount - (current % m) - 1;
        if (next > m)
            next = (m_frameCount - (next % m) - 1) % m;
    } else {
        next %= m_frameCount;
    }
    m_currentFrame = current;
    m_nextFrame = next;
    return true;
}
