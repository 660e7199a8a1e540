// Surface loads: frames cut from pictures with colour keys, rows from memory by pitch, copies
// between surfaces with conversion and filtering, and the calls refused.

#include "tests/platform/d3d9/NullDeviceTest.h"
#include "tests/platform/image/ImageFiles.h"
#include "tests/platform/texture/SurfaceTexels.h"

#include <d3dx9.h>

#include <functional>

using namespace imagetest;
using namespace texturetest;

namespace {

class D3dxSurface : public tmtest::NullDeviceTest {
protected:
    // Every surface the helpers made is released here, along with any surface a test pushed
    // itself, before the base fixture's TearDown runs.
    void TearDown() override
    {
        for (IDirect3DSurface9* surface : m_surfaces)
            surface->Release();
        NullDeviceTest::TearDown();
    }

    // A scratch surface filled with one colour (32-bit formats) or zeros; released by the fixture.
    IDirect3DSurface9* Surface(UINT width, UINT height, D3DFORMAT format = D3DFMT_A8R8G8B8, uint32_t fill = 0)
    {
        // EXPECT rather than ASSERT because ASSERT_* can only be used in functions that return
        // void. A failed create then returns nullptr to the caller.
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(
            m_device->CreateOffscreenPlainSurface(width, height, format, D3DPOOL_SCRATCH, &surface, nullptr),
            D3D_OK);
        if (!surface)
            return nullptr;
        // Only the two 32-bit formats are filled, since FillTexels writes 4 bytes per texel. Other
        // formats keep whatever the creation left in them.
        if (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8)
            FillTexels(surface, fill);
        m_surfaces.push_back(surface);
        return surface;
    }

    // A surface of 0xAARRGGBB texels, row by row.
    IDirect3DSurface9* SurfaceOf(UINT width, UINT height, const std::vector<uint32_t>& texels)
    {
        // texels must hold width * height entries. Each row is copied to its own locked pitch,
        // which may be wider than width * 4.
        IDirect3DSurface9* surface = Surface(width, height);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < height; ++y)
            std::memcpy(
                static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, &texels[y * width], width * 4);
        surface->UnlockRect();
        return surface;
    }

    std::vector<IDirect3DSurface9*> m_surfaces;
};

// The 16-bit counterpart of ReadTexels. It copies width * 2 bytes from each row at the locked
// pitch, for the R5G6B5, A4R4G4B4 and A1R5G5B5 checks below.
std::vector<uint16_t> ReadWords(IDirect3DSurface9* surface)
{
    D3DSURFACE_DESC desc;
    surface->GetDesc(&desc);
    std::vector<uint16_t> words(size_t(desc.Width) * desc.Height);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(&words[size_t(y) * desc.Width],
            static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch, desc.Width * 2);
    surface->UnlockRect();
    return words;
}

// The same four colours as kQuadrants, 0xAARRGGBB: red, half-transparent green, blue and white,
// laid out as top left, top right, bottom left and bottom right.
const uint32_t kQuad[4] = {0xFFFF0000, 0x8000FF00, 0xFF0000FF, 0xFFFFFFFF};

