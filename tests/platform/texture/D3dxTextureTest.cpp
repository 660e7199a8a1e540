// Textures from picture files: what the headers report, the formats, sizes and levels the textures
// get, their texels, and pictures refused whole.

#include "platform/win32/HostPath.h"
#include "tests/platform/d3d9/NullDeviceTest.h"
#include "tests/platform/image/ImageFiles.h"
#include "tests/platform/texture/QuadrantPictures.h"
#include "tests/platform/texture/SurfaceTexels.h"
#include "tests/support/TempDir.h"

#include <d3dx9.h>

#include <cstdlib>

using namespace imagetest;
using namespace texturetest;

namespace {

UINT Size(const std::string& file)
{
    return UINT(file.size());
}

// Level `level` of texture as 0xAARRGGBB texels, whatever the texture's format.
std::vector<uint32_t> LevelTexels(IDirect3DDevice9* device, IDirect3DTexture9* texture, UINT level)
{
    // The level is converted through D3DXLoadSurfaceFromSurface into a scratch A8R8G8B8 surface of
    // the same size. Compressed, 24-bit and X8 levels therefore all read back in one layout.
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(level, &desc);
    IDirect3DSurface9* source = nullptr;
    IDirect3DSurface9* plain = nullptr;
    texture->GetSurfaceLevel(level, &source);
    device->CreateOffscreenPlainSurface(
        desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &plain, nullptr);
    EXPECT_EQ(
        D3DXLoadSurfaceFromSurface(plain, nullptr, nullptr, source, nullptr, nullptr, D3DX_FILTER_NONE, 0),
        D3D_OK);
    std::vector<uint32_t> texels = ReadTexels(plain);
    // Both surfaces are released, including the level surface that GetSurfaceLevel referenced, so
    // the texture's references are as before.
    plain->Release();
    source->Release();
    return texels;
}

::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance)
{
    // Compares each of the four bytes, alpha included, and fails on the first byte off by more
    // than tolerance. Example: 0xDE7F8081 is near 0xDF808080 with tolerance 1.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((actual >> shift) & 255), e = int((expected >> shift) & 255);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    }
    return ::testing::AssertionSuccess();
}

D3DXIMAGE_FILEFORMAT FileFormatOf(const std::string& name)
{
    // The file kind comes from the first letter of the picture's name: Dds, Tga or Png, with
    // anything else taken as BMP.
    switch (name[0]) {
    case 'D':
        return D3DXIFF_DDS;
    case 'T':
        return D3DXIFF_TGA;
    case 'P':
        return D3DXIFF_PNG;
    default:
        return D3DXIFF_BMP;
    }
}

// Runs once per QuadrantPictures entry.
class D3dxPictures : public tmtest::NullDeviceTest, public ::testing::WithParamInterface<QuadrantPicture> { };

TEST_P(D3dxPictures, DecodeIntoTexturesOfTheirFormat)
{
    const QuadrantPicture& picture = GetParam();
    D3DXIMAGE_INFO info = {};
    // The header read alone must report the picture's size and format.
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(picture.file.data(), Size(picture.file), &info), D3D_OK);
    EXPECT_EQ(info.Width, picture.side);
    EXPECT_EQ(info.Height, picture.side);
    EXPECT_EQ(info.Depth, 1u);
    EXPECT_EQ(info.MipLevels, 1u);
    EXPECT_EQ(info.Format, picture.fileFormat);
    EXPECT_EQ(info.ResourceType, D3DRTYPE_TEXTURE);
    EXPECT_EQ(info.ImageFileFormat, FileFormatOf(picture.name));

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemory(m_device, picture.file.data(), Size(picture.file), &texture),
        D3D_OK);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, picture.textureFormat);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(desc.Width, picture.side);
    // A full chain down to 1 x 1.
    DWORD levels = 1;
    for (unsigned side = picture.side; side > 1; side /= 2)
        ++levels;
    EXPECT_EQ(texture->GetLevelCount(), levels);

    // Level 0 is compared texel by texel with ExpectedAt, which already lowers the alpha to what
    // the format keeps.
    const std::vector<uint32_t> texels = LevelTexels(m_device, texture, 0);
    for (unsigned y = 0; y < picture.side; ++y)
        for (unsigned x = 0; x < picture.side; ++x)
            EXPECT_EQ(texels[y * picture.side + x], ExpectedAt(picture, x, y))
                << std::hex << "at " << x << ", " << y;
    texture->Release();
}

// Each test is named after its picture, e.g.
// EveryKind/D3dxPictures.DecodeIntoTexturesOfTheirFormat/DdsArgb.
INSTANTIATE_TEST_SUITE_P(EveryKind, D3dxPictures, ::testing::ValuesIn(QuadrantPictures()),
    [](const ::testing::TestParamInfo<QuadrantPicture>& info) { return std::string(info.param.name); });

