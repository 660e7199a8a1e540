/*
 * Holds the program's one TextureManager: a named list of TextureEntry objects, each owning a main
 * texture and an optional companion. It also keeps the device's caps, a substitute-format table
 * and 1 x 1 white and black textures. AdjustSize and ChooseFormat read what ProbeDevice fills;
 * before a probe the caps are zero (sides capped at 256) and every slot is D3DFMT_UNKNOWN.
 * FindOrLoad makes entries through CreateTextureFromBlock, and ReleaseAll deletes them together
 * with the colour textures.
 */
#include "engine/render/TextureManager.h"

#include "engine/io/PathStrings.h"
#include "engine/io/ResourcePack.h"
#include "engine/render/FillSurface.h"
#include "engine/render/ShellDevice.h"
#include "engine/render/TextureCreation.h"

#include <algorithm>
#include <memory>

TextureManager g_TextureManager;

namespace {

// A device without caps (none probed yet) is taken to allow this much.
constexpr UINT kUnprobedMaxSide = 256;

// Doubles from 1 until value is reached: 300 gives 512, 0 and 1 give 1. Stopping at 2^31 keeps the
// shift from wrapping to 0 for larger values.
UINT RoundUpToPowerOfTwo(UINT value)
{
    UINT result = 1;
    while (result < value && result < 0x80000000u)
        result <<= 1;
    return result;
}

// The default question: does the device's Direct3D object accept the format as a texture on the
// adapter's current display format.
bool DirectSamples(IDirect3DDevice9* device, D3DFORMAT format)
{
    IDirect3D9* d3d = nullptr;
    if (FAILED(device->GetDirect3D(&d3d)) || !d3d)
        return false;
    D3DDEVICE_CREATION_PARAMETERS creation;
    D3DDISPLAYMODE mode;
    const bool ok = SUCCEEDED(device->GetCreationParameters(&creation))
        && SUCCEEDED(d3d->GetAdapterDisplayMode(creation.AdapterOrdinal, &mode))
        && SUCCEEDED(d3d->CheckDeviceFormat(
            creation.AdapterOrdinal, creation.DeviceType, mode.Format, 0, D3DRTYPE_TEXTURE, format));
    d3d->Release();
    return ok;
}

// A 1 x 1 managed A8R8G8B8 texture of one colour.
IDirect3DTexture9* MakeColourTexture(D3DCOLOR colour)
{
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(CreateDeviceTexture(&texture, 1, 1, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED)))
        return nullptr;
    IDirect3DSurface9* level = nullptr;
    HRESULT hr = texture->GetSurfaceLevel(0, &level);
    if (SUCCEEDED(hr)) {
        hr = FillSurfaceWithColour(level, colour);
        level->Release();
    }
    if (FAILED(hr)) {
        texture->Release();
        return nullptr;
    }
    return texture;
}

} // namespace

TextureEntry::~TextureEntry()
{
    SetTexture(nullptr, false);
    SetTexture(nullptr, true);
}

void TextureEntry::SetTexture(IDirect3DTexture9* texture, bool companion)
{
    IDirect3DTexture9*& slot = companion ? m_companion : m_texture;
    // Storing the texture a slot already holds leaves the slot untouched instead of releasing the
    // texture it is about to keep.
    if (slot == texture)
        return;
    if (slot)
        slot->Release();
    slot = texture;
}

HRESULT TextureEntry::LoadTexture(const DataBlock* block, bool companion, bool alpha, int levels)
{
    if (levels < 0)
        levels = g_TextureManager.DefaultLevels();
    IDirect3DTexture9* texture = nullptr;
    const HRESULT result = CreateTextureFromBlock(&texture, 0, 0, block, nullptr, alpha, UINT(levels));
    if (FAILED(result))
        return result;
    // CreateTextureFromBlock returns S_OK with no texture when block is null; here that counts as
    // a failure.
    if (!texture)
        return E_FAIL;
    SetTexture(texture, companion);
    return S_OK;
}

HRESULT TextureEntry::LoadTextureFromPack(
    ResourcePack* pack, const char* name, bool companion, bool alpha, int levels)
{
    if (!pack || !name || !*name)
        return E_FAIL;
    const DataBlock* block = pack->ReadEntry(name);
    if (!block)
        return E_FAIL;
    return LoadTexture(block, companion, alpha, levels);
}

TextureManager::TextureManager() : m_caps(), m_companionSuffix("-b.dds")
{
    std::fill(std::begin(m_formats), std::end(m_formats), D3DFMT_UNKNOWN);
}

TextureManager::~TextureManager()
{
    ReleaseColourTextures();
}

void TextureManager::SetCompanionSuffix(const char* text)
{
    m_companionSuffix = text ? text : "";
}

bool TextureManager::Samples(IDirect3DDevice9* device, D3DFORMAT format) const
{
    // An installed check replaces the Direct3D query entirely, and device is then not consulted.
    return m_formatCheck ? m_formatCheck(format) : DirectSamples(device, format);
}

