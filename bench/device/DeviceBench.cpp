// Draw-call throughput of the Direct3D layer on the current GL renderer (llvmpipe on machines
// without a GPU): a fixed scene of 10,000 triangles at 1280 x 720, drawn as lit, textured FVF
// batches or as pre-transformed quads. Each iteration is one frame (Clear, draws, Present); the
// counters give frames and draw calls per second. TargetSwitches gives the cost of a change of
// render target.

#include "tests/support/OffscreenDevice.h"

#include <d3d9.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The size of the one shared device's back buffer. main reports it as context, and the screen
// quads wrap their positions inside it.
constexpr UINT kWidth = 1280;
constexpr UINT kHeight = 720;
// Triangles drawn each frame by the lit and screen-quad benchmarks. Batch sizes that do not divide
// it draw slightly fewer (see MakePatch).
constexpr int kTriangles = 10000;

// Fields are in the order Direct3D reads an FVF vertex: position, normal, then texture
// coordinates. That gives 32 bytes a vertex, the stride passed to SetStreamSource.
struct LitVertex { // D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

// Positions are already in pixels, with rhw 1, so no transform or lighting runs on them. That
// gives 28 bytes a vertex.
struct ScreenVertex { // D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

// Only the diagonal, _34 and the fourth row are set; everything else stays zero. That is enough
// for the perspective projection (m34 = 1 copies z into w) and for the scale-and-translate world
// matrices below.
D3DMATRIX Matrix(float m11, float m22, float m33, float m34, float m41, float m42, float m43, float m44)
{
    D3DMATRIX m = {};
    m._11 = m11;
    m._22 = m22;
    m._33 = m33;
    m._34 = m34;
    m._41 = m41;
    m._42 = m42;
    m._43 = m43;
    m._44 = m44;
    return m;
}

// One device for all benchmarks of the run.
class Scene {
public:
    // A function-local static, built on first use and shared by every benchmark of the run. Render
    // states one benchmark sets therefore stay for the next unless it sets them back.
    static Scene& Get()
    {
        static Scene scene;
        return scene;
    }
    // False when Direct3D or the device could not be made; each benchmark then skips with an
    // error.
    bool Ready() const { return m_device != nullptr; }
    IDirect3DDevice9* Device() const { return m_device; }
    IDirect3DTexture9* Texture() const { return m_texture; }

