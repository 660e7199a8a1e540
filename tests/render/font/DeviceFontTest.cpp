// The D3DX font on the device: text where it is measured, in its colour and alpha, the device's
// state untouched, exact reference counts, and a device reset survived.

#include "tests/render/font/FontRenderTest.h"

#include "platform/d3d9/D3d9TestHooks.h"

#include <d3dx9.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace tmtest {
namespace {

// The fixture is FontRenderTest's device plus one 24-pixel bold font made before each test. Tests
// draw with m_font between BeginFrame and the device's EndScene, then read the back buffer to find
// the ink.
class DeviceFontRender : public FontRenderTest {
protected:
    void SetUp() override
    {
        FontRenderTest::SetUp();
        ASSERT_EQ(MakeFont(24, &m_font), D3D_OK);
    }
    void TearDown() override
    {
        if (m_font) {
            // The font's last reference belongs to the fixture, so Release must reach 0; a
            // reference left by a test shows up here. It runs before the base TearDown because the
            // font holds a reference on the device.
            EXPECT_EQ(m_font->Release(), 0u);
        }
        FontRenderTest::TearDown();
    }
    // As the saver makes its fonts.
    HRESULT MakeFont(int height, ID3DXFont** font)
    {
        // Height in pixels, width 0 so the font picks it, bold, one mip level, not italic, Arial.
        return D3DXCreateFontA(m_device, height, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
            DEFAULT_QUALITY, 0, "Arial", font);
    }
    // With DT_CALCRECT, DrawTextA only sizes the text and draws nothing. The rectangle is taken by
    // value and returned grown from its top-left corner to the text's extent, so the caller's copy
    // is unchanged.
    RECT Measure(const char* text, RECT rect, DWORD format)
    {
        EXPECT_GT(m_font->DrawTextA(nullptr, text, -1, &rect, format | DT_CALCRECT, 0), 0);
        return rect;
    }

    ID3DXFont* m_font = nullptr;
};

TEST_F(DeviceFontRender, DrawsInsideTheMeasuredRectangleInItsColour)
{
    struct Case {
        const char* name;
        const char* text;
        RECT rect;
        DWORD format;
        D3DCOLOR colour;
    };
    // The first three rectangles have no area, so with DT_NOCLIP the text grows from that corner.
    // The last case is a real rectangle with clipping on, so its text is cut at the right and
    // bottom.
    const Case cases[] = {
        {"line", "Brinewave Tidemere", {12, 10, 12, 10}, DT_NOCLIP, 0xFF00FF00},
        {"lines", "Fish of the reef\nSwim slowly", {30, 50, 30, 50}, DT_NOCLIP, 0xFFCCFFCC},
        {"half", "Half seen", {200, 20, 200, 20}, DT_NOCLIP, 0x80FFFFFF},
        {"clipped", "Clipped at the rectangle", {40, 150, 150, 170}, 0, 0xFFFF8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A glyph may reach a pixel past its advance (a bold f does), unless the rectangle clips it.
        RECT expected = Measure(c.text, c.rect, c.format);
        // Unclipped ink may spill one pixel left or right of the measured box. Clipped ink stays
        // within both the measured box and the rectangle, so each edge is the smaller of the two.
        if (c.format & DT_NOCLIP)
            expected = RECT {expected.left - 1, expected.top, expected.right + 1, expected.bottom};
        else
            expected = RECT {c.rect.left, c.rect.top, std::min(expected.right, c.rect.right),
                std::min(expected.bottom, c.rect.bottom)};
        BeginFrame();
        RECT rect = c.rect;
        // DrawTextA returns the text's height in pixels. Measured from the same rectangle, that is
        // the measured bottom minus the rectangle's top.
        const int height = m_font->DrawTextA(nullptr, c.text, -1, &rect, c.format, c.colour);
        ASSERT_EQ(m_device->EndScene(), D3D_OK);
        EXPECT_EQ(height, Measure(c.text, c.rect, c.format).bottom - c.rect.top);

        const Picture picture = BackBuffer();
        SaveText(picture, c.name);
        // FindInk gives the count, bounding box and strongest pixel that differ from the
        // background. "half" draws at alpha 0x80, so its strongest pixel is the white blended
        // halfway over the background.
        const Ink ink = FindInk(picture, kBackground);
        EXPECT_GT(ink.count, 100);
        EXPECT_TRUE(Inside(ink.box, expected)) << Show(ink.box) << " outside " << Show(expected);
        // Fully covered pixels show the colour blended by its alpha.
        EXPECT_TRUE(ColourNear(ink.strongest, Over(c.colour, kBackground), 2));
    }
}

TEST_F(DeviceFontRender, LinesOfATextAreOneLineHeightApart)
{
    const RECT one = Measure("Reef", {10, 10, 10, 10}, DT_NOCLIP);
    const RECT two = Measure("Reef\nReef", {10, 10, 10, 10}, DT_NOCLIP);
    // Two lines measure exactly twice one line, with no extra leading between them.
    EXPECT_EQ(two.bottom - two.top, 2 * (one.bottom - one.top));
    BeginFrame();
    RECT rect {10, 10, 10, 10};
    m_font->DrawTextA(nullptr, "Reef\nReef", -1, &rect, DT_NOCLIP, 0xFFFFFFFF);
    m_device->EndScene();
    const Picture picture = BackBuffer();
    const LONG line = one.bottom - one.top;
    // The picture is cut into bands one line height tall from y = 10. The same word must fill each
    // band alike, shifted down by exactly one line.
    const Ink first = FindInk(picture, kBackground, {0, 10, LONG(kTextWidth), 10 + line});
    const Ink second = FindInk(picture, kBackground, {0, 10 + line, LONG(kTextWidth), 10 + 2 * line});
    EXPECT_EQ(first.count, second.count) << "the same word on each line";
    EXPECT_EQ(first.box.left, second.box.left);
    EXPECT_EQ(first.box.top + line, second.box.top);
}

TEST_F(DeviceFontRender, AlignedTextIsDrawnWhole)
{
    auto draw = [this](RECT rect, DWORD format) {
        BeginFrame();
        m_font->DrawTextA(nullptr, "Aligned", -1, &rect, format, 0xFFFFFFFF);
        m_device->EndScene();
        return FindInk(BackBuffer(), kBackground);
    };
    // Unaligned ink at the origin gives the ink's offset inside the text's cell. Each aligned case
    // subtracts it, leaving only the cell's position.
    const Ink plain = draw({0, 0, 0, 0}, DT_NOCLIP);
    const RECT size = Measure("Aligned", {0, 0, 0, 0}, 0);
    const RECT box {100, 100, 400, 200};
    struct Case {
        DWORD format;
        LONG left, top; // where the text's cell goes
    };
    // The box is 300 by 100. For a word 90 wide, centring puts the cell at left 100 + (300 - 90) /
    // 2 = 205. Integer division rounds odd leftovers down, and the font must round the same way.
    const Case cases[] = {
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, box.left + (300 - size.right) / 2,
            box.top + (100 - size.bottom) / 2},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, box.right - size.right, box.bottom - size.bottom},
    };
    for (const Case& c : cases) {
        const Ink ink = draw(box, c.format);
        EXPECT_EQ(ink.count, plain.count) << "format " << c.format;
        EXPECT_EQ(ink.box.left - plain.box.left, c.left) << "format " << c.format;
        EXPECT_EQ(ink.box.top - plain.box.top, c.top) << "format " << c.format;
    }
}

