// Glyphs per second through DrawTextA into a 32-bit DIB section, as the GUI draws its texts (the
// device text benchmarks are in DeviceTextBench.cpp).

#include <windows.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

const char kSentence[] = "The quick brown fox jumps over the lazy dog 0123456789";
const char kParagraph[]
    = "Fish of many kinds swim slowly past the coral, over the sand and under the rippling surface, "
      "while the light moves across the water and the bubbles rise towards the top of the tank.";
const char kLoading[] = "読み込み中... しばらくお待ちください。";

// Code points that draw a glyph (not spaces).
long GlyphCount(const std::string& text)
{
    // Counts bytes that are neither UTF-8 continuation bytes (10xxxxxx) nor an ASCII space, so
    // each code point counts once. For example, "a é" gives 'a' 1, ' ' 0, lead byte 0xC3 1,
    // continuation 0xA9 0, so 2. Other blanks, such as a full-width space, still count.
    long count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80 && c != ' ';
    return count;
}

// A memory DC with a 640x256 32-bit DIB and an Arial font selected, drawn in white on a
// transparent background. The destructor selects the old objects back before deleting its own,
// because GDI does not delete objects still selected into a DC.
class Target {
public:
    Target(int height, int weight)
    {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 640;
        // A negative height makes the DIB top-down.
        info.bmiHeader.biHeight = -256;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_oldBitmap = SelectObject(m_dc, m_bitmap);
        m_font = CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
            CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
        m_oldFont = SelectObject(m_dc, m_font);
        // With a transparent background, DrawTextA writes only glyph pixels and fills no rectangle
        // behind them.
        SetBkMode(m_dc, TRANSPARENT);
        SetTextColor(m_dc, RGB(255, 255, 255));
    }
    ~Target()
    {
        SelectObject(m_dc, m_oldFont);
        SelectObject(m_dc, m_oldBitmap);
        DeleteObject(m_font);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HFONT m_font = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    HGDIOBJ m_oldFont = nullptr;
};

// Builds the target and counts glyphs outside the timed loop, so only DrawTextA is measured.
void Draw(benchmark::State& state, const char* text, UINT format, int height, int weight)
{
    Target target(height, weight);
    const long glyphs = GlyphCount(text);
    for (auto _ : state) {
        // A 296 by 246 rectangle inside the 640 by 256 bitmap. It sets where DT_WORDBREAK wraps
        // and where DT_END_ELLIPSIS trims.
        RECT rect {4, 4, 300, 250};
        // Keeps the returned height alive so the call is not optimised out.
        benchmark::DoNotOptimize(DrawTextA(target.dc(), text, -1, &rect, format));
    }
    // kIsRate divides glyphs times iterations by elapsed time.
    state.counters["glyphs/s"]
        = benchmark::Counter(double(glyphs) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void DrawTextSingleLine(benchmark::State& state)
{
    Draw(state, kSentence, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP, -14, FW_NORMAL);
}
void DrawTextEllipsis(benchmark::State& state)
{
    // The rate still credits the full sentence's 45 glyphs, however much the ellipsis trims.
    Draw(state, kSentence, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS, -14, FW_NORMAL);
}
void DrawTextWordBreak(benchmark::State& state)
{
    Draw(state, kParagraph, DT_WORDBREAK, -14, FW_NORMAL);
}
void DrawTextLargeBold(benchmark::State& state)
{
    Draw(state, kSentence, DT_SINGLELINE | DT_NOCLIP, -36, FW_BOLD);
}
void DrawTextJapanese(benchmark::State& state)
{
    Draw(state, kLoading, DT_SINGLELINE | DT_CENTER | DT_VCENTER, -16, FW_NORMAL);
}
void MeasureSentence(benchmark::State& state)
{
    Target target(-14, FW_NORMAL);
    for (auto _ : state) {
        SIZE size {};
        // The explicit length excludes the terminating zero. This measures extents without drawing
        // anything.
        GetTextExtentPoint32A(target.dc(), kSentence, int(sizeof(kSentence) - 1), &size);
        benchmark::DoNotOptimize(size);
    }
    state.counters["glyphs/s"] = benchmark::Counter(
        double(GlyphCount(kSentence)) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(DrawTextSingleLine);
BENCHMARK(DrawTextEllipsis);
BENCHMARK(DrawTextWordBreak);
BENCHMARK(DrawTextLargeBold);
BENCHMARK(DrawTextJapanese);
BENCHMARK(MeasureSentence);

// Supplies main for the benchmarks registered in this program.
BENCHMARK_MAIN();