TEST_F(D3dxSurface, CutsAFrameOutOfAPictureWithTheCursorKey)
{
    // Two 2 x 2 frames stacked in a 24-bit bottom-up bitmap; the lower frame has two pure greens.
    const std::string red = Bytes({0, 0, 255}), green = Bytes({0, 255, 0}), blue = Bytes({255, 0, 0});
    const std::string grey = Bytes({128, 128, 128}), pad = Bytes({0, 0});
    // Each pixel is stored blue, green, red, and each 6-byte row is padded to 8. The file is
    // bottom-up, so the first stored row (green, blue) is the picture's row 3 and the second (red,
    // green) is its row 2. Rows 0 and 1 are grey.
    const std::string rows = green + blue + pad + red + green + pad + grey + grey + pad + grey + grey + pad;
    const std::string bmp = Bmp(2, 4, 24, rows);
    IDirect3DSurface9* cursor = Surface(4, 4, D3DFMT_A8R8G8B8, 0x12345678);

    // Picture rows 2 and 3: red, green over green, blue.
    const RECT frame = {0, 2, 2, 4};
    D3DXIMAGE_INFO info = {};
    // The key is opaque green in 0xAARRGGBB. The 24-bit source reads with alpha 0xFF, so both
    // greens match the key and become 0.
    ASSERT_EQ(D3DXLoadSurfaceFromFileInMemory(cursor, nullptr, nullptr, bmp.data(), UINT(bmp.size()), &frame,
                  D3DX_FILTER_NONE, 0xFF00FF00, &info),
        D3D_OK);
    // info describes the whole file, 2 x 4 in its own 24-bit format, not the frame cut from it.
    EXPECT_EQ(info.Width, 2u);
    EXPECT_EQ(info.Height, 4u);
    EXPECT_EQ(info.Format, D3DFMT_R8G8B8);
    // The frame at the top left, its greens transparent, the rest of the surface transparent black.
    const std::vector<uint32_t> expected = {0xFFFF0000, 0, 0, 0, 0, 0xFF0000FF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ReadTexels(cursor), expected);
}

TEST_F(D3dxSurface, LoadsRowsFromMemoryByPitchIntoARectangle)
{
    // 3 x 2 R8G8B8 pixels in rows padded to whole words, the padding filled with noise.
    const std::string row0 = Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE});
    const std::string row1 = Bytes({11, 12, 13, 14, 15, 16, 17, 18, 19, 0xEE, 0xEE, 0xEE});
    // Pitch 12 per row: 9 bytes of pixels, then 3 bytes of padding.
    const std::string memory = row0 + row1;
    IDirect3DSurface9* target = Surface(4, 4, D3DFMT_A8R8G8B8, 0x12345678);

    // The source rectangle is in pixels of the memory: columns 1 and 2 of both rows. It lands on
    // texels (1,1), (2,1), (1,2) and (2,2) of the 4 x 4 target.
    const RECT from = {1, 0, 3, 2}, to = {1, 1, 3, 3};
    const D3DCOLOR key = 0x00100F0E; // the pixel stored as bytes 14, 15, 16, matched on RGB alone
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(target, nullptr, &to, memory.data(), D3DFMT_R8G8B8, 12, nullptr,
                  &from, D3DX_FILTER_NONE, key),
        D3D_OK);
    // Traced: row 0, column 1 is bytes 4, 5, 6 read as blue, green, red, giving 0xFF060504. Row 1,
    // column 1 is the keyed pixel and becomes 0. Texels outside the rectangle keep the fill.
    const uint32_t o = 0x12345678;
    const std::vector<uint32_t> expected
        = {o, o, o, o, o, 0xFF060504, 0xFF090807, o, o, 0, 0xFF131211, o, o, o, o, o};
    EXPECT_EQ(ReadTexels(target), expected);
}

