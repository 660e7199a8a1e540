/*
 * Skins a mesh's vertices on the CPU into a pooled vertex buffer whose position grows to four
 * floats. Place starts fresh when the device changes, reads the layout with Layout::Find and
 * refuses overlapping subset vertex ranges. It then gets a declaration from PlacedDeclaration and
 * a buffer from Take. It copies vertices no subset draws with w set to 1, and runs PlaceVertex
 * over each enabled subset's vertices under that subset's palette. Pooled buffers and cached
 * declarations last until Forget, which the destructor, the device-destroyed event and a device
 * change call.
 */
#include "engine/render/SkinnedVertices.h"

#include "engine/render/DeviceEventHub.h"
#include "engine/render/MeshWrapper.h"
#include "engine/render/SkinBinding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Types that are not floats give 0, which Find turns into a weight element it cannot use, and so
// rejects the layout.
int FloatsOf(BYTE type)
{
    switch (type) {
    case D3DDECLTYPE_FLOAT1:
        return 1;
    case D3DDECLTYPE_FLOAT2:
        return 2;
    case D3DDECLTYPE_FLOAT3:
        return 3;
    case D3DDECLTYPE_FLOAT4:
        return 4;
    default:
        return 0;
    }
}

// Four floats worked on at once: each lane takes the same operations, in the same order, as the
// vertex stage's matrix rows.
using Float4 = float __attribute__((vector_size(16)));

// memcpy, so a matrix row need not be 16-byte aligned.
Float4 Load(const float* from)
{
    Float4 v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

Float4 Splat(float value)
{
    return Float4 {value, value, value, value};
}

// The direction turned by the blended matrix's upper 3 x 3.
void TurnInto(const float* in, const Float4* rows, float* out)
{
    // Uses rows 0 .. 2 only, so translation is left out. Each result is in0 * row0 + in1 * row1 +
    // in2 * row2, the same row-vector order as the position blend; only three lanes are written.
    const Float4 turned = Splat(in[0]) * rows[0] + Splat(in[1]) * rows[1] + Splat(in[2]) * rows[2];
    std::memcpy(out, &turned, sizeof(float) * 3);
}

} // namespace

SkinnedVertices& SkinnedVertices::Instance()
{
    // A function-local static, built on the first call and destroyed at program exit.
    static SkinnedVertices placed;
    return placed;
}

SkinnedVertices::SkinnedVertices()
{
    // Registering here means the first Instance() call alone is enough to receive device events.
    DeviceEventHub::Instance().Register(this);
}

SkinnedVertices::~SkinnedVertices()
{
    DeviceEventHub::Instance().Unregister(this);
    Forget();
}

HRESULT SkinnedVertices::DeviceDestroyed()
{
    Forget();
    return S_OK;
}

// Dropping the pool releases each buffer through Take's deleter once no draw still holds it.
// Declarations are released here, so the pointers handed out in PlacedVertices lose the reference
// that kept them.
void SkinnedVertices::Forget()
{
    m_pool.clear();
    for (auto& [elements, declaration] : m_declarations) {
        if (declaration)
            declaration->Release();
    }
    m_declarations.clear();
    m_device = nullptr;
}