TEST_F(DeviceFontRender, LeavesTheDeviceStateAsItFoundIt)
{
    // A texture, a vertex buffer bound at offset 16, an FVF and the states below are all set
    // before drawing. Each is read back afterwards and must be unchanged by the font.
    IDirect3DTexture9* texture = MakeTexture(1, 1, {0xFF0000FF});
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(64, 0, kColourFvf, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    struct State {
        D3DRENDERSTATETYPE type;
        DWORD value;
    };
    const State states[]
        = {{D3DRS_ALPHABLENDENABLE, FALSE}, {D3DRS_SRCBLEND, D3DBLEND_ONE}, {D3DRS_DESTBLEND, D3DBLEND_ZERO},
            {D3DRS_ZENABLE, D3DZB_TRUE}, {D3DRS_ZWRITEENABLE, TRUE}, {D3DRS_CULLMODE, D3DCULL_CW},
            {D3DRS_FOGENABLE, TRUE}, {D3DRS_ALPHATESTENABLE, TRUE}, {D3DRS_COLORWRITEENABLE, 0x7}};
    for (const State& s : states)
        m_device->SetRenderState(s.type, s.value);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    m_device->SetTexture(0, texture);
    m_device->SetFVF(kColourFvf);
    m_device->SetStreamSource(0, buffer, 16, sizeof(ColourVertex));

    BeginFrame();
    RECT rect {10, 10, 10, 10};
    EXPECT_GT(m_font->DrawTextA(nullptr, "State", -1, &rect, DT_NOCLIP, 0xFFFFFFFF), 0);
    m_device->EndScene();
    // Colour writes are limited to 0x7 and alpha test and fog are on, yet ink must appear. The
    // font therefore sets its own state while drawing and restores the caller's afterwards.
    EXPECT_GT(FindInk(BackBuffer(), kBackground).count, 0) << "drawn despite the states";

    for (const State& s : states) {
        DWORD value = 0;
        m_device->GetRenderState(s.type, &value);
        EXPECT_EQ(value, s.value) << "render state " << s.type;
    }
    DWORD value = 0;
    m_device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, DWORD(D3DTOP_SELECTARG2));
    m_device->GetTextureStageState(0, D3DTSS_ALPHAARG1, &value);
    EXPECT_EQ(value, DWORD(D3DTA_DIFFUSE));
    m_device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, DWORD(D3DTOP_MODULATE));
    m_device->GetSamplerState(0, D3DSAMP_MAGFILTER, &value);
    EXPECT_EQ(value, DWORD(D3DTEXF_LINEAR));
    m_device->GetFVF(&value);
    EXPECT_EQ(value, kColourFvf);
    IDirect3DBaseTexture9* bound = nullptr;
    m_device->GetTexture(0, &bound);
    EXPECT_EQ(bound, texture);
    IDirect3DVertexBuffer9* stream = nullptr;
    UINT offset = 0, stride = 0;
    m_device->GetStreamSource(0, &stream, &offset, &stride);
    EXPECT_EQ(stream, buffer);
    EXPECT_EQ(offset, 16u);
    EXPECT_EQ(stride, sizeof(ColourVertex));

    // GetTexture and GetStreamSource added references, released just below. Unbinding first lets
    // the final Release calls return 0.
    m_device->SetTexture(0, nullptr);
    m_device->SetStreamSource(0, nullptr, 0, 0);
    for (IUnknown* held : {static_cast<IUnknown*>(bound), static_cast<IUnknown*>(stream)})
        if (held)
            held->Release();
    EXPECT_EQ(texture->Release(), 0u);
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST_F(DeviceFontRender, CountsReferencesAndHoldsItsDevice)
{
    // AddRef then Release returns the current count without changing it.
    auto count = [](IUnknown* object) {
        object->AddRef();
        return object->Release();
    };
    const ULONG deviceRefs = count(m_device);
    ID3DXFont* font = nullptr;
    ASSERT_EQ(MakeFont(36, &font), D3D_OK);
    // Making a font takes exactly one reference on the device.
    EXPECT_EQ(count(m_device), deviceRefs + 1);
    EXPECT_EQ(font->AddRef(), 2u);
    EXPECT_EQ(font->Release(), 1u);

    void* same = nullptr;
    EXPECT_EQ(font->QueryInterface(IID_ID3DXFont, &same), S_OK);
    EXPECT_EQ(same, font);
    // The out pointer is preset to non-null so the failing QueryInterface is seen to clear it.
    void* other = &same;
    EXPECT_EQ(font->QueryInterface(IID_IDirect3DDevice9, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    // The successful QueryInterface raised the count to 2, so this Release brings it back to 1.
    EXPECT_EQ(font->Release(), 1u);

    BeginFrame();
    RECT rect {0, 0, 0, 0};
    EXPECT_GT(font->DrawTextA(nullptr, "Counted", -1, &rect, DT_NOCLIP, 0xFFFFFFFF), 0);
    m_device->EndScene();
    EXPECT_EQ(font->Release(), 0u);
    // Drawing made the font build glyph resources. Returning to the starting device count shows
    // they were freed along with the font.
    EXPECT_EQ(count(m_device), deviceRefs) << "the font let go of its device and its textures";

    // Starting from a non-null value checks that the failed create writes null. Only this local
    // copy is overwritten, so m_font is untouched.
    ID3DXFont* none = m_font;
    EXPECT_EQ(D3DXCreateFontA(nullptr, 24, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, 0, "Arial", &none),
        D3DERR_INVALIDCALL);
    EXPECT_EQ(none, nullptr);
}

TEST_F(DeviceFontRender, NothingIsDrawnOutsideAScene)
{
    // There is no BeginFrame here, so no scene is open. DrawTextA then returns 0 and leaves the
    // cleared picture blank.
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0), D3D_OK);
    RECT rect {10, 10, 10, 10};
    EXPECT_EQ(m_font->DrawTextA(nullptr, "No scene", -1, &rect, DT_NOCLIP, 0xFFFFFFFF), 0);
    EXPECT_EQ(FindInk(BackBuffer(), kBackground).count, 0);
}