TEST_F(D3dxSurface, CopiesBetweenSurfacesWithFiltersAndConversion)
{
    IDirect3DSurface9* quadrants = SurfaceOf(2, 2, {kQuad[0], kQuad[1], kQuad[2], kQuad[3]});

    // One pixel over a whole surface with the default filter (how single-colour textures are made).
    IDirect3DSurface9* filled = Surface(4, 4);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(
                  filled, nullptr, nullptr, SurfaceOf(1, 1, {0xFF00FF00}), nullptr, nullptr, D3DX_DEFAULT, 0),
        D3D_OK);
    EXPECT_EQ(ReadTexels(filled), std::vector<uint32_t>(16, 0xFF00FF00));

    // Box-filtered down: the average of the four, alpha included.
    IDirect3DSurface9* one = Surface(1, 1);
    ASSERT_EQ(
        D3DXLoadSurfaceFromSurface(one, nullptr, nullptr, quadrants, nullptr, nullptr, D3DX_FILTER_BOX, 0),
        D3D_OK);
    // Alpha is (0xFF + 0x80 + 0xFF + 0xFF) / 4 = 223.25, about 0xDF. Red is (0xFF + 0 + 0 + 0xFF)
    // / 4 = 127.5, so either rounding passes with tolerance 1.
    const uint32_t average = ReadTexels(one)[0];
    EXPECT_NEAR(int(average >> 24), 0xDF, 1);
    EXPECT_NEAR(int((average >> 16) & 255), 0x80, 1);

    // Converted into 16-bit formats.
    struct Conversion {
        D3DFORMAT format;
        std::vector<uint16_t> expected;
    };
    // Worked: red keeps its top 5 bits, 0xF800 in R5G6B5. The green's alpha 0x80 is dropped in
    // R5G6B5, becomes the 4-bit 8 in A4R4G4B4 (0x80F0), and sets the single alpha bit in A1R5G5B5
    // (0x83E0).
    for (const Conversion& c : {Conversion {D3DFMT_R5G6B5, {0xF800, 0x07E0, 0x001F, 0xFFFF}},
             Conversion {D3DFMT_A4R4G4B4, {0xFF00, 0x80F0, 0xF00F, 0xFFFF}},
             Conversion {D3DFMT_A1R5G5B5, {0xFC00, 0x83E0, 0x801F, 0xFFFF}}}) {
        IDirect3DSurface9* target = Surface(2, 2, c.format);
        ASSERT_EQ(D3DXLoadSurfaceFromSurface(
                      target, nullptr, nullptr, quadrants, nullptr, nullptr, D3DX_FILTER_NONE, 0),
            D3D_OK);
        // The format is streamed as its number, so a failure names the conversion that went wrong.
        EXPECT_EQ(ReadWords(target), c.expected) << c.format;
    }

    // Onto itself: the left half copied over the right half.
    IDirect3DSurface9* strip = SurfaceOf(4, 1, {1, 2, 3, 4});
    const RECT left = {0, 0, 2, 1}, right = {2, 0, 4, 1};
    // Source and destination are the same surface, with rectangles that do not overlap.
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(strip, nullptr, &right, strip, nullptr, &left, D3DX_FILTER_NONE, 0),
        D3D_OK);
    EXPECT_EQ(ReadTexels(strip), (std::vector<uint32_t> {1, 2, 1, 2}));
}