    // Waits for everything drawn so far (reading the back buffer waits for it) and gives the
    // share of pixels that differ from the clear colour, to show the scene was drawn.
    double Finish(D3DCOLOR clearColour) { return tmtest::ShareDrawnOver(m_device, clearColour); }

private:
    // If device creation fails, m_device is left null so that Ready reports it, and no texture is
    // made.
    Scene()
    {
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (!m_d3d)
            return;
        D3DPRESENT_PARAMETERS params = tmtest::OffscreenParameters(kWidth, kHeight);
        if (FAILED(tmtest::CreateOffscreenDevice(m_d3d, &params, &m_device))) {
            m_device = nullptr;
            return;
        }
        // A level count of 0 asks for the full mip chain, 64 x 64 down to 1 x 1, which is seven
        // levels. The managed pool lets the CPU lock and fill each level.
        m_device->CreateTexture(64, 64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_texture, nullptr);
        for (DWORD level = 0; level < m_texture->GetLevelCount(); ++level) {
            D3DSURFACE_DESC desc;
            m_texture->GetLevelDesc(level, &desc);
            D3DLOCKED_RECT locked;
            m_texture->LockRect(level, &locked, nullptr, 0);
            // Every level gets a checkerboard of 8 x 8 texel cells: 2 x 2 cells at 16 x 16, and
            // one plain colour from 8 x 8 down.
            for (UINT y = 0; y < desc.Height; ++y) {
                // Rows are stepped by Pitch, which can be wider than Width times four bytes.
                auto* row = reinterpret_cast<DWORD*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
                for (UINT x = 0; x < desc.Width; ++x)
                    row[x] = ((x / 8 + y / 8) % 2) ? 0xFFE0C080 : 0xFF406080;
            }
            m_texture->UnlockRect(level);
        }
    }

    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DTexture9* m_texture = nullptr;
};

// A grid patch of a gently curved surface: `triangles` triangles in a vertex and index buffer.
struct Patch {
    // The patch owns both buffers and releases them when destroyed.
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    UINT vertexCount = 0;
    UINT triangleCount = 0;
    ~Patch()
    {
        if (vertices)
            vertices->Release();
        if (indices)
            indices->Release();
    }
};

// Picks the squarest grid whose triangle count does not exceed the request. columns ends as the
// largest c of at least 1 with 2c² ≤ triangles, and rows = triangles / (2·columns). So 2 gives 1 x
// 1 (2 triangles), 20 gives 3 x 3 (18), 200 gives 10 x 10 (200) and 2000 gives 31 x 32 (1984).
std::unique_ptr<Patch> MakePatch(IDirect3DDevice9* device, int triangles)
{
    int columns = 1;
    while (2 * (columns + 1) * (columns + 1) <= triangles)
        ++columns;
    const int rows = triangles / (2 * columns);
    auto patch = std::make_unique<Patch>();
    // The vertex count stays within 16-bit indices for the sizes used: 2000 triangles need 32 x 33
    // = 1056 vertices.
    patch->vertexCount = static_cast<UINT>((columns + 1) * (rows + 1));
    patch->triangleCount = static_cast<UINT>(2 * columns * rows);
    // 0x112 is the FVF of LitVertex.
    device->CreateVertexBuffer(patch->vertexCount * sizeof(LitVertex), D3DUSAGE_WRITEONLY, 0x112,
        D3DPOOL_MANAGED, &patch->vertices, nullptr);
    device->CreateIndexBuffer(patch->triangleCount * 3 * sizeof(WORD), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
        D3DPOOL_MANAGED, &patch->indices, nullptr);
    LitVertex* v = nullptr;
    patch->vertices->Lock(0, 0, reinterpret_cast<void**>(&v), 0);
    // x and y run from -0.5 to 0.5, with row 0 at the top. z = 0.2(x² + y²) curves away from the
    // camera towards the edges. The normal is the gradient (0.4x, 0.4y, -1) normalised, so it
    // faces the camera. The uv values map the patch corners to the texture corners.
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            const float x = static_cast<float>(c) / columns - 0.5f;
            const float y = 0.5f - static_cast<float>(r) / rows;
            const float z = 0.2f * (x * x + y * y);
            const float length = std::sqrt(0.16f * x * x + 0.16f * y * y + 1.0f);
            *v++ = {x, y, z, 0.4f * x / length, 0.4f * y / length, -1.0f / length, x + 0.5f, 0.5f - y};
        }
    }
    patch->vertices->Unlock();
    WORD* index = nullptr;
    patch->indices->Lock(0, 0, reinterpret_cast<void**>(&index), 0);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // a and b are neighbours on row r, and d and e lie below them on row r + 1. The
            // triangles (a, b, d) and (d, b, e) share the edge b–d and wind the same way.
            const WORD a = static_cast<WORD>(r * (columns + 1) + c);
            const WORD b = static_cast<WORD>(a + 1);
            const WORD d = static_cast<WORD>(a + columns + 1);
            const WORD e = static_cast<WORD>(d + 1);
            const WORD quad[6] = {a, b, d, d, b, e};
            std::memcpy(index, quad, sizeof quad);
            index += 6;
        }
    }
    patch->indices->Unlock();
    return patch;
}

// A left-handed perspective with a 90 degree vertical view, near plane 1 and far plane 100. m33 =
// 100/99 and m43 = -100/99 send z = 1 to depth 0 and z = 100 to depth 1, and m34 = 1 makes w = z.
void SetUpLitScene(IDirect3DDevice9* device, IDirect3DTexture9* texture)
{
    const float aspect = static_cast<float>(kWidth) / kHeight;
    const D3DMATRIX projection = Matrix(1.0f / aspect, 1.0f, 100.0f / 99.0f, 1.0f, 0, 0, -100.0f / 99.0f, 0);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 0.95f, 0.9f, 1.0f};
    light.Direction = {0.3f, -0.4f, 1.0f};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    D3DMATERIAL9 material = {};
    material.Diffuse = {0.8f, 0.8f, 0.8f, 1.0f};
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    device->SetMaterial(&material);
    // The texture colour is multiplied by the lit vertex colour; the ambient adds a dark grey
    // floor to the lighting.
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0x00202020);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    device->SetFVF(0x112);
}