HRESULT TextureManager::ProbeDevice()
{
    IDirect3DDevice9* device = GetShellDevice();
    if (!device)
        return D3DERR_INVALIDCALL;
    device->GetDeviceCaps(&m_caps);

    // The first format of each list the device samples, else the fallback.
    auto first = [&](std::initializer_list<D3DFORMAT> candidates, D3DFORMAT fallback) {
        for (D3DFORMAT format : candidates)
            if (Samples(device, format))
                return format;
        return fallback;
    };
    // Each fallback reads a slot filled on an earlier line, so this order is needed. Without DXT5
    // the Dxt5 slot takes Alpha8. Alpha8 is A8R8G8B8 if sampled, else Alpha4, which is A4R4G4B4 if
    // sampled, else Alpha1's choice. DXT2 and DXT4 have no fallback.
    m_formats[Opaque] = first({D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}, D3DFMT_UNKNOWN);
    m_formats[Alpha1] = first({D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8}, D3DFMT_UNKNOWN);
    m_formats[Alpha4] = first({D3DFMT_A4R4G4B4}, m_formats[Alpha1]);
    m_formats[Alpha8] = first({D3DFMT_A8R8G8B8}, m_formats[Alpha4]);
    m_formats[Dxt1] = first({D3DFMT_DXT1}, m_formats[Alpha1]);
    m_formats[Dxt2] = first({D3DFMT_DXT2}, D3DFMT_UNKNOWN);
    m_formats[Dxt3] = first({D3DFMT_DXT3}, m_formats[Alpha4]);
    m_formats[Dxt4] = first({D3DFMT_DXT4}, D3DFMT_UNKNOWN);
    m_formats[Dxt5] = first({D3DFMT_DXT5}, m_formats[Alpha8]);

    // A second probe without a release in between must not leak the first pair.
    ReleaseColourTextures();
    m_white = MakeColourTexture(0xFFFFFFFF);
    m_black = MakeColourTexture(0xFF000000);
    return m_white && m_black ? S_OK : E_FAIL;
}

void TextureManager::ReleaseColourTextures()
{
    if (m_white)
        m_white->Release();
    if (m_black)
        m_black->Release();
    m_white = m_black = nullptr;
}

void TextureManager::ReleaseAll()
{
    Clear();
    ReleaseColourTextures();
}

TextureEntry* TextureManager::FindOrLoad(ResourcePack* pack, const char* name, bool alpha, int levels)
{
    if (!name)
        return nullptr;
    // Entries are keyed by the file-name part alone, so names from different folders or packs with
    // the same file name share the first entry loaded.
    const std::string key = FindFileName(name).ToString();
    if (NamedListNode* found = Find(key.c_str()))
        return static_cast<TextureEntry*>(found);
    if (levels < 0)
        levels = m_defaultLevels;
    // The unique_ptr deletes the entry when the main texture fails; the list owns it only once it
    // has been named and pushed.
    auto entry = std::make_unique<TextureEntry>();
    if (FAILED(entry->LoadTextureFromPack(pack, name, false, alpha, levels)))
        return nullptr;
    if (!m_companionSuffix.empty())
        entry->LoadTextureFromPack(pack, GetCompanionName(name).c_str(), true, false, levels);
    entry->SetName(key.c_str());
    TextureEntry* result = entry.release();
    PushFront(result);
    return result;
}

void TextureManager::AdjustSize(UINT& width, UINT& height) const
{
    // Rounding comes before the maximum, so a rounded side never exceeds it, and squaring takes
    // the larger side last. For example, 300 x 100 with power-of-two and square-only caps and a
    // 256 maximum becomes 512 x 128, then 256 x 128, then 256 x 256.
    if (m_caps.TextureCaps & D3DPTEXTURECAPS_POW2) {
        width = RoundUpToPowerOfTwo(width);
        height = RoundUpToPowerOfTwo(height);
    }
    width = std::min(width, m_caps.MaxTextureWidth ? UINT(m_caps.MaxTextureWidth) : kUnprobedMaxSide);
    height = std::min(height, m_caps.MaxTextureHeight ? UINT(m_caps.MaxTextureHeight) : kUnprobedMaxSide);
    if (m_caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY)
        width = height = std::max(width, height);
}

D3DFORMAT TextureManager::ChooseFormat(D3DFORMAT format, bool alpha) const
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
        return m_formats[Alpha8];
    case D3DFMT_A1R5G5B5:
        return m_formats[Alpha1];
    case D3DFMT_A4R4G4B4:
        return m_formats[Alpha4];
    case D3DFMT_DXT1:
        return m_formats[Dxt1];
    case D3DFMT_DXT2:
        return m_formats[Dxt2];
    case D3DFMT_DXT3:
        return m_formats[Dxt3];
    case D3DFMT_DXT4:
        return m_formats[Dxt4];
    case D3DFMT_DXT5:
        return m_formats[Dxt5];
    // Any format without a slot of its own, such as D3DFMT_R8G8B8 or D3DFMT_X8R8G8B8, takes the
    // 1-bit-alpha or the opaque slot by the caller's alpha flag.
    default:
        return alpha ? m_formats[Alpha1] : m_formats[Opaque];
    }
}

std::string TextureManager::GetCompanionName(const char* name) const
{
    if (m_companionSuffix.empty() || !name)
        return std::string();
    // The extension is the file name's: a "." in a folder name starts none.
    std::string base = name;
    const size_t fileStart = FindFileName(name).begin - name;
    const size_t dot = base.rfind('.');
    // In "Icons.v2\Wave" the only dot lies before fileStart, so nothing is erased.
    if (dot != std::string::npos && dot >= fileStart)
        base.erase(dot);
    // size > 2 keeps a name that is just "-d" from becoming empty; "Wave-d-d" loses only its last
    // "-d".
    if (base.size() > 2 && base.compare(base.size() - 2, 2, "-d") == 0)
        base.erase(base.size() - 2);
    return base + m_companionSuffix;
}
