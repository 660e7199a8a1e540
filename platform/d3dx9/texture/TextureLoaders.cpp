// D3DXGetImageInfoFromFileInMemory and the texture loaders: a picture becomes a texture whose every
// level is filled, or nothing is created at all.

#include "platform/d3dx9/image/ImageReader.h"
#include "platform/d3dx9/image/MipChain.h"
#include "platform/d3dx9/texture/TextureFormats.h"

#include <crt.h>
#include <d3dx9tex.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

namespace platform::d3dx9 {
namespace {

// No picture the readers accept comes near this; a larger file is refused unread.
constexpr long kMaxFileBytes = 256L << 20;

// Finds the size by seeking to the end and back, then reads everything in one fread. An empty
// file, a file over kMaxFileBytes, a failed seek or a short read all give false. An allocation
// failure closes the file and is then rethrown.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes)
{
    FILE* file = tm_fopen(path, "rb");
    if (!file)
        return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    // The test size > 0 also rejects ftell's -1 error value.
    ok = size > 0 && size <= kMaxFileBytes && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        try {
            bytes->resize(size_t(size));
        } catch (const std::bad_alloc&) {
            std::fclose(file);
            // The exception is rethrown so that D3DXCreateTextureFromFileA can report it as
            // E_OUTOFMEMORY rather than as bad data.
            throw;
        }
        ok = std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
    }
    std::fclose(file);
    return ok;
}

// Whether the device samples textures of the format in the given usage.
bool DeviceSamples(IDirect3DDevice9* device, D3DFORMAT format, DWORD usage)
{
    IDirect3D9* d3d = nullptr;
    if (FAILED(device->GetDirect3D(&d3d)) || !d3d)
        return false;
    D3DDEVICE_CREATION_PARAMETERS creation;
    D3DDISPLAYMODE mode;
    // The format is checked against the format of the adapter's current display mode, and only the
    // render-target bit of the usage is passed on.
    const bool ok = SUCCEEDED(device->GetCreationParameters(&creation))
        && SUCCEEDED(d3d->GetAdapterDisplayMode(creation.AdapterOrdinal, &mode))
        && SUCCEEDED(d3d->CheckDeviceFormat(creation.AdapterOrdinal, creation.DeviceType, mode.Format,
            usage & D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, format));
    // GetDirect3D hands out a reference, which is released here whether or not the checks passed.
    d3d->Release();
    return ok;
}

// The format the texture is made in: the one asked for (or the picture's), where the device samples
// it and the loaders can write it; otherwise 32 bits with or without alpha.
D3DFORMAT ChooseTextureFormat(
    IDirect3DDevice9* device, D3DFORMAT asked, PixelFormat pictureFormat, DWORD usage)
{
    D3DFORMAT format = asked;
    if (format == D3DFMT_UNKNOWN || format == D3DFORMAT(D3DX_DEFAULT))
        format = ToD3dFormat(pictureFormat);
    const PixelFormat pixels = ToPixelFormat(format);
    if (pixels != PixelFormat::Unknown && DeviceSamples(device, format, usage))
        return format;
    // A format outside the table, for example an asked D3DFMT_L8, becomes D3DFMT_A8R8G8B8 without
    // the device being asked. A listed format that the device does not sample keeps its alpha in
    // the fallback if either it or the picture has alpha.
    return pixels == PixelFormat::Unknown || HasAlpha(pixels) || HasAlpha(pictureFormat) ? D3DFMT_A8R8G8B8
                                                                                         : D3DFMT_X8R8G8B8;
}

UINT ChooseSide(UINT asked, unsigned pictureSide)
{
    // Both 0 and D3DX_DEFAULT mean the picture's side passed through RoundUpToPowerOfTwo. Any
    // other value is used as given, unrounded here.
    return asked == 0 || asked == D3DX_DEFAULT ? RoundUpToPowerOfTwo(pictureSide) : asked;
}

// Sides the device accepts: powers of two and square when its caps say so, within its maximum.
void FitToDevice(const D3DCAPS9& caps, UINT* width, UINT* height)
{
    // The steps run in order: round to powers of two, clamp to the maximums, then square. With
    // SQUAREONLY and maximums of 256, a 512x128 request is clamped to 256x128 and squared to
    // 256x256.
    if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) {
        *width = RoundUpToPowerOfTwo(*width);
        *height = RoundUpToPowerOfTwo(*height);
    }
    if (caps.MaxTextureWidth)
        *width = std::min<UINT>(*width, caps.MaxTextureWidth);
    if (caps.MaxTextureHeight)
        *height = std::min<UINT>(*height, caps.MaxTextureHeight);
    if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY)
        *width = *height = std::max(*width, *height);
}