// Only stream 0 with usage index 0 counts. -1 means absent and -2 means present but unusable
// (wrong type, or running past the vertex end). In a 32-byte vertex, a FLOAT3 normal at 20 fits
// (20 + 12 = 32), but one at 24 gives -2.
bool SkinnedVertices::Layout::Find(const D3DVERTEXELEMENT9* declaration, UINT vertexSize)
{
    *this = Layout();
    size = vertexSize;
    const auto fits
        = [vertexSize](const D3DVERTEXELEMENT9& e, UINT bytes) { return e.Offset + bytes <= vertexSize; };
    // Stops at the 0xFF end marker or after MAX_FVF_DECL_SIZE elements; a null declaration gives
    // an empty scan and so a failed layout.
    for (UINT i = 0; declaration && i < MAX_FVF_DECL_SIZE && declaration[i].Stream != 0xFF; ++i) {
        const D3DVERTEXELEMENT9& e = declaration[i];
        if (e.Stream != 0 || e.UsageIndex != 0)
            continue;
        const bool float3 = e.Type == D3DDECLTYPE_FLOAT3 && fits(e, 12);
        switch (e.Usage) {
        case D3DDECLUSAGE_POSITION:
            position = float3 ? e.Offset : -2;
            break;
        case D3DDECLUSAGE_BLENDWEIGHT:
            weightCount = FloatsOf(e.Type);
            // Blend weights of one to four floats are accepted, as long as all of them fit inside
            // the vertex.
            weights = weightCount > 0 && fits(e, 4u * weightCount) ? e.Offset : -2;
            break;
        case D3DDECLUSAGE_BLENDINDICES:
            indices = e.Type == D3DDECLTYPE_D3DCOLOR && fits(e, 4) ? e.Offset : -2;
            break;
        case D3DDECLUSAGE_NORMAL:
            normal = float3 ? e.Offset : -2;
            break;
        case D3DDECLUSAGE_TANGENT:
            tangent = float3 ? e.Offset : -2;
            break;
        case D3DDECLUSAGE_BINORMAL:
            binormal = float3 ? e.Offset : -2;
            break;
        default:
            break;
        }
    }
    // Directions in another form would be passed on unturned: the GPU must place those.
    return position >= 0 && indices >= 0 && weights != -2 && normal != -2 && tangent != -2 && binormal != -2;
}

// Elements at or after the position's end move by 4: with the position at 0 and a normal at 12,
// the normal moves to 16 and a 32-byte vertex becomes 36. Absent (negative) offsets stay as they
// are.
SkinnedVertices::Layout SkinnedVertices::Layout::Placed() const
{
    Layout placed = *this;
    const int end = position + 12;
    for (int* offset :
        {&placed.weights, &placed.indices, &placed.normal, &placed.tangent, &placed.binormal}) {
        if (*offset >= end)
            *offset += 4;
    }
    placed.size = size + 4;
    return placed;
}

void SkinnedVertices::PlaceVertex(const Layout& in, const Layout& placedLayout, const unsigned char* vertex,
    unsigned char* out, int bones, const Matrix4* palette)
{
    // Copies the bytes up to the position's end, leaves a 4-byte gap for w, and copies the rest 4
    // bytes later; the position and directions are then overwritten.
    const size_t end = static_cast<size_t>(in.position) + 12;
    std::memcpy(out, vertex, end);
    std::memcpy(out + end + 4, vertex + end, in.size - end);

    bones = std::clamp(bones, 1, 4);
    // A vertex element fills what it lacks as (0, 0, 0, 1).
    float weights[4] = {0, 0, 0, 1};
    // Only weightCount floats are read, so FLOAT2 weights give (w0, w1, 0, 1).
    if (in.weights >= 0)
        std::memcpy(weights, vertex + in.weights, sizeof(float) * in.weightCount);
    // Blend indices kept as a colour hold one index a byte, in memory order.
    const unsigned char* index = vertex + in.indices;
    Float4 blend[4] = {};
    float last = 1.0f;
    // An index byte above 19 clamps to entry 19. Each bone's rows are scaled by the weight and
    // summed, so blend is the weighted sum of the matrices.
    const auto add = [&](int i, float weight) {
        const Matrix4& bone = palette[std::min<int>(index[i], SkinBinding::kMaxPalette - 1)];
        const Float4 w = Splat(weight);
        for (int r = 0; r < 4; ++r)
            blend[r] += Load(bone.m[r]) * w;
    };
    // With bones = 2 and a first weight of 0.7, the second matrix gets 1 - 0.7 = 0.3; the vertex's
    // second weight is not read.
    for (int i = 0; i < bones - 1; ++i) {
        add(i, weights[i]);
        last -= weights[i];
    }
    add(bones - 1, last);

    float p[3];
    std::memcpy(p, vertex + in.position, sizeof p);
    // (x, y, z, 1) times the blended matrix. The w lane is the blend's fourth column, stored as it
    // is instead of being forced to 1.
    const Float4 placed = Splat(p[0]) * blend[0] + Splat(p[1]) * blend[1] + Splat(p[2]) * blend[2] + blend[3];
    std::memcpy(out + placedLayout.position, &placed, sizeof placed);
    const int from[3] = {in.normal, in.tangent, in.binormal};
    const int to[3] = {placedLayout.normal, placedLayout.tangent, placedLayout.binormal};
    for (int k = 0; k < 3; ++k) {
        if (from[k] < 0)
            continue;
        float d[3], turned[3];
        std::memcpy(d, vertex + from[k], sizeof d);
        TurnInto(d, blend, turned);
        std::memcpy(out + to[k], turned, sizeof turned);
    }
}

