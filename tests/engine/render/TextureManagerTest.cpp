// The texture manager: the device's size rules, the substitute formats, textures made from pack
// entries in those sizes and formats, entries keyed by file name, and companions.

#include "engine/render/TextureManager.h"
#include "engine/render/ShellDevice.h"
#include "engine/render/TextureCreation.h"
#include "tests/engine/render/TextureTestSupport.h"

#include <d3dx9.h>

#include <set>

using namespace texturetest;

namespace {

// g_TextureManager is global. SetUp makes the test's device the shell device that texture creation
// uses, and TearDown restores no format check, zero caps and the "-b.dds" suffix that the
// companion test here expects.
class TextureManagerTest : public tmtest::NullDeviceTest {
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        SetShellDevice(m_device);
    }
    void TearDown() override
    {
        g_TextureManager.ReleaseAll();
        g_TextureManager.SetFormatCheck(nullptr);
        g_TextureManager.SetCaps(D3DCAPS9 {});
        g_TextureManager.SetCompanionSuffix("-b.dds");
        SetShellDevice(nullptr);
        NullDeviceTest::TearDown();
    }

    // Probes the device as one that samples every format but those given.
    void ProbeWithout(std::set<D3DFORMAT> missing)
    {
        // The set is copied into the check, which ProbeDevice calls for each format it tries; a
        // format counts as sampled unless it is in the set.
        g_TextureManager.SetFormatCheck([missing](D3DFORMAT format) { return missing.count(format) == 0; });
        ASSERT_EQ(g_TextureManager.ProbeDevice(), S_OK);
    }
};

TEST(TextureManagerRules, AdjustSizeFollowsTheDeviceCaps)
{
    const DWORD pow2 = D3DPTEXTURECAPS_POW2, square = D3DPTEXTURECAPS_SQUAREONLY;
    struct Case {
        DWORD textureCaps;
        DWORD maxWidth, maxHeight;
        UINT width, height;
        UINT expectedWidth, expectedHeight;
    };
    // Each row gives caps, maximum size, asked size and expected size. For 300 x 100 under POW2
    // with 256 limits, the width rounds up to 512 and clamps to 256, and the height rounds to 128;
    // adding SQUAREONLY makes both 256. Zero maximums act as 256, 257 x 3 under POW2 becomes 512 x
    // 4, a zero width becomes 1, and SQUAREONLY alone turns 30 x 100 into 100 x 100 with no
    // rounding.
    const Case cases[] = {
        {pow2, 256, 256, 300, 100, 256, 128},
        {pow2 | square, 256, 256, 300, 100, 256, 256},
        {0, 0, 0, 1024, 512, 256, 256}, // nothing probed: 256 at most, no power-of-two rule
        {0, 0, 0, 300, 100, 256, 100},
        {0, 4096, 4096, 300, 100, 300, 100},
        {pow2, 4096, 2048, 257, 3, 512, 4},
        {pow2, 4096, 4096, 0, 1, 1, 1},
        {square, 4096, 4096, 30, 100, 100, 100},
    };
    for (const Case& c : cases) {
        TextureManager manager;
        D3DCAPS9 caps = {};
        caps.TextureCaps = c.textureCaps;
        caps.MaxTextureWidth = c.maxWidth;
        caps.MaxTextureHeight = c.maxHeight;
        manager.SetCaps(caps);
        UINT width = c.width, height = c.height;
        // AdjustSize changes both sizes in place.
        manager.AdjustSize(width, height);
        EXPECT_EQ(width, c.expectedWidth) << c.width << " x " << c.height << " caps " << c.textureCaps;
        EXPECT_EQ(height, c.expectedHeight) << c.width << " x " << c.height << " caps " << c.textureCaps;
    }
}

