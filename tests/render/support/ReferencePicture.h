#pragma once
// The reference pictures in tests/render/reference/: what the fish, their passes and the scenes
// looked like when they were last made (scripts/render-references makes them again, after a change
// that is meant to change a picture). A render test that saves a picture of that name holds it to
// the reference, within a small tolerance: the same drawing, done another way, may round
// differently here and there.

#include "tests/render/d3d9/D3d9RenderTest.h"

#include <string>

namespace tmtest {

// How far a picture may stray from its reference: no channel of any pixel by more than
// kMostDifference, and no more than kSlightShare of the pixels by more than kSlightDifference.
constexpr int kMostDifference = 24;
constexpr int kSlightDifference = 3;
constexpr double kSlightShare = 0.003;

// Compares the picture (alpha ignored) with the reference of that file name when there is one and
// TM_RENDER_REFERENCES is not "off" (as while they are made again); a failure names the pixels
// that strayed.
void ExpectLikeReference(const std::string& name, const Picture& picture);

} // namespace tmtest