// A pooled buffer is free when the pool's own pointer is its only owner (use count 1). The size
// must match exactly, so a request for 36,000 bytes does not reuse a 40,000-byte buffer.
std::shared_ptr<IDirect3DVertexBuffer9> SkinnedVertices::Take(IDirect3DDevice9* device, UINT bytes)
{
    for (const std::shared_ptr<IDirect3DVertexBuffer9>& buffer : m_pool) {
        if (buffer.use_count() > 1)
            continue;
        D3DVERTEXBUFFER_DESC desc = {};
        buffer->GetDesc(&desc);
        if (desc.Size == bytes)
            return buffer;
    }
    IDirect3DVertexBuffer9* made = nullptr;
    // A failure returns null, which Place passes on so the caller draws the mesh unplaced.
    if (FAILED(device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &made, nullptr))
        || !made)
        return nullptr;
    // The deleter releases the reference CreateVertexBuffer returned once the last holder lets go.
    m_pool.emplace_back(made, [](IDirect3DVertexBuffer9* buffer) { buffer->Release(); });
    return m_pool.back();
}

// The cache is keyed by the source elements up to the end marker, compared byte for byte. A failed
// creation is cached as null too, so that layout is not tried again until Forget.
IDirect3DVertexDeclaration9* SkinnedVertices::PlacedDeclaration(
    IDirect3DDevice9* device, const D3DVERTEXELEMENT9* declaration, const Layout& layout)
{
    std::vector<D3DVERTEXELEMENT9> elements;
    for (UINT i = 0; i < MAX_FVF_DECL_SIZE && declaration[i].Stream != 0xFF; ++i)
        elements.push_back(declaration[i]);
    const auto same = [&elements](const std::vector<D3DVERTEXELEMENT9>& other) {
        return other.size() == elements.size()
            && std::memcmp(other.data(), elements.data(), elements.size() * sizeof(D3DVERTEXELEMENT9)) == 0;
    };
    for (const auto& [known, made] : m_declarations) {
        if (same(known))
            return made;
    }
    std::vector<D3DVERTEXELEMENT9> placed = elements;
    const int end = layout.position + 12;
    for (D3DVERTEXELEMENT9& e : placed) {
        if (e.Stream != 0)
            continue;
        // The position's type grows to FLOAT4 where it is, and stream-0 elements after it shift by
        // 4, matching Layout::Placed.
        if (e.Usage == D3DDECLUSAGE_POSITION && e.UsageIndex == 0)
            e.Type = D3DDECLTYPE_FLOAT4;
        else if (e.Offset >= end)
            e.Offset = static_cast<WORD>(e.Offset + 4);
    }
    // The copy loop stopped before the end marker, so it is appended here.
    placed.push_back(D3DDECL_END());
    IDirect3DVertexDeclaration9* made = nullptr;
    if (FAILED(device->CreateVertexDeclaration(placed.data(), &made)))
        made = nullptr;
    m_declarations.emplace_back(std::move(elements), made);
    return made;
}