using D3dxTexture = tmtest::NullDeviceTest;

TEST_F(D3dxTexture, RoundsSidesUpToPowersOfTwoAndBuildsTheChain)
{
    // Stored blue, green, red: 0x99, 0x66, 0x33 reads back as 0xFF336699.
    const std::string pixel = Bytes({0x99, 0x66, 0x33});
    // An uncompressed, top-down, 24-bit TGA of 3 x 2 pixels. Width 3 rounds up to 4 and height 2
    // stays, so the chain is 4 x 2, 2 x 1, 1 x 1.
    const std::string odd = Tga(2, 3, 2, 24, 0x20, pixel + pixel + pixel + pixel + pixel + pixel);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemory(m_device, odd.data(), Size(odd), &texture), D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    const UINT sizes[3][2] = {{4, 2}, {2, 1}, {1, 1}};
    for (UINT level = 0; level < 3; ++level) {
        D3DSURFACE_DESC desc;
        texture->GetLevelDesc(level, &desc);
        EXPECT_EQ(desc.Width, sizes[level][0]);
        EXPECT_EQ(desc.Height, sizes[level][1]);
        for (uint32_t texel : LevelTexels(m_device, texture, level))
            EXPECT_EQ(texel, 0xFF336699u) << "level " << level;
    }
    texture->Release();

    // The level below 2 x 2 quadrants is their average, alpha included.
    const QuadrantPicture quadrants = QuadrantPictures()[0];
    ASSERT_EQ(
        D3DXCreateTextureFromFileInMemory(m_device, quadrants.file.data(), Size(quadrants.file), &texture),
        D3D_OK);
    EXPECT_TRUE(Near(LevelTexels(m_device, texture, 1)[0], 0xDF808080, 1));
    texture->Release();
}

TEST_F(D3dxTexture, KeepsTheLevelsADdsFileHolds)
{
    // The second level is deliberately not the average of the first.
    const std::string argb = DdsRgb(2, 2, 2, true, std::string(16, '\xFF') + Bytes({0x56, 0x34, 0x12, 0xFF}));
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemory(m_device, argb.data(), Size(argb), &texture), D3D_OK);
    EXPECT_EQ(LevelTexels(m_device, texture, 1)[0], 0xFF123456u);
    texture->Release();

    // Compressed levels are taken block for block.
    std::string blocks;
    // An 8 x 8 DXT1 with 4 levels holds 4 blocks for 8 x 8, then one each for 4 x 4, 2 x 2 and 1 x
    // 1. Each block differs with i, so a misplaced block shows.
    for (int i = 0; i < 4 + 1 + 1 + 1; ++i)
        blocks += Le16(0xF800 >> (i % 3)) + Le16(0x001F) + Le32(0x1B1B1B1Bu * uint32_t(i));
    const std::string dxt = DdsFourCC(8, 8, 4, "DXT1", blocks);
    ASSERT_EQ(D3DXCreateTextureFromFileInMemory(m_device, dxt.data(), Size(dxt), &texture), D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 4u);
    size_t offset = 0;
    for (UINT level = 0; level < 4; ++level) {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        // Level 0 has two rows of blocks, each 16 bytes (two 8-byte blocks). The smaller levels
        // have one block each. offset walks through the blocks in file order.
        const size_t rows = level == 0 ? 2 : 1, rowBytes = level == 0 ? 16 : 8;
        for (size_t row = 0; row < rows; ++row, offset += rowBytes)
            EXPECT_EQ(std::string(static_cast<const char*>(locked.pBits) + row * locked.Pitch, rowBytes),
                blocks.substr(offset, rowBytes))
                << "level " << level << " row " << row;
        texture->UnlockRect(level);
    }
    texture->Release();
}

TEST_F(D3dxTexture, ReadsFilesByWindowsPaths)
{
    tmtest::TempDir dir;
    const QuadrantPicture picture = QuadrantPictures()[0];
    // Written as Media/Sand.dds and opened below as media\SAND.dds. The load must therefore find
    // the file through a Windows-style path whose case differs.
    ASSERT_TRUE(tmtest::WriteFile(dir.file("Media/Sand.dds"), picture.file));
    const std::string folder = platform::WindowsPath(dir.path());

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileA(m_device, (folder + "\\media\\SAND.dds").c_str(), &texture), D3D_OK);
    EXPECT_EQ(LevelTexels(m_device, texture, 0)[0], kQuadrants[0]);
    texture->Release();

    // A missing file and a folder are both refused as invalid data.
    for (const std::string& missing : {folder + "\\media\\rock.dds", folder + "\\media"}) {
        // Set to non-null so the test sees the failing call clear it.
        texture = reinterpret_cast<IDirect3DTexture9*>(0x1);
        EXPECT_EQ(D3DXCreateTextureFromFileA(m_device, missing.c_str(), &texture), D3DXERR_INVALIDDATA)
            << missing;
        EXPECT_EQ(texture, nullptr);
    }
}