// Transparent black for every pixel that matches the key; compressed levels lose their stored blocks
// so that the keyed pixels are what gets written.
void KeyImage(Image* image, D3DCOLOR colourKey)
{
    // A zero key turns keying off entirely.
    if (colourKey == 0)
        return;
    for (ImageLevel& level : image->levels) {
        // Each four bytes are read as one little-endian ARGB value with p[0] lowest; trailing
        // bytes short of four are left untouched.
        for (size_t i = 0; i + 4 <= level.pixels.size(); i += 4) {
            uint8_t* p = &level.pixels[i];
            const uint32_t argb
                = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
            if (MatchesColourKey(argb, colourKey))
                p[0] = p[1] = p[2] = p[3] = 0;
        }
        level.blocks.clear();
    }
}

HRESULT FillLevels(
    IDirect3DTexture9* texture, D3DFORMAT format, const Image& chain, bool dither, bool mipDither)
{
    const PixelFormat pixels = ToPixelFormat(format);
    // Each level is locked, filled and unlocked before the next. The unlock comes before the
    // result check, so a level that fails to load leaves no lock behind.
    for (UINT level = 0; level < chain.levels.size(); ++level) {
        D3DLOCKED_RECT locked;
        if (FAILED(texture->LockRect(level, &locked, nullptr, 0)))
            return D3DERR_INVALIDCALL;
        const ImageLevel& source = chain.levels[level];
        const PixelView view {
            static_cast<uint8_t*>(locked.pBits), size_t(locked.Pitch), pixels, source.width, source.height};
        PixelLoadOptions options;
        // Level 0 dithers as Filter asks; every smaller level dithers as MipFilter asks.
        options.dither = level == 0 ? dither : mipDither;
        const bool loaded = LoadPixels(view, nullptr, chain.Stored(level), nullptr, options);
        texture->UnlockRect(level);
        if (!loaded)
            return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

} // namespace
} // namespace platform::d3dx9

using namespace platform;
using namespace platform::d3dx9;

HRESULT WINAPI D3DXGetImageInfoFromFileInMemory(LPCVOID pSrcData, UINT SrcDataSize, D3DXIMAGE_INFO* pSrcInfo)
{
    if (!pSrcData || SrcDataSize == 0 || !pSrcInfo)
        return D3DERR_INVALIDCALL;
    ImageInfo info;
    if (!ReadImageInfo(pSrcData, SrcDataSize, &info))
        return D3DXERR_INVALIDDATA;
    *pSrcInfo = ToImageInfo(info);
    return D3D_OK;
}