TEST_F(D3dxSurface, RefusesBadCallsAndLeavesTheSurface)
{
    IDirect3DSurface9* target = Surface(4, 4, D3DFMT_A8R8G8B8, 0x12345678);
    IDirect3DSurface9* source = SurfaceOf(2, 2, {kQuad[0], kQuad[1], kQuad[2], kQuad[3]});
    // A 2 x 2 uncompressed 32-bit picture. The rectangles below are judged against its 2 x 2 size
    // and against the 4 x 4 target.
    const std::string tga = Tga(2, 2, 2, 32, 0x08, std::string(16, '\x40'));
    const void* data = tga.data();
    const UINT size = UINT(tga.size());
    // outsideTarget ends at 5 on a 4-wide target; it is also used as a source rectangle reaching
    // past the 2 x 2 source. empty has zero width.
    const RECT outsidePicture = {1, 1, 3, 3}, outsideTarget = {2, 2, 5, 5}, empty = {1, 1, 1, 2};
    const std::string memory(64, '\0');

    // A D3DPOOL_DEFAULT render target cannot be locked, which the "cannot be locked" call relies
    // on.
    IDirect3DTexture9* renderTarget = nullptr;
    ASSERT_EQ(m_device->CreateTexture(
                  4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &renderTarget, nullptr),
        D3D_OK);
    IDirect3DSurface9* unlockable = nullptr;
    // GetSurfaceLevel adds a reference to the surface. The texture can therefore be released at
    // once, and the fixture releases the surface in TearDown.
    renderTarget->GetSurfaceLevel(0, &unlockable);
    m_surfaces.push_back(unlockable);
    renderTarget->Release();

    // No call in the list may set this; it is checked for null after each one.
    IDirect3DTexture9* texture = nullptr;
    // Filter argument 1 is D3DX_FILTER_NONE. The values 0 and 6 fall outside the defined filter
    // kinds 1 to 5.
    const std::vector<std::pair<const char*, std::function<HRESULT()>>> calls = {
        {"file: no destination",
            [&] {
                return D3DXLoadSurfaceFromFileInMemory(
                    nullptr, nullptr, nullptr, data, size, nullptr, 1, 0, nullptr);
            }},
        {"file: no data",
            [&] {
                return D3DXLoadSurfaceFromFileInMemory(
                    target, nullptr, nullptr, nullptr, size, nullptr, 1, 0, nullptr);
            }},
        {"file: no bytes",
            [&] {
                return D3DXLoadSurfaceFromFileInMemory(
                    target, nullptr, nullptr, data, 0, nullptr, 1, 0, nullptr);
            }},
        {"file: filter kind 0",
            [&] {
                return D3DXLoadSurfaceFromFileInMemory(
                    target, nullptr, nullptr, data, size, nullptr, 0, 0, nullptr);
            }},
        {"file: filter kind 6",
            [&] {
                return D3DXLoadSurfaceFromFileInMemory(
                    target, nullptr, nullptr, data, size, nullptr, 6, 0, nullptr);
            }},
        {"file: source rectangle outside the picture",
            [&] {
                return D3DXLoadSurfaceFromFileInMemory(
                    target, nullptr, nullptr, data, size, &outsidePicture, 1, 0, nullptr);
            }},
        {"file: destination rectangle outside the surface",
            [&] {
                return D3DXLoadSurfaceFromFileInMemory(
                    target, nullptr, &outsideTarget, data, size, nullptr, 1, 0, nullptr);
            }},
        {"file: empty destination rectangle",
            [&] {
                return D3DXLoadSurfaceFromFileInMemory(
                    target, nullptr, &empty, data, size, nullptr, 1, 0, nullptr);
            }},
        {"file: destination that cannot be locked",
            [&] {
                return D3DXLoadSurfaceFromFileInMemory(
                    unlockable, nullptr, nullptr, data, size, nullptr, 1, 0, nullptr);
            }},
        {"memory: no source rectangle",
            [&] {
                return D3DXLoadSurfaceFromMemory(
                    target, nullptr, nullptr, memory.data(), D3DFMT_A8R8G8B8, 16, nullptr, nullptr, 1, 0);
            }},
        {"memory: palettised source",
            [&] {
                // The P8 source is passed with no palette.
                return D3DXLoadSurfaceFromMemory(
                    target, nullptr, nullptr, memory.data(), D3DFMT_P8, 4, nullptr, &outsidePicture, 1, 0);
            }},
        {"surface: no source",
            [&] {
                return D3DXLoadSurfaceFromSurface(target, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 0);
            }},
        {"surface: source rectangle outside the source",
            [&] {
                return D3DXLoadSurfaceFromSurface(
                    target, nullptr, nullptr, source, nullptr, &outsideTarget, 1, 0);
            }},
        {"texture: no device",
            [&] { return D3DXCreateTextureFromFileInMemory(nullptr, data, size, &texture); }},
        {"texture: no bytes", [&] { return D3DXCreateTextureFromFileInMemory(m_device, data, 0, &texture); }},
        {"texture: nowhere to put it",
            [&] { return D3DXCreateTextureFromFileInMemory(m_device, data, size, nullptr); }},
        {"texture: no file name", [&] { return D3DXCreateTextureFromFileA(m_device, nullptr, &texture); }},
        {"info: nowhere to put it", [&] { return D3DXGetImageInfoFromFileInMemory(data, size, nullptr); }},
    };
    for (const auto& call : calls) {
        EXPECT_EQ(call.second(), D3DERR_INVALIDCALL) << call.first;
        EXPECT_EQ(texture, nullptr) << call.first;
    }
    // None of the refused calls may have written to target.
    EXPECT_EQ(ReadTexels(target), std::vector<uint32_t>(16, 0x12345678));
}

} // namespace
