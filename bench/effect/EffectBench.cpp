// Effect draw cycles: 20 parameters set by name, then Begin, BeginPass, CommitChanges, one small
// draw, EndPass and End, as the scene's materials do for every object. On the GL renderer (each
// benchmark iteration is a frame of 100 cycles, presented) and on the null renderer, which shows
// the effect layer's own cost without any drawing.

#include "platform/d3d9/D3d9TestHooks.h"
#include "tests/support/OffscreenDevice.h"

#include <d3dx9.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UINT kWidth = 640;
constexpr UINT kHeight = 360;
constexpr int kCyclesPerFrame = 100;

// 20 parameters, all read by the program so none is optimised away: 6 float4, 4 float4x4 (two of
// them shared through the pool), 4 float, 3 float3, 2 int, 1 bool; and one texture.
const char* kEffect = R"(
shared float4x4 g_mViewProj;
shared float4x4 g_WorldMatrix;
float4x4 g_mExtra1;
float4x4 g_mExtra2;
float4 g_v0; float4 g_v1; float4 g_v2; float4 g_v3; float4 g_v4; float4 g_v5;
float g_f0; float g_f1; float g_f2; float g_f3;
float3 g_c0; float3 g_c1; float3 g_c2;
int g_i0; int g_i1;
bool g_b0;
texture diffuseTexture;
sampler DiffuseSampler = sampler_state { Texture = <diffuseTexture>; MinFilter = Linear; MagFilter = Linear; };

glsl vertex
{
    layout(location = 0) in vec4 inPosition;
    layout(location = 6) in vec2 inUv;
    out vec2 vUv;
    out vec4 vColour;
    void ObjectVS()
    {
        vec4 p = g_mViewProj * (g_WorldMatrix * (g_mExtra2 * (g_mExtra1 * vec4(inPosition.xyz, 1.0))));
        gl_Position = tm_ClipFromD3D(p);
        vUv = inUv;
        vColour = (g_v0 + g_v1 + g_v2) * g_f0 + vec4(g_c0 * g_f1, g_f2) + float(g_i0) * 0.001;
    }
}

glsl fragment
{
    in vec2 vUv;
    in vec4 vColour;
    layout(location = 0) out vec4 outColour;
    void ObjectPS()
    {
        vec4 c = texture(DiffuseSampler, vUv) * vColour + g_v3 * g_f3 + g_v4 * 0.01 + g_v5 * 0.01;
        c.rgb += (g_c1 + g_c2) * 0.01 + float(g_i1) * 0.001;
        outColour = g_b0 ? c : c.bgra;
    }
}

technique Object
{
    pass { VertexShader = ObjectVS; PixelShader = ObjectPS; ZEnable = true; CullMode = None; }
}
)";

const char* kMatrixNames[] = {"g_mViewProj", "g_WorldMatrix", "g_mExtra1", "g_mExtra2"};
const char* kVectorNames[] = {"g_v0", "g_v1", "g_v2", "g_v3", "g_v4", "g_v5", "g_c0", "g_c1", "g_c2"};
const char* kFloatNames[] = {"g_f0", "g_f1", "g_f2", "g_f3"};

struct Vertex { // D3DFVF_XYZ | D3DFVF_TEX1
    float x, y, z;
    float u, v;
};

// A device with the effect loaded, on the renderer chosen.
class Bench {
public:
    explicit Bench(bool nullRenderer)
    {
        platform::d3d9::UseNullRenderer(nullRenderer);
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (!m_d3d)
            return;
        D3DPRESENT_PARAMETERS params = tmtest::OffscreenParameters(kWidth, kHeight);
        if (FAILED(tmtest::CreateOffscreenDevice(m_d3d, &params, &m_device)))
            return;
        D3DXCreateEffectPool(&m_pool);
        ID3DXBuffer* errors = nullptr;
        if (FAILED(D3DXCreateEffect(m_device, kEffect, static_cast<UINT>(std::strlen(kEffect)), nullptr,
                nullptr, 0, m_pool, &m_effect, &errors))) {
            m_effect = nullptr;
            if (errors)
                errors->Release();
            return;
        }
        m_device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_texture, nullptr);
        m_effect->SetTexture("diffuseTexture", m_texture);
    }
    ~Bench()
    {
        if (m_effect)
            m_effect->Release();
        if (m_texture)
            m_texture->Release();
        if (m_pool)
            m_pool->Release();
        if (m_device)
            m_device->Release();
        if (m_d3d)
            m_d3d->Release();
        platform::d3d9::UseNullRenderer(false);
    }
    bool Ready() const { return m_effect != nullptr; }

    // One object: its 20 parameters, then the effect bracket around one draw.
    void Cycle(int i)
    {
        const float t = static_cast<float>(i % 1000) * 0.001f;
        D3DXMATRIX m(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
        m._41 = t * 0.02f - 0.01f;
        for (const char* name : kMatrixNames)
            m_effect->SetMatrix(name, &m);
        const D3DXVECTOR4 vector(t, 0.5f, 1.0f - t, 1.0f);
        for (const char* name : kVectorNames)
            m_effect->SetVector(name, &vector);
        for (const char* name : kFloatNames)
            m_effect->SetFloat(name, t);
        m_effect->SetInt("g_i0", i);
        m_effect->SetInt("g_i1", -i);
        m_effect->SetBool("g_b0", i & 1);

        UINT passes = 0;
        m_effect->Begin(&passes, 0);
        m_effect->BeginPass(0);
        m_effect->CommitChanges();
        const float x = static_cast<float>(i % 10) * 0.18f - 0.9f;
        const float y = static_cast<float>((i / 10) % 10) * 0.18f - 0.9f;
        const Vertex quad[4] = {{x, y + 0.15f, 0.5f, 0, 0}, {x + 0.15f, y + 0.15f, 0.5f, 1, 0},
            {x, y, 0.5f, 0, 1}, {x + 0.15f, y, 0.5f, 1, 1}};
        m_device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
        m_effect->EndPass();
        m_effect->End();
    }

    void Frame(int start)
    {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        m_device->BeginScene();
        for (int i = 0; i < kCyclesPerFrame; ++i)
            Cycle(start + i);
        m_device->EndScene();
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
    }

    // The share of the last frame's pixels that differ from the clear colour, to show that the
    // objects were drawn (0 on the null renderer).
    double Drawn() { return tmtest::ShareDrawnOver(m_device, 0xFF203040); }

private:
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    ID3DXEffectPool* m_pool = nullptr;
    ID3DXEffect* m_effect = nullptr;
    IDirect3DTexture9* m_texture = nullptr;
};

void Run(benchmark::State& state, bool nullRenderer)
{
    Bench bench(nullRenderer);
    if (!bench.Ready()) {
        state.SkipWithError("no device or the effect did not load");
        return;
    }
    int frame = 0;
    for (auto _ : state)
        bench.Frame(kCyclesPerFrame * frame++);
    if (!nullRenderer)
        state.counters["drawn"] = bench.Drawn();
    state.counters["cycles/s"]
        = benchmark::Counter(static_cast<double>(frame) * kCyclesPerFrame, benchmark::Counter::kIsRate);
    state.counters["parameters set/s"]
        = benchmark::Counter(static_cast<double>(frame) * kCyclesPerFrame * 20, benchmark::Counter::kIsRate);
}

void BM_EffectCyclesOnGl(benchmark::State& state)
{
    Run(state, false);
}
BENCHMARK(BM_EffectCyclesOnGl)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EffectCyclesWithoutDrawing(benchmark::State& state)
{
    Run(state, true);
}
BENCHMARK(BM_EffectCyclesWithoutDrawing)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