struct Malformed {
    const char* name;
    std::string file;
    // When false, the header read succeeds and only the full decode fails.
    bool headerFault; // the header read refuses it too
};

std::ostream& operator<<(std::ostream& out, const Malformed& m)
{
    return out << m.name;
}

std::vector<Malformed> MalformedPictures()
{
    const std::string pixel = Bytes({10, 20, 30, 255}), pixel3 = Bytes({10, 20, 30});
    const std::string dds = DdsRgb(2, 2, 1, true, pixel + pixel + pixel + pixel);
    const std::string tga = Tga(2, 2, 2, 32, 0x08, pixel + pixel + pixel + pixel);
    const std::string bmp = Bmp(2, 2, 24, pixel3 + pixel3 + Bytes({0, 0}) + pixel3 + pixel3 + Bytes({0, 0}));
    // PNG scan lines, each starting with filter byte 0.
    const std::string scanLines = std::string(1, '\0') + pixel + pixel + '\0' + pixel + pixel;
    const std::string png = Png(2, 2, 8, 6, scanLines);
    std::string brokenStream = ZlibStored(scanLines);
    // One byte inside the zlib stream is changed. The header read still succeeds, as headerFault
    // false records.
    brokenStream[5] ^= 0x55;
    std::string bmpCompressed = bmp;
    // Offset 30 is the BITMAPINFOHEADER compression field, set here to 1 (BI_RLE8).
    bmpCompressed.replace(30, 4, Le32(1));
    const std::string pngSignature = png.substr(0, 8);

    // TGA packet headers: 0x83 is a run of 4 pixels with no pixel after it, and 0x84 is a run of 5
    // pixels into a 2 x 2, 4-pixel picture.
    return {
        {"NotAPicture", "just some text, no picture at all", true},
        {"DdsLevelCutShort", dds.substr(0, dds.size() - 1), true},
        {"DdsUnknownCompression", DdsFourCC(4, 4, 1, "DXT2", std::string(16, '\0')), true},
        {"DdsAbsurdSize", DdsRgb(100000, 100000, 1, true, pixel), true},
        {"TgaPixelsCutShort", tga.substr(0, tga.size() - 1), true},
        {"TgaColourMapped", Tga(1, 2, 2, 8, 0, std::string(4, '\0')), true},
        {"TgaRunsPastTheEnd", Tga(10, 2, 2, 32, 0x08, "\x83"), true},
        {"TgaRunsLongerThanThePicture", Tga(10, 2, 2, 32, 0x08, "\x84" + pixel), false},
        {"BmpRowsCutShort", bmp.substr(0, bmp.size() - 4), true},
        {"BmpCompressed", bmpCompressed, true},
        {"PngBrokenStream",
            pngSignature + PngHeader(2, 2, 8, 6) + PngChunk("IDAT", brokenStream) + PngChunk("IEND", ""),
            false},
        {"PngCutShort", png.substr(0, png.size() - 20), false},
    };
}

class D3dxMalformed : public tmtest::NullDeviceTest, public ::testing::WithParamInterface<Malformed> { };

TEST_P(D3dxMalformed, IsRefusedWithNothingMadeOrTouched)
{
    const Malformed& bad = GetParam();
    D3DXIMAGE_INFO info = {};
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(bad.file.data(), Size(bad.file), &info),
        bad.headerFault ? D3DXERR_INVALIDDATA : D3D_OK);

    // Set to non-null so the test sees the refused create clear it.
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(0x1);
    EXPECT_EQ(D3DXCreateTextureFromFileInMemory(m_device, bad.file.data(), Size(bad.file), &texture),
        D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
    // No device object may outlive the refused create.
    EXPECT_TRUE(platform::d3d9::LiveObjects(m_device).empty());

    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(
        m_device->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &surface, nullptr),
        D3D_OK);
    // Filled so that any partial write by the refused load would show.
    FillTexels(surface, 0x12345678);
    EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, bad.file.data(), Size(bad.file),
                  nullptr, D3DX_FILTER_NONE, 0, nullptr),
        D3DXERR_INVALIDDATA);
    for (uint32_t texel : ReadTexels(surface))
        EXPECT_EQ(texel, 0x12345678u);
    surface->Release();
}

INSTANTIATE_TEST_SUITE_P(Table, D3dxMalformed, ::testing::ValuesIn(MalformedPictures()),
    [](const ::testing::TestParamInfo<Malformed>& info) { return std::string(info.param.name); });

} // namespace
