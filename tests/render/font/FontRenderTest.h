#pragma once
// A device with a back buffer wide enough for lines of text, and what tells text from background.

#include "tests/render/d3d9/D3d9RenderTest.h"

#include <d3d9.h>

#include <cstdint>
#include <string>

namespace tmtest {

// The pixels of a picture that differ from a background colour.
struct Ink {
    int count = 0;
    RECT box {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}; // smallest rectangle around them
    uint32_t strongest = 0; // the one farthest from the background
};
Ink FindInk(const Picture& picture, uint32_t background, const RECT& area);
Ink FindInk(const Picture& picture, uint32_t background);
bool Inside(const RECT& inner, const RECT& outer);
// colour (a D3DCOLOR) blended by its alpha over an opaque background.
uint32_t Over(uint32_t colour, uint32_t background);
std::string Show(const RECT& rect);

class FontRenderTest : public D3d9RenderTest {
protected:
    static constexpr UINT kTextWidth = 512;
    static constexpr UINT kTextHeight = 240;
    static constexpr uint32_t kBackground = 0xFF203040;

    void SetUp() override;
    // Clears to the background and begins a scene.
    void BeginFrame();
    // Saves a picture as font-<test name>[-suffix].png in the render output folder.
    void SaveText(const Picture& picture, const std::string& suffix = "");
};

} // namespace tmtest