TEST_F(DeviceFontRender, SurvivesADeviceReset)
{
    auto draw = [this](const char* suffix) {
        BeginFrame();
        RECT rect {20, 20, 20, 20};
        EXPECT_GT(m_font->DrawTextA(nullptr, "After the reset", -1, &rect, DT_NOCLIP, 0xFFFFFF00), 0);
        m_device->EndScene();
        const Picture picture = BackBuffer();
        SaveText(picture, suffix);
        return FindInk(picture, kBackground);
    };
    const Ink before = draw("before");
    platform::d3d9::ScheduleDeviceLoss(m_device, 1, 1);
    // After the scheduled loss, Present reports the loss, and TestCooperativeLevel reports it once
    // more before asking for a reset. The font must let go in OnLostDevice before Reset and
    // rebuild in OnResetDevice after it.
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_font->OnLostDevice(), S_OK);
    ASSERT_EQ(m_device->Reset(&m_params), D3D_OK);
    EXPECT_EQ(m_font->OnResetDevice(), S_OK);

    const Ink after = draw("after");
    // Text drawn after the reset must match text drawn before it, pixel for pixel in count and
    // box, and in its yellow.
    EXPECT_EQ(after.count, before.count);
    EXPECT_EQ(Show(after.box), Show(before.box));
    EXPECT_TRUE(ColourNear(after.strongest, 0xFFFFFF00, 2));
}

} // namespace
} // namespace tmtest
