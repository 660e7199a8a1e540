// The texture cache and its loaders: one texture per name while it lives, loose files and the
// search folder, pack entries, and the cache emptied with the device.

#include "engine/render/TextureCache.h"
#include "engine/render/TextureLoader.h"
#include "platform/win32/HostPath.h"
#include "tests/engine/render/TextureTestSupport.h"
#include "tests/support/TempDir.h"

#include <filesystem>

using namespace texturetest;

namespace {

// TextureCache is one shared instance, so each test starts and ends with it emptied; the global
// TextureSearchFolder is cleared at both ends too.
class TextureCacheTest : public tmtest::NullDeviceTest {
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        TextureCache::Instance().DeviceDestroyed();
        TextureSearchFolder.clear();
        // The temp folder as a Windows path ending in a backslash, so a full name is m_folder
        // followed by the file name.
        m_folder = platform::WindowsPath(m_dir.path()) + "\\";
    }
    void TearDown() override
    {
        TextureCache::Instance().DeviceDestroyed();
        TextureSearchFolder.clear();
        NullDeviceTest::TearDown();
    }

    void Write(const std::string& name, uint32_t colour)
    {
        ASSERT_TRUE(tmtest::WriteFile(m_dir.file(name), SolidTga(2, 2, colour)));
    }
    // The level-0 texel at (0, 0), or 0 for an empty handle.
    static uint32_t Colour(const TextureHandle& handle)
    {
        return handle.GetTexture() ? TexelAt(handle.GetTexture(), 0, 0, 0) : 0;
    }

    tmtest::TempDir m_dir;
    std::string m_folder;
    TextureLoader m_disk;
};

TEST_F(TextureCacheTest, SharesATextureWhileItLivesAndLoadsAgainAfter)
{
    Write("a.tga", 0xFF102030);
    const std::string name = m_folder + "a.tga";
    TextureHandle first = m_disk.Load(name.c_str(), m_device);
    TextureHandle second = m_disk.Load(name.c_str(), m_device);
    ASSERT_NE(first.GetTexture(), nullptr);
    EXPECT_EQ(second.GetTexture(), first.GetTexture());
    // Two handles share the one texture, so the strong count is 2.
    EXPECT_EQ(first.Counts().strong, 2);
    EXPECT_EQ(Colour(first), 0xFF102030u);

    // Once every handle let go, the texture is gone and the name loads anew.
    first.Release();
    second.Release();
    EXPECT_EQ(first.GetTexture(), nullptr);
    // Nothing is left on the device, so the cache held no reference of its own once the handles
    // let go.
    EXPECT_TRUE(platform::d3d9::LiveObjects(m_device).empty());
    EXPECT_FALSE(TextureCache::Instance().Find(name).IsValid());
    TextureHandle again = m_disk.Load(name.c_str(), m_device);
    EXPECT_EQ(Colour(again), 0xFF102030u);
    EXPECT_TRUE(TextureCache::Instance().Find(name).IsValid());

    // A missing or broken file gives an empty handle and caches nothing.
    ASSERT_TRUE(tmtest::WriteFile(m_dir.file("broken.tga"), "not a picture"));
    // Each bad name gives an empty handle that still counts one strong owner, and the cache holds
    // no entry under the full name.
    for (const char* bad : {"missing.tga", "broken.tga"}) {
        const TextureHandle none = m_disk.Load((m_folder + bad).c_str(), m_device);
        EXPECT_EQ(none.GetTexture(), nullptr) << bad;
        EXPECT_EQ(none.Counts().strong, 1) << bad;
        EXPECT_FALSE(TextureCache::Instance().Find(m_folder + bad).IsValid()) << bad;
    }
}

TEST_F(TextureCacheTest, SearchFolderComesFirstButTheKeyIsTheBareName)
{
    Write("here/b.tga", 0xFF0000FF);
    Write("here/c.tga", 0xFF00FF00);
    Write("models/b.tga", 0xFFFF0000);
    // The working folder is restored right after the loads and before any expectation, so later
    // tests run in the folder they started in.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(m_dir.file("here"));
    // b.tga exists both in here/, the working folder, and in models/, the search folder; the
    // search folder's red copy must win, while c.tga is found only in the working folder.
    TextureSearchFolder = m_folder + "models\\";

    const TextureHandle b = m_disk.Load("b.tga", m_device);
    const TextureHandle c = m_disk.Load("c.tga", m_device); // not in the search folder
    std::filesystem::current_path(previous);

    EXPECT_EQ(Colour(b), 0xFFFF0000u);
    EXPECT_EQ(Colour(c), 0xFF00FF00u);
    EXPECT_TRUE(TextureCache::Instance().Find("b.tga").IsValid());
    EXPECT_FALSE(TextureCache::Instance().Find(TextureSearchFolder + "b.tga").IsValid());
    EXPECT_FALSE(TextureCache::Instance().Find("B.tga").IsValid()); // names are compared exactly
}

TEST_F(TextureCacheTest, PackLoadersShareTheCacheByBareName)
{
    // fin.tga has a different colour in each pack, so the texel shows which pack's picture was
    // loaded.
    MemoryPack first({{"fin.tga", SolidTga(2, 2, 0xFF112233)}, {"broken.tga", "no picture here"}});
    MemoryPack second({{"fin.tga", SolidTga(2, 2, 0xFF445566)}});
    PackTextureLoader fromFirst(first.get()), fromSecond(second.get());

    TextureHandle a = fromFirst.Load("fin.tga", m_device);
    EXPECT_EQ(Colour(a), 0xFF112233u);
    // The second pack's picture of the same name is not loaded while the first lives.
    TextureHandle b = fromSecond.Load("fin.tga", m_device);
    EXPECT_EQ(b.GetTexture(), a.GetTexture());
    a.Release();
    b.Release();
    EXPECT_EQ(Colour(fromSecond.Load("fin.tga", m_device)), 0xFF445566u);

    for (const char* bad : {"gill.tga", "broken.tga"}) {
        const TextureHandle none = fromFirst.Load(bad, m_device);
        EXPECT_EQ(none.GetTexture(), nullptr) << bad;
        EXPECT_FALSE(TextureCache::Instance().Find(bad).IsValid()) << bad;
    }
    // A loader with no pack gives an empty handle.
    EXPECT_EQ(PackTextureLoader(nullptr).Load("fin.tga", m_device).GetTexture(), nullptr);
}

TEST_F(TextureCacheTest, DeviceDestroyedDropsEntriesButNotLiveTextures)
{
    MemoryPack pack({{"sand.tga", SolidTga(4, 4, 0xFF808080)}});
    PackTextureLoader loader(pack.get());
    const TextureHandle before = loader.Load("sand.tga", m_device);
    ASSERT_NE(before.GetTexture(), nullptr);

    // Losing and resetting the device keep the entry. Only DeviceDestroyed drops it, and even then
    // the handle keeps its texture, so the next load makes a new one.
    EXPECT_EQ(TextureCache::Instance().DeviceLost(), S_OK);
    EXPECT_EQ(TextureCache::Instance().DeviceReset(m_device, nullptr), S_OK);
    EXPECT_TRUE(TextureCache::Instance().Find("sand.tga").IsValid());

    EXPECT_EQ(TextureCache::Instance().DeviceDestroyed(), S_OK);
    EXPECT_FALSE(TextureCache::Instance().Find("sand.tga").IsValid());
    EXPECT_EQ(Colour(before), 0xFF808080u); // still a valid texture
    const TextureHandle after = loader.Load("sand.tga", m_device);
    EXPECT_NE(after.GetTexture(), before.GetTexture());
}

} // namespace