TEST(TextureManagerRules, CompanionNames)
{
    struct Case {
        const char* suffix;
        const char* name;
        const char* expected;
    };
    // A trailing "-d" before the extension is dropped and the extension is replaced by the suffix;
    // a name with no extension just gains the suffix. An empty or null suffix gives an empty name.
    const Case cases[] = {
        {"-b.dds", "Icons\\Wave-d.tga", "Icons\\Wave-b.dds"},
        {"-b.dds", "Icons\\Wave.tga", "Icons\\Wave-b.dds"},
        {"-b.dds", "a-d.tga", "a-b.dds"},
        {"-b.dds", "-d.tga", "-d-b.dds"}, // too short to lose its "-d"
        {"-b.dds", "Wave-d", "Wave-b.dds"},
        {"-b.dds", "v1.2\\Logo", "v1.2\\Logo-b.dds"}, // a "." in a folder starts no extension
        {"_n.png", "Book.tga", "Book_n.png"},
        {"", "Book.tga", ""},
        {nullptr, "Book.tga", ""},
    };
    for (const Case& c : cases) {
        TextureManager manager;
        manager.SetCompanionSuffix(c.suffix);
        EXPECT_EQ(manager.GetCompanionName(c.name), c.expected) << c.name;
    }
}

TEST_F(TextureManagerTest, ProbeFillsTheSubstitutesFromWhatTheDeviceSamples)
{
    const D3DFORMAT X8 = D3DFMT_X8R8G8B8, A8 = D3DFMT_A8R8G8B8, A1 = D3DFMT_A1R5G5B5, A4 = D3DFMT_A4R4G4B4;
    const D3DFORMAT none = D3DFMT_UNKNOWN;
    // What ChooseFormat gives for: R8G8B8 opaque, R8G8B8 with alpha, A1R5G5B5, A4R4G4B4, A8R8G8B8,
    // DXT1, DXT2, DXT3, DXT4, DXT5.
    const D3DFORMAT asked[10] = {D3DFMT_R8G8B8, D3DFMT_R8G8B8, A1, A4, A8, D3DFMT_DXT1, D3DFMT_DXT2,
        D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5};
    struct Case {
        const char* name;
        std::set<D3DFORMAT> missing;
        D3DFORMAT expected[10];
    };
    // Each row lists what ChooseFormat returns for the ten asked formats when the device lacks the
    // given ones. A missing DXT3 falls back to A4R4G4B4, and to A1R5G5B5 if that is missing too.
    // With nothing compressed or 16-bit left, every format becomes A8R8G8B8 except DXT2 and DXT4,
    // which get D3DFMT_UNKNOWN.
    const Case cases[] = {
        {"everything", {},
            {X8, A1, A1, A4, A8, D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5}},
        {"no DXT3", {D3DFMT_DXT3},
            {X8, A1, A1, A4, A8, D3DFMT_DXT1, D3DFMT_DXT2, A4, D3DFMT_DXT4, D3DFMT_DXT5}},
        {"no DXT3, no A4R4G4B4", {D3DFMT_DXT3, A4},
            {X8, A1, A1, A1, A8, D3DFMT_DXT1, D3DFMT_DXT2, A1, D3DFMT_DXT4, D3DFMT_DXT5}},
        {"no compression, no 16 bits",
            {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5, A1, A4, D3DFMT_R5G6B5,
                D3DFMT_X1R5G5B5},
            {X8, A8, A8, A8, A8, A8, none, A8, none, A8}},
        {"16 bits only", {X8, A8, D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5},
            {D3DFMT_R5G6B5, A1, A1, A4, A4, A1, none, A4, none, A4}},
    };
    for (const Case& c : cases) {
        // Each probe rewrites the substitutes, so nothing carries over from one case to the next.
        ProbeWithout(c.missing);
        // The second argument is true only for case 1, R8G8B8 with alpha, which gets A1R5G5B5
        // instead of X8R8G8B8 even when every format is there.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(g_TextureManager.ChooseFormat(asked[i], i == 1), c.expected[i])
                << c.name << ", case " << i;
    }

    // The device's own answers: it samples all of these.
    g_TextureManager.SetFormatCheck(nullptr);
    ASSERT_EQ(g_TextureManager.ProbeDevice(), S_OK);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(g_TextureManager.ChooseFormat(asked[i], i == 1), cases[0].expected[i])
            << "device, case " << i;
    // Probing also makes a white and a black texture, which ReleaseAll drops.
    EXPECT_EQ(TexelAt(g_TextureManager.WhiteTexture(), 0, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(TexelAt(g_TextureManager.BlackTexture(), 0, 0, 0), 0xFF000000u);

    g_TextureManager.ReleaseAll();
    EXPECT_EQ(g_TextureManager.WhiteTexture(), nullptr);
    SetShellDevice(nullptr);
    // Without a shell device the probe fails.
    EXPECT_EQ(g_TextureManager.ProbeDevice(), D3DERR_INVALIDCALL);
}

TEST_F(TextureManagerTest, FindOrLoadKeysByFileNameAndLoadsCompanions)
{
    ProbeWithout({});
    MemoryPack pack({{"Ok.tga", SolidTga(2, 2, 0xFF204060)}, {"Wave-d.tga", SolidTga(2, 2, 0xFF0000FF)},
        {"Wave-b.dds", imagetest::DdsRgb(2, 2, 1, false, std::string(16, '\x80'))},
        {"Broken.tga", "no picture"}});

    TextureEntry* ok = g_TextureManager.FindOrLoad(pack.get(), "Ok.tga", false, -1);
    ASSERT_NE(ok, nullptr);
    EXPECT_STREQ(ok->Name(), "Ok.tga");
    EXPECT_EQ(ok->Texture()->GetLevelCount(), 1u); // the default levels
    EXPECT_EQ(TexelAt(ok->Texture(), 0, 0, 0), 0xFF204060u);
    EXPECT_EQ(ok->Companion(), nullptr);
    // Entries are keyed by the name after the last backslash, so any folder and any flags give
    // back the same entry.
    EXPECT_EQ(g_TextureManager.FindOrLoad(pack.get(), "Icons\\Ok.tga", false, -1), ok);
    EXPECT_EQ(g_TextureManager.FindOrLoad(pack.get(), "Buttons\\Ok.tga", true, 0), ok);

    TextureEntry* wave = g_TextureManager.FindOrLoad(pack.get(), "Wave-d.tga", false, -1);
    ASSERT_NE(wave, nullptr);
    ASSERT_NE(wave->Companion(), nullptr);
    // Wave-d.tga gets the companion Wave-b.dds from the same pack under the "-b.dds" suffix.
    EXPECT_EQ(TexelAt(wave->Companion(), 0, 0, 0), 0xFF808080u);
    EXPECT_EQ(g_TextureManager.First(), wave); // the newest entry comes first
    EXPECT_EQ(g_TextureManager.Count(), 2);

    // A missing entry, a broken picture or no pack each give nullptr and add nothing to the count.
    EXPECT_EQ(g_TextureManager.FindOrLoad(pack.get(), "Missing.tga", false, -1), nullptr);
    EXPECT_EQ(g_TextureManager.FindOrLoad(pack.get(), "Broken.tga", false, -1), nullptr);
    EXPECT_EQ(g_TextureManager.FindOrLoad(nullptr, "Other.tga", false, -1), nullptr);
    EXPECT_EQ(g_TextureManager.Count(), 2);

    // Without a suffix no companion is looked for.
    g_TextureManager.ReleaseAll();
    EXPECT_EQ(g_TextureManager.Count(), 0);
    g_TextureManager.SetCompanionSuffix(nullptr);
    wave = g_TextureManager.FindOrLoad(pack.get(), "Wave-d.tga", false, -1);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->Companion(), nullptr);
}

TEST_F(TextureManagerTest, MakesTexturesInTheSubstituteFormatAndSize)
{
    // A DXT3 picture on a device without DXT3 becomes A4R4G4B4, decoded.
    ProbeWithout({D3DFMT_DXT3});
    std::string block
        = std::string(8, '\x88') + imagetest::Le16(0xF800) + imagetest::Le16(0) + imagetest::Le32(0);
    MemoryPack pack({{"Hint.dds", imagetest::DdsFourCC(4, 4, 1, "DXT3", block)}});
    TextureEntry* hint = g_TextureManager.FindOrLoad(pack.get(), "Hint.dds", false, -1);
    ASSERT_NE(hint, nullptr);
    D3DSURFACE_DESC desc;
    hint->Texture()->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_A4R4G4B4);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(TexelAt(hint->Texture(), 0, 0, 0) & 0xFFFF, 0x8F00u);

    // A device that wants powers of two gets the picture scaled up.
    D3DCAPS9 caps = g_TextureManager.Caps();
    caps.TextureCaps |= D3DPTEXTURECAPS_POW2;
    g_TextureManager.SetCaps(caps);
    const std::string odd = SolidTga(3, 2, 0xFF336699);
    DataBlock block3x2;
    block3x2.size = int32_t(odd.size());
    block3x2.data = reinterpret_cast<uint8_t*>(const_cast<char*>(odd.data()));
    IDirect3DTexture9* texture = nullptr;
    // Width and height 0 take the picture's own 3 x 2, which POW2 rounds up to 4 x 2; the added
    // column (3, 1) still has the picture's colour.
    ASSERT_EQ(CreateTextureFromBlock(&texture, 0, 0, &block3x2, nullptr, false, 1), S_OK);
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 4u);
    EXPECT_EQ(desc.Height, 2u);
    EXPECT_EQ(TexelAt(texture, 0, 3, 1), 0xFF336699u);
    texture->Release();
    // The block only borrows the string's bytes, so its pointer is cleared before the block goes
    // out of scope, as it is below too.
    block3x2.data = nullptr;
}

