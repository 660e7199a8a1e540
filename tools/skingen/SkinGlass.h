#pragma once
// The glass every part of the skin is made of: the four states of a control (normal, hot, pressed,
// inactive), a glass body with its gradient, sheen and rim, and the ink of marks drawn on it.

#include "tools/skingen/SkinParts.h"

#include <vector>

namespace skin {

enum State { Normal = 0, Hot = 1, Pressed = 2, Inactive = 3 };
constexpr int kStates = 4;

// The glass of one state: a body gradient from top to bottom, a rim and a sheen over the top.
struct Glass {
    Rgba top, bottom, rim;
    float sheen; // alpha of the white sheen at the top edge
};

Rgba Grey(const Rgba& c);
Glass GlassOf(int state);
// A glass body in (left, top)-(right, bottom) of a frame whose middle row is mid: the gradient runs
// to the middle row and stays there, so stretching (which repeats the middle row) keeps it smooth.
void GlassBody(Canvas& c, float left, float top, float right, float bottom, float radius, const Glass& g);
// The colour of marks drawn on glass of a state.
Rgba InkOf(int state);
Paint Solid(const Rgba& colour);

// The four state frames of width x height, stacked from the top.
template <typename F>
Canvas States(int width, int height, F frame)
{
    std::vector<Canvas> frames;
    for (int s = 0; s < kStates; ++s) {
        Canvas c(width, height);
        frame(c, s);
        frames.push_back(c);
    }
    return Stack(frames);
}

} // namespace skin
