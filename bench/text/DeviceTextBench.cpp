// Text onto the Direct3D device (llvmpipe on machines without a GPU; run with
// SDL_VIDEODRIVER=offscreen where there is no display), glyphs per second: the text renderer
// building its glyph pages, rewriting its vertices when moved and drawing its pages, and the D3DX
// font drawing a page of lines it has drawn before. A frame (BeginScene .. Present) holds many draws
// so that the GL renderer's work, not the frame's, is what is measured.

#include "tests/support/OffscreenDevice.h"
#include "ui/toolkit/GuiDevice.h"
#include "ui/toolkit/TextRenderer.h"

#include <d3dx9.h>
#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const char kHint[] = "Drop food for the fish with F, follow the next one with Tab.";
constexpr int kDrawsPerFrame = 40;

long Glyphs(const char* text)
{
    long count = 0;
    for (const char* c = text; *c; ++c)
        count += static_cast<unsigned char>(*c) > 32;
    return count;
}

// One device for all benchmarks of the run, with the overlay's 2D states.
class Screen {
public:
    static Screen& Get()
    {
        static Screen screen;
        return screen;
    }
    IDirect3DDevice9* Device() const { return m_device; }

    void BeginFrame()
    {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
        m_device->BeginScene();
    }
    void EndFrame()
    {
        m_device->EndScene();
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    // Waits for what was drawn (reading the back buffer does).
    void Finish() { tmtest::WaitForDrawing(m_device); }

private:
    Screen()
    {
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (!m_d3d)
            return;
        D3DPRESENT_PARAMETERS params = tmtest::OffscreenParameters(1280, 720, D3DFMT_A8R8G8B8, false);
        if (FAILED(tmtest::CreateOffscreenDevice(m_d3d, &params, &m_device)))
            return;
        m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        g_GuiDevice = m_device;
    }
    ~Screen()
    {
        g_GuiDevice = nullptr;
        if (m_device)
            m_device->Release();
        if (m_d3d)
            m_d3d->Release();
    }

    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};

HFONT HintFont()
{
    return CreateFontA(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
}

void Rate(benchmark::State& state, double glyphsPerIteration)
{
    state.counters["glyphs/s"]
        = benchmark::Counter(glyphsPerIteration * double(state.iterations()), benchmark::Counter::kIsRate);
}

// SetText: each distinct character drawn by GDI and uploaded, then the layout.
void TextRendererSetText(benchmark::State& state)
{
    if (!Screen::Get().Device()) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    HFONT font = HintFont();
    TextRenderer renderer;
    renderer.shadow = true;
    for (auto _ : state)
        renderer.SetText(kHint, int(sizeof(kHint) - 1), nullptr, font);
    Rate(state, Glyphs(kHint));
    renderer.Release();
    DeleteObject(font);
}

// Move: every vertex shifted and both buffers rewritten.
void TextRendererMove(benchmark::State& state)
{
    if (!Screen::Get().Device()) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    HFONT font = HintFont();
    TextRenderer renderer;
    renderer.shadow = true;
    renderer.SetText(kHint, int(sizeof(kHint) - 1), nullptr, font);
    int step = 0;
    for (auto _ : state)
        renderer.Move(10 + (++step & 63), 300, true);
    Rate(state, Glyphs(kHint));
    renderer.Release();
    DeleteObject(font);
}

// Draw: one triangle list per page, twice with the shadow, kDrawsPerFrame times a frame.
void TextRendererDraw(benchmark::State& state)
{
    Screen& screen = Screen::Get();
    if (!screen.Device()) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    HFONT font = HintFont();
    TextRenderer renderer;
    renderer.shadow = state.range(0) != 0;
    renderer.Move(20, 20, false);
    renderer.SetText(kHint, int(sizeof(kHint) - 1), nullptr, font);
    for (auto _ : state) {
        screen.BeginFrame();
        for (int i = 0; i < kDrawsPerFrame; ++i)
            renderer.Draw();
        screen.EndFrame();
    }
    screen.Finish();
    Rate(state, double(Glyphs(kHint)) * kDrawsPerFrame);
    renderer.Release();
    DeleteObject(font);
}

// The D3DX font: a help page of lines, drawn every frame at the same places.
void DeviceFontDrawText(benchmark::State& state)
{
    Screen& screen = Screen::Get();
    if (!screen.Device()) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    ID3DXFont* font = nullptr;
    D3DXCreateFontA(screen.Device(), 24, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        DEFAULT_QUALITY, 0, "Arial", &font);
    const int lines = 13;
    for (auto _ : state) {
        screen.BeginFrame();
        for (int i = 0; i < lines; ++i) {
            RECT rect {80, 20 + 40 * i, 80, 20 + 40 * i};
            font->DrawTextA(nullptr, kHint, -1, &rect, DT_NOCLIP, 0xFF21391E);
        }
        screen.EndFrame();
    }
    screen.Finish();
    Rate(state, double(Glyphs(kHint)) * lines);
    font->Release();
}

// The D3DX font with a text it has not drawn before every frame (a counter that changes).
void DeviceFontDrawNewText(benchmark::State& state)
{
    Screen& screen = Screen::Get();
    if (!screen.Device()) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    ID3DXFont* font = nullptr;
    D3DXCreateFontA(screen.Device(), 24, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        DEFAULT_QUALITY, 0, "Arial", &font);
    long frame = 0;
    long glyphs = 0;
    for (auto _ : state) {
        const std::string text = std::string(kHint) + " " + std::to_string(++frame);
        glyphs += Glyphs(text.c_str());
        screen.BeginFrame();
        RECT rect {80, 300, 80, 300};
        font->DrawTextA(nullptr, text.c_str(), -1, &rect, DT_NOCLIP, 0xFFFFFFFF);
        screen.EndFrame();
    }
    screen.Finish();
    state.counters["glyphs/s"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
    font->Release();
}

} // namespace

BENCHMARK(TextRendererSetText);
BENCHMARK(TextRendererMove);
BENCHMARK(TextRendererDraw)->Arg(0)->Arg(1)->ArgName("shadow")->UseRealTime();
BENCHMARK(DeviceFontDrawText)->UseRealTime();
BENCHMARK(DeviceFontDrawNewText)->UseRealTime();