// 10,000 lit, textured triangles in draws of state.range(0) triangles, each draw with its own
// world matrix (patches tiled over the picture).
void LitTexturedBatch(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    if (!scene.Ready()) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    IDirect3DDevice9* device = scene.Device();
    // The number of triangles asked for in each draw; the patch may hold fewer.
    const int perDraw = static_cast<int>(state.range(0));
    std::unique_ptr<Patch> patch = MakePatch(device, perDraw);
    // Draws per frame, from the triangles the patch really has: 5000 for 2, 555 for 20, 50 for 200
    // and 5 for 2000.
    const int draws = kTriangles / static_cast<int>(patch->triangleCount);
    SetUpLitScene(device, scene.Texture());
    device->SetStreamSource(0, patch->vertices, 0, sizeof(LitVertex));
    device->SetIndices(patch->indices);
    // Lays the draws on a grid of roughly 16:9. For 5000 draws, across = ceil(sqrt(8888.9)) = 95
    // and down = ceil(5000 / 95) = 53.
    const int across = static_cast<int>(std::ceil(std::sqrt(draws * 16.0 / 9.0)));
    const int down = (draws + across - 1) / across;
    for (auto _ : state) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF103050, 1.0f, 0);
        device->BeginScene();
        for (int i = 0; i < draws; ++i) {
            // Each patch is scaled into one cell of a 3.2 x 1.8 area at z = 1. There the
            // projection shows x within ±16/9 and y within ±1, so the grid fills the picture's
            // height.
            const float size = 3.2f / across;
            const float x = -1.6f + size * (i % across + 0.5f);
            const float y = 0.9f - (1.8f / down) * (i / across + 0.5f);
            const D3DMATRIX world = Matrix(size, 1.8f / down, 1.0f, 0.0f, x, y, 1.0f, 1.0f);
            device->SetTransform(D3DTS_WORLD, &world);
            device->DrawIndexedPrimitive(
                D3DPT_TRIANGLELIST, 0, 0, patch->vertexCount, 0, patch->triangleCount);
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    // Read after the timed loop. The stream, indices and texture are then unbound, so the shared
    // device keeps no binding to this patch's buffers, which are freed on return.
    state.counters["coverage"] = scene.Finish(0xFF103050);
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    device->SetTexture(0, nullptr);
    // kIsRate divides by the elapsed time. fps is frames per second, and draws/s multiplies by the
    // draws in each frame.
    state.counters["fps"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws/s"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * draws, benchmark::Counter::kIsRate);
    state.counters["draws/frame"] = draws;
}
BENCHMARK(LitTexturedBatch)
    ->Arg(2)
    ->Arg(20)
    ->Arg(200)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 5,000 textured screen quads (10,000 triangles) of 12 x 12 pixels, each drawn by itself from
// its own place in a managed buffer (as the overlay's quads are), or all in one draw.
void ScreenQuads(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    if (!scene.Ready()) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    IDirect3DDevice9* device = scene.Device();
    // Arg 0 issues one call per quad (5000 calls); Arg 1 draws all of them in a single call.
    const bool oneDraw = state.range(0) != 0;
    constexpr int kQuads = kTriangles / 2;
    IDirect3DVertexBuffer9* buffer = nullptr;
    device->CreateVertexBuffer(
        kQuads * 6 * sizeof(ScreenVertex), D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &buffer, nullptr);
    ScreenVertex* v = nullptr;
    buffer->Lock(0, 0, reinterpret_cast<void**>(&v), 0);
    for (int i = 0; i < kQuads; ++i) {
        // Quads step 13 pixels across and 7 down, wrapping so each 12-pixel quad stays in the
        // frame; i = 100 gives x = 1300 mod 1268 = 32 and y = 700. The -0.5 lines pixel centres up
        // with texel centres as Direct3D 9 samples them.
        const float x = static_cast<float>((i * 13) % (kWidth - 12)) - 0.5f;
        const float y = static_cast<float>((i * 7) % (kHeight - 12)) - 0.5f;
        // Alpha is fixed at 0xC0. Multiplying i by the odd constant and keeping the low 24 bits
        // spreads the colours.
        const D3DCOLOR c = 0xC0000000u | static_cast<DWORD>(i * 2654435761u & 0xFFFFFF);
        const ScreenVertex corners[4] = {{x, y, 0.5f, 1, c, 0, 0}, {x + 12, y, 0.5f, 1, c, 1, 0},
            {x + 12, y + 12, 0.5f, 1, c, 1, 1}, {x, y + 12, 0.5f, 1, c, 0, 1}};
        // Each quad's four corners become two triangles of six vertices, so quad i starts at
        // vertex 6i.
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k)
            v[i * 6 + k] = corners[order[k]];
    }
    buffer->Unlock();
    // Lighting and depth testing are off for the pre-transformed quads, and blending draws
    // overlapping quads over one another in order.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTexture(0, scene.Texture());
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetFVF(0x144);
    device->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
    const int draws = oneDraw ? 1 : kQuads;
    for (auto _ : state) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        if (oneDraw) {
            // A single call of kTriangles triangles, reading all 30,000 vertices of the buffer.
            device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, kTriangles);
        } else {
            for (int i = 0; i < kQuads; ++i)
                device->DrawPrimitive(D3DPT_TRIANGLELIST, static_cast<UINT>(i * 6), 2);
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    state.counters["coverage"] = scene.Finish(0xFF000000);
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetTexture(0, nullptr);
    // Blending and depth testing are set back because later benchmarks on the shared device never
    // set them themselves.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    buffer->Release();
    state.counters["fps"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws/s"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * draws, benchmark::Counter::kIsRate);
    state.counters["draws/frame"] = draws;
}
BENCHMARK(ScreenQuads)->Arg(0)->Arg(1)->ArgName("oneDraw")->Unit(benchmark::kMillisecond)->UseRealTime();

// Render-target switches: 100 a frame, each drawing one 16 x 16 quad into the other of two
// targets of the given width (and 9/16 of it high), then the back buffer again. llvmpipe draws
// every target's commands before it takes the next target, waiting for all its threads each time,
// so passes that go through many off-screen targets cost this per switch whatever they draw.
void TargetSwitches(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    if (!scene.Ready()) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    IDirect3DDevice9* device = scene.Device();
    // 160 gives 160 x 90 targets and 1280 gives 1280 x 720.
    const UINT width = static_cast<UINT>(state.range(0));
    const UINT height = width * 9 / 16;
    constexpr int kSwitches = 100;
    IDirect3DTexture9* targets[2] = {};
    IDirect3DSurface9* surfaces[2] = {};
    // Each target has a single level in the default pool. Its level-0 surface is what
    // SetRenderTarget takes, and that surface reference is released after the loop.
    for (int i = 0; i < 2; ++i) {
        if (FAILED(device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                D3DPOOL_DEFAULT, &targets[i], nullptr))
            || FAILED(targets[i]->GetSurfaceLevel(0, &surfaces[i]))) {
            state.SkipWithError("no render target");
            return;
        }
    }
    IDirect3DSurface9* backBuffer = nullptr;
    // Kept so that each frame can end on the back buffer; GetRenderTarget adds a reference,
    // released after the loop.
    device->GetRenderTarget(0, &backBuffer);
    const D3DCOLOR c = 0xFF80C040;
    // Strip order is top-left, top-right, bottom-left, bottom-right. With the half-pixel offset it
    // covers pixels 0 to 15 each way.
    const ScreenVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, c, 0, 0}, {15.5f, -0.5f, 0.5f, 1, c, 1, 0},
        {-0.5f, 15.5f, 0.5f, 1, c, 0, 1}, {15.5f, 15.5f, 0.5f, 1, c, 1, 1}};
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTexture(0, nullptr);
    device->SetFVF(0x144);
    for (auto _ : state) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        for (int i = 0; i < kSwitches; ++i) {
            // Alternating between two targets makes every call a real change. The switch back to
            // the back buffer after the loop is the hundred-and-first counted in each frame.
            device->SetRenderTarget(0, surfaces[i % 2]);
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
        }
        device->SetRenderTarget(0, backBuffer);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    // Waits for the queued work before the targets are freed; the coverage is not reported here.
    scene.Finish(0xFF000000);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    backBuffer->Release();
    for (int i = 0; i < 2; ++i) {
        surfaces[i]->Release();
        targets[i]->Release();
    }
    state.counters["switches/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * (kSwitches + 1), benchmark::Counter::kIsRate);
    // Inverted rate: seconds per (switches / 10^6), which is microseconds per switch.
    state.counters["us/switch"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * (kSwitches + 1) / 1e6,
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(TargetSwitches)
    ->Arg(160)
    ->Arg(1280)
    ->ArgName("width")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Headless: SDL's offscreen driver unless told otherwise.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Reports the llvmpipe thread setting with the results, since it changes the timings.
    const char* threads = std::getenv("LP_NUM_THREADS");
    benchmark::AddCustomContext("LP_NUM_THREADS", threads ? threads : "(unset: llvmpipe's default)");
    benchmark::AddCustomContext("frame",
        std::to_string(kWidth) + "x" + std::to_string(kHeight) + ", " + std::to_string(kTriangles)
            + " triangles");
    // Added only when a name is returned.
    const std::string renderer = tmtest::RendererName();
    if (!renderer.empty())
        benchmark::AddCustomContext("renderer", renderer);
    benchmark::Initialize(&argc, argv);
    // Exits with 1 if the command line holds flags the benchmark library did not take.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
