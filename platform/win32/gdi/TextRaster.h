#pragma once
// Puts laid-out text onto a surface. Use with the text lock held.

#include "platform/win32/gdi/FontFace.h"
#include "platform/win32/gdi/Surface.h"
#include "platform/win32/gdi/TextLayout.h"

#include <string>

namespace platform::gdi {

enum class CoverageMode {
    Blend, // anti-aliased over what is there, as GDI draws
    ToAlpha, // colour with coverage as alpha (32-bit surfaces only)
};

// Draws text with the pen starting at x on the baseline y, inside clip.
void DrawRun(const Surface& surface, const RECT& clip, FontFace& face, const std::u32string& text, int x,
    int baseline, uint32_t argb, CoverageMode mode = CoverageMode::Blend);
// Draws the lines of a DrawTextA layout, underlining the '&'-marked characters; with a background
// colour, each line's box is filled with it first.
void DrawBlock(const Surface& surface, const RECT& clip, FontFace& face, const TextBlock& block,
    uint32_t argb, const uint32_t* background, CoverageMode mode = CoverageMode::Blend);

} // namespace platform::gdi