SkinnedVertices::Buffer SkinnedVertices::Place(
    IDirect3DDevice9* device, MeshWrapper& mesh, int bones, const PaletteOf& palette)
{
    ID3DXMesh* source = mesh.Mesh();
    if (!device || !source || bones <= 0)
        return nullptr;
    // Buffers and declarations belong to one device, so a different device drops them all.
    if (device != m_device) {
        Forget();
        m_device = device;
    }
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    Layout layout;
    if (FAILED(source->GetDeclaration(declaration))
        || !layout.Find(declaration, source->GetNumBytesPerVertex()))
        return nullptr;
    const DWORD vertices = source->GetNumVertices();
    // Each vertex is placed under one palette: subsets sharing one cannot be told apart.
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    for (const SubsetRecord& record : mesh.Subsets()) {
        if (record.enabled && record.vertexCount > 0)
            ranges.emplace_back(record.vertexStart, record.vertexStart + record.vertexCount);
    }
    // Sorted by start, an overlap shows as a range that starts before the previous one ends: (0,
    // 100) followed by (90, 150) fails.
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 0; i < ranges.size(); ++i) {
        if (ranges[i].second > vertices || (i > 0 && ranges[i].first < ranges[i - 1].second))
            return nullptr;
    }
    const Layout placedLayout = layout.Placed();
    auto placed = std::make_shared<PlacedVertices>();
    placed->declaration = PlacedDeclaration(device, declaration, layout);
    placed->stride = placedLayout.size;
    // A buffer's size is 32 bits: a mesh too large to be placed in one is drawn as it lies.
    const uint64_t bytes = static_cast<uint64_t>(vertices) * placedLayout.size;
    placed->buffer = bytes > 0 && bytes <= UINT32_MAX && placed->declaration
        ? Take(device, static_cast<UINT>(bytes))
        : nullptr;
    if (!placed->buffer)
        return nullptr;
    const unsigned char* in = nullptr;
    // const_cast only adapts &in to the void** the lock takes; the lock itself is read-only.
    if (FAILED(source->LockVertexBuffer(
            D3DLOCK_READONLY, reinterpret_cast<void**>(const_cast<unsigned char**>(&in))))
        || !in)
        return nullptr;
    void* locked = nullptr;
    // The source is unlocked before returning, since its lock has already succeeded.
    if (FAILED(placed->buffer->Lock(0, 0, &locked, 0)) || !locked) {
        source->UnlockVertexBuffer();
        return nullptr;
    }
    auto* out = static_cast<unsigned char*>(locked);
    // Vertices no subset draws are passed on as they are, at the fourth coordinate's 1.
    const size_t end = static_cast<size_t>(layout.position) + 12;
    const float one = 1.0f;
    std::vector<bool> drawn(vertices, false);
    for (const auto& [first, last] : ranges)
        std::fill(drawn.begin() + first, drawn.begin() + last, true);
    for (DWORD v = 0; v < vertices; ++v) {
        if (drawn[v])
            continue;
        const unsigned char* from = in + static_cast<size_t>(v) * layout.size;
        unsigned char* to = out + static_cast<size_t>(v) * placedLayout.size;
        std::memcpy(to, from, end);
        std::memcpy(to + end, &one, sizeof one);
        std::memcpy(to + end + 4, from + end, layout.size - end);
    }
    // The subset's index in mesh.Subsets() is what the palette callback receives.
    for (size_t subset = 0; subset < mesh.Subsets().size(); ++subset) {
        const SubsetRecord& record = mesh.Subsets()[subset];
        if (!record.enabled || record.vertexCount == 0)
            continue;
        // Entries the palette leaves are the identity, as a fresh palette's are.
        Matrix4 matrices[SkinBinding::kMaxPalette];
        palette(subset, matrices);
        for (uint32_t v = record.vertexStart; v < record.vertexStart + record.vertexCount; ++v) {
            PlaceVertex(layout, placedLayout, in + static_cast<size_t>(v) * layout.size,
                out + static_cast<size_t>(v) * placedLayout.size, bones, matrices);
        }
    }
    // Both locks are released only after every vertex is written.
    placed->buffer->Unlock();
    source->UnlockVertexBuffer();
    return placed;
}