TEST_F(TextureManagerTest, CreateTextureFromBlockTakesRectanglesSizesAndLevels)
{
    ProbeWithout({});
    // 2 x 2: red, half-transparent green / blue, white.
    const std::string pixels
        = imagetest::Bytes({0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 255, 255, 255, 255, 255});
    const std::string tga = imagetest::Tga(2, 2, 2, 32, 0x28, pixels);
    DataBlock block;
    block.size = int32_t(tga.size());
    block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(tga.data()));

    IDirect3DTexture9* texture = nullptr;
    // The rectangle keeps column 1 of both rows, giving a 1 x 2 texture with green above white.
    const RECT rightColumn = {1, 0, 2, 2};
    ASSERT_EQ(CreateTextureFromBlock(&texture, 0, 0, &block, &rightColumn, true, 1), S_OK);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 1u);
    EXPECT_EQ(desc.Height, 2u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(TexelAt(texture, 0, 0, 0), 0x8000FF00u);
    EXPECT_EQ(TexelAt(texture, 0, 0, 1), 0xFFFFFFFFu);
    texture->Release();

    // A given size wins; levels 0 builds the whole chain down from level 0.
    ASSERT_EQ(CreateTextureFromBlock(&texture, 8, 4, &block, nullptr, true, 0), S_OK);
    // 8 x 4 gives four levels: 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
    ASSERT_EQ(texture->GetLevelCount(), 4u);
    // Level 3 is close to the mean of the four texels: alpha (255 + 128 + 255 + 255) / 4 is about
    // 0xDF and red (255 + 0 + 0 + 255) / 4 is about 0x80, within 2 to allow for filter rounding.
    const uint32_t bottom = TexelAt(texture, 3, 0, 0);
    EXPECT_NEAR(int(bottom >> 24), 0xDF, 2);
    EXPECT_NEAR(int((bottom >> 16) & 255), 0x80, 2);
    texture->Release();

    // Nothing to load, nowhere to put it, no picture, no device.
    texture = reinterpret_cast<IDirect3DTexture9*>(0x1);
    EXPECT_EQ(CreateTextureFromBlock(&texture, 0, 0, nullptr, nullptr, false, 1), S_OK);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(CreateTextureFromBlock(nullptr, 0, 0, &block, nullptr, false, 1), D3DERR_INVALIDCALL);
    const std::string text = "no picture";
    DataBlock noPicture;
    noPicture.size = int32_t(text.size());
    noPicture.data = reinterpret_cast<uint8_t*>(const_cast<char*>(text.data()));
    EXPECT_EQ(CreateTextureFromBlock(&texture, 0, 0, &noPicture, nullptr, false, 1), D3DXERR_INVALIDDATA);
    noPicture.data = nullptr;
    SetShellDevice(nullptr);
    // With no shell device, creation fails and the output is left null.
    EXPECT_EQ(CreateTextureFromBlock(&texture, 0, 0, &block, nullptr, false, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture, nullptr);
    block.data = nullptr;
    // Every texture made in this test was released, so only the two made by the probe remain.
    EXPECT_EQ(platform::d3d9::LiveObjects(m_device).size(), 2u); // the white and black textures only
}

} // namespace
