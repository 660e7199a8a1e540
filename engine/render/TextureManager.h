#pragma once
// The textures of the 2D interface and the shell, loaded from resource packs and owned here until
// the device objects are released. Each entry holds a texture and an optional companion: a second
// picture of the same image, named with the companion suffix ("-b.dds"). The manager also knows the
// device's texture size rules and which formats it samples, so every texture is made in a size and
// format the device takes.

#include "engine/io/DataBlock.h"
#include "engine/io/NamedList.h"

#include <d3d9.h>

#include <functional>
#include <string>

class ResourcePack;

// One loaded picture, named by the file-name part of the name it was asked for.
class TextureEntry : public NamedListNode {
public:
    TextureEntry() = default;
    // Releases both textures.
    ~TextureEntry() override;

    IDirect3DTexture9* Texture() const { return m_texture; }
    IDirect3DTexture9* Companion() const { return m_companion; }

    // Puts texture (taking over the caller's reference) into the main or the companion slot,
    // releasing what the slot held.
    void SetTexture(IDirect3DTexture9* texture, bool companion);
    // Makes the slot's texture from the picture in block (CreateTextureFromBlock at the picture's
    // size). A block that gives no texture is a failure.
    HRESULT LoadTexture(const DataBlock* block, bool companion, bool alpha, int levels);
    // The same from the pack entry name; a missing pack, name or entry is a failure.
    HRESULT LoadTextureFromPack(ResourcePack* pack, const char* name, bool companion, bool alpha, int levels);

private:
    IDirect3DTexture9* m_texture = nullptr;
    IDirect3DTexture9* m_companion = nullptr;
};

class TextureManager : public NamedList {
public:
    // Whether the device samples textures of a format.
    typedef std::function<bool(D3DFORMAT)> FormatCheck;

    TextureManager();
    ~TextureManager() override;

    // Replaces the companion suffix; null or empty switches companions off.
    void SetCompanionSuffix(const char* text);

    // After the device is created: reads the shell's current device's caps, fills the format
    // substitute table from the formats it samples and makes the 1 x 1 white and black textures.
    // D3DERR_INVALIDCALL without a device.
    HRESULT ProbeDevice();
    // When the device objects are destroyed: deletes every entry and the white and black textures.
    void ReleaseAll();

    // The entry of name's file-name part, loaded from the pack (with its companion when the pack has
    // one) when there is none yet; null when the picture cannot be had. levels -1: the default (1).
    TextureEntry* FindOrLoad(ResourcePack* pack, const char* name, bool alpha, int levels);

    // Sides the device takes: powers of two when its caps demand them, within its maximum (256 when
    // no device was probed), square when it demands that.
    void AdjustSize(UINT& width, UINT& height) const;
    // The format a texture of the given format is made in here (0 when the device has none).
    D3DFORMAT ChooseFormat(D3DFORMAT format, bool alpha) const;
    // name without its extension and a trailing "-d", plus the suffix ("Icons\Wave-d.tga" and
    // "Icons\Wave.tga" give "Icons\Wave-b.dds"); empty when companions are off.
    std::string GetCompanionName(const char* name) const;

    IDirect3DTexture9* WhiteTexture() const { return m_white; }
    IDirect3DTexture9* BlackTexture() const { return m_black; }
    int DefaultLevels() const { return m_defaultLevels; }
    const D3DCAPS9& Caps() const { return m_caps; }

    // ProbeDevice asks the device's Direct3D object by default; the shell may route the question
    // through its adapter enumeration, and tests play devices of other abilities.
    void SetFormatCheck(FormatCheck check) { m_formatCheck = std::move(check); }
    // The size rules, as ProbeDevice reads them from the device.
    void SetCaps(const D3DCAPS9& caps) { m_caps = caps; }

private:
    enum Slot { Opaque, Alpha1, Alpha4, Alpha8, Dxt1, Dxt2, Dxt3, Dxt4, Dxt5, SlotCount };

    bool Samples(IDirect3DDevice9* device, D3DFORMAT format) const;
    void ReleaseColourTextures();

    D3DCAPS9 m_caps;
    D3DFORMAT m_formats[SlotCount];
    int m_defaultLevels = 1;
    std::string m_companionSuffix;
    FormatCheck m_formatCheck;
    IDirect3DTexture9* m_white = nullptr;
    IDirect3DTexture9* m_black = nullptr;
};

// The one texture manager of the program.
extern TextureManager g_TextureManager;
