#pragma once
// A device text font for short status lines: the printable ASCII characters drawn once with GDI
// into a texture atlas, then each string drawn as pre-transformed textured quads.

#include <d3d9.h>

class BitmapFont {
public:
    // Creation flags.
    static constexpr DWORD kBold = 0x1;
    static constexpr DWORD kItalic = 0x2;
    static constexpr DWORD kDepthTest = 0x4;
    // Drawing flags.
    static constexpr DWORD kCentreX = 0x1;
    static constexpr DWORD kCentreY = 0x2;
    static constexpr DWORD kFiltered = 0x8;

    // Stores the face (cut to 79 characters), the height in points and the flags; no device objects.
    BitmapFont(const char* face, int height, DWORD flags);
    ~BitmapFont();
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    // The glyph atlas (a managed texture). E_FAIL when the font cannot be made.
    HRESULT CreateDeviceObjects(IDirect3DDevice9* device);
    // The dynamic vertex buffer (default pool) and the two state blocks.
    HRESULT ResetDeviceObjects();
    void LoseDeviceObjects();
    void DeleteDeviceObjects();

    // Draws text at (x, y) in colour (0xAARRGGBB); a newline starts the next line at x. Characters
    // the atlas does not hold (below 32 or above 126) are skipped. E_FAIL without a device.
    HRESULT DrawText(float x, float y, D3DCOLOR colour, const char* text, DWORD flags);

    // The atlas rectangle of a character in texture coordinates (left, top, right, bottom), or null
    // for one outside the atlas.
    const float* Glyph(unsigned char c) const;
    int AtlasSize() const { return m_textureWidth; }
    int Spacing() const { return m_spacing; }

private:
    static constexpr int kFirstChar = 32;
    static constexpr int kLastChar = 126;
    static constexpr UINT kVertexBufferBytes = 9600;

    char m_face[80];
    int m_height;
    DWORD m_flags;
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DTexture9* m_texture = nullptr;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    float m_textureScale = 1.0f;
    float m_glyphs[kLastChar - kFirstChar + 1][4] = {};
    IDirect3DVertexBuffer9* m_vertexBuffer = nullptr;
    int m_spacing = 0;
    IDirect3DStateBlock9* m_savedState = nullptr;
    IDirect3DStateBlock9* m_drawState = nullptr;
};