HRESULT WINAPI D3DXCreateTextureFromFileInMemoryEx(LPDIRECT3DDEVICE9 pDevice, LPCVOID pSrcData,
    UINT SrcDataSize, UINT Width, UINT Height, UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
    DWORD Filter, DWORD MipFilter, D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY*,
    LPDIRECT3DTEXTURE9* ppTexture)
{
    // The output is cleared first, so every failure, including refused arguments, leaves
    // *ppTexture null.
    if (ppTexture)
        *ppTexture = nullptr;
    ResizeFilter filter, mipFilter;
    bool dither = false, mipDither = false;
    if (!pDevice || !pSrcData || SrcDataSize == 0 || !ppTexture || !DecodeFilter(Filter, &filter, &dither)
        || !DecodeFilter(MipFilter, &mipFilter, &mipDither))
        return D3DERR_INVALIDCALL;

    IDirect3DTexture9* texture = nullptr;
    try {
        Image image;
        if (!ReadImage(pSrcData, SrcDataSize, &image))
            return D3DXERR_INVALIDDATA;

        // The caps start zeroed and GetDeviceCaps' result is not checked. If the call fails,
        // FitToDevice therefore sees no power-of-two or square rule and no maximum size.
        D3DCAPS9 caps = {};
        pDevice->GetDeviceCaps(&caps);
        UINT width = ChooseSide(Width, image.Width()), height = ChooseSide(Height, image.Height());
        FitToDevice(caps, &width, &height);
        const UINT fullChain = MipLevelCount(width, height);
        // A MipLevels above the full chain is cut down to it; 0 and D3DX_DEFAULT ask for the full
        // chain.
        const UINT levels
            = MipLevels == 0 || MipLevels == D3DX_DEFAULT ? fullChain : std::min(MipLevels, fullChain);
        const D3DFORMAT format = ChooseTextureFormat(pDevice, Format, image.format, Usage);

        // Keying happens before the chain is built, so the smaller levels are scaled from pixels
        // that are already keyed.
        KeyImage(&image, ColorKey);
        Image chain;
        if (!BuildTextureLevels(image, width, height, levels, filter, &chain))
            return D3DERR_INVALIDCALL;

        // The texture is created only after decoding and scaling have succeeded, so a picture that
        // fails those steps creates nothing.
        HRESULT result
            = pDevice->CreateTexture(width, height, levels, Usage, format, Pool, &texture, nullptr);
        if (FAILED(result))
            return result;
        result = FillLevels(texture, format, chain, dither, mipDither);
        if (FAILED(result)) {
            texture->Release();
            return result;
        }
        // The reported header describes the picture as read, not the size or format chosen for the
        // texture.
        if (pSrcInfo)
            *pSrcInfo = ToImageInfo(image.Info());
    } catch (const std::bad_alloc&) {
        // Decoding, scaling and filling all take memory of the picture's size.
        if (texture)
            texture->Release();
        return E_OUTOFMEMORY;
    }
    *ppTexture = texture;
    return D3D_OK;
}

HRESULT WINAPI D3DXCreateTextureFromFileInMemory(
    LPDIRECT3DDEVICE9 pDevice, LPCVOID pSrcData, UINT SrcDataSize, LPDIRECT3DTEXTURE9* ppTexture)
{
    // These defaults ask for the picture's size rounded up, a full chain, the picture's format,
    // the managed pool, no usage and no colour key.
    return D3DXCreateTextureFromFileInMemoryEx(pDevice, pSrcData, SrcDataSize, D3DX_DEFAULT, D3DX_DEFAULT,
        D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
        ppTexture);
}

HRESULT WINAPI D3DXCreateTextureFromFileA(
    LPDIRECT3DDEVICE9 pDevice, LPCSTR pSrcFile, LPDIRECT3DTEXTURE9* ppTexture)
{
    if (ppTexture)
        *ppTexture = nullptr;
    if (!pDevice || !pSrcFile || !ppTexture)
        return D3DERR_INVALIDCALL;
    std::vector<uint8_t> bytes;
    try {
        if (!ReadWholeFile(pSrcFile, &bytes))
            return D3DXERR_INVALIDDATA;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // ReadWholeFile caps the size at kMaxFileBytes, so the UINT cast cannot truncate the size.
    return D3DXCreateTextureFromFileInMemory(pDevice, bytes.data(), UINT(bytes.size()), ppTexture);
}
