/*
 * Helpers and a fixture for checking drawn text. FindInk scans a picture for pixels that differ
 * from a background colour and gathers their count, bounding box and strongest colour. Inside
 * tests that box against an expected one, and Show prints rectangles for failure messages. SetUp
 * sizes the back buffer before any frame is drawn. BeginFrame then clears it to kBackground, so
 * FindInk with that colour sees only what was drawn.
 */
#include "tests/render/font/FontRenderTest.h"

#include "tests/render/support/PngFile.h"

#include <algorithm>
#include <cstdlib>

namespace tmtest {

namespace {

// Sums the absolute differences of the three low bytes and ignores the top (alpha) byte;
// 0xFF203040 against 0x00203041 gives 1, and a value of 0 means same colour.
int Distance(uint32_t a, uint32_t b)
{
    int distance = 0;
    for (int shift = 0; shift < 24; shift += 8)
        distance += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return distance;
}

} // namespace

Ink FindInk(const Picture& picture, uint32_t background, const RECT& area)
{
    Ink ink;
    int farthest = 0;
    // The area is clamped to the picture. An area wholly outside it leaves count 0 and the box
    // still inverted (INT32_MAX..INT32_MIN), which Inside then accepts for any outer rectangle.
    for (LONG y = std::max(area.top, LONG(0)); y < std::min(area.bottom, LONG(picture.height)); ++y)
        for (LONG x = std::max(area.left, LONG(0)); x < std::min(area.right, LONG(picture.width)); ++x) {
            const uint32_t pixel = picture.At(UINT(x), UINT(y));
            const int distance = Distance(pixel, background);
            if (distance == 0)
                continue;
            ++ink.count;
            ink.box.left = std::min(ink.box.left, x);
            ink.box.top = std::min(ink.box.top, y);
            // Right and bottom are exclusive, so a single pixel at (5, 7) gives the box (5, 7)-(6,
            // 8).
            ink.box.right = std::max(ink.box.right, x + 1);
            ink.box.bottom = std::max(ink.box.bottom, y + 1);
            // The strict comparison keeps the first pixel, in row order, among pixels that are
            // equally far from the background.
            if (distance > farthest) {
                farthest = distance;
                ink.strongest = pixel;
            }
        }
    return ink;
}

Ink FindInk(const Picture& picture, uint32_t background)
{
    return FindInk(picture, background, RECT {0, 0, LONG(picture.width), LONG(picture.height)});
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}

uint32_t Over(uint32_t colour, uint32_t background)
{
    // Takes alpha from the top byte; the +127 rounds to the nearest value, so alpha 128 with c =
    // 255 and b = 0 gives (32640 + 127) / 255 = 128, and the result is always opaque.
    const uint32_t alpha = colour >> 24;
    uint32_t out = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = (colour >> shift) & 0xFF, b = (background >> shift) & 0xFF;
        out |= ((c * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

std::string Show(const RECT& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right)
        + ", " + std::to_string(r.bottom) + ")";
}

void FontRenderTest::SetUp()
{
    D3d9RenderTest::SetUp();
    ASSERT_NE(m_device, nullptr);
    m_params.BackBufferWidth = kTextWidth;
    m_params.BackBufferHeight = kTextHeight;
    // The reset applies the text-sized back buffer, and m_params keeps that size for any later
    // Reset by a test.
    ASSERT_EQ(m_device->Reset(&m_params), D3D_OK);
}

void FontRenderTest::BeginFrame()
{
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
}

void FontRenderTest::SaveText(const Picture& picture, const std::string& suffix)
{
    const std::string folder = RenderOutputFolder();
    // With no output folder set, or an empty picture, nothing is saved and nothing is checked.
    if (folder.empty() || picture.pixels.empty())
        return;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("font-") + info->test_suite_name() + "-" + info->name();
    // Parameterised test names contain '/', which would otherwise become a folder in the path.
    std::replace(name.begin(), name.end(), '/', '_');
    if (!suffix.empty())
        name += "-" + suffix;
    EXPECT_TRUE(
        WritePng(folder + "/" + name + ".png", int(picture.width), int(picture.height), picture.pixels));
}

} // namespace tmtest
