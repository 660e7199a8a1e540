// The side files of a model: the stem the package's entries are named by, a package with only its
// attribute entry, entries found without regard to case, and an animation entry of two blocks
// that gives one set per block named after it.

#include "fishmodel/ModelFileLoader.h"

#include "engine/io/PackSource.h"
#include "fishmodel/ModelTemplates.h"
#include "platform/win32/HostPath.h"
#include "tests/fishmodel/AnimationBlockBytes.h"
#include "tests/fishmodel/AttributeText.h"
#include "tests/fishmodel/SpineScene.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tmtest {
namespace {

TEST(ModelFileLoaderTest, TheStemIsTheFileNameWithoutFolderOrExtension)
{
    const struct {
        const char* name;
        const char* stem;
    } cases[] = {
        {"fish\\KQ1234.kmf", "KQ1234"},
        {"fish/KQ1234.kmf", "KQ1234"},
        {"C:\\a.b\\fish\\KQ9.x", "KQ9"},
        {"KQ7", "KQ7"},
        {"a.b\\c", "a"}, // the last "." lies in a folder name
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModelFileLoader::Stem(c.name), c.stem) << (c.name ? c.name : "null");
}

// Three sets in one block, the first keyed on frame, the others elsewhere.
BlockBytes ThreeSets(const std::string& frame)
{
    BlockBytes b;
    b.U32(3);
    b.Name("first").U32(1).Name(frame).U32(2).Key(0, 0).Key(2400, 1);
    b.Name("second").U32(1).Name("S02").U32(1).Key(0, 1);
    b.Name("third").U32(1).Name("S03").U32(1).Key(0, 2);
    return b;
}

class ModelFileLoaderPackTest : public ::testing::Test {
protected:
    ModelFileLoader Visit(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        EXPECT_TRUE(WriteModelPack(m_dir, "KQ5", "KQ5", entries));
        PackSource source(platform::WindowsPath(m_dir.file("KQ5.kmf")).c_str());
        ModelFileLoader loader;
        source.Accept(loader);
        return loader;
    }

    TempDir m_dir;
};

TEST_F(ModelFileLoaderPackTest, AnAttributeEntryAloneGivesItsBytesOnly)
{
    const std::string att = AttFile(RawBlock().Whole());
    ModelFileLoader loader = Visit({{"KQ5.x", SpineScene().File()}, {"kq5.ATT", att}});
    ASSERT_TRUE(loader.attributeBytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(loader.attributeBytes->data),
                  static_cast<size_t>(loader.attributeBytes->size)),
        att);
    EXPECT_FALSE(loader.animationSets);
    EXPECT_TRUE(loader.intervals.empty());

    ModelFileLoader none = Visit({{"KQ5.x", SpineScene().File()}});
    EXPECT_FALSE(none.attributeBytes);
}

TEST_F(ModelFileLoaderPackTest, EachAnimationBlockGivesItsFirstSetUnderItsOwnName)
{
    const std::string anim = std::string("xof 0303txt 0032\n") + ModelTemplates::AnimationTemplates()
        + ThreeSets("S01").XObject("Swim") + "SRTKey { 0; 1,1,1; 0,0,0,1; 0,0,0; }\n"
        + ThreeSets("S02").XObject("Turn");
    ModelFileLoader loader = Visit({{"KQ5.x", SpineScene().File()}, {"KQ5.anim", anim}});
    ASSERT_TRUE(loader.animationSets);
    ASSERT_EQ(loader.animationSets->Count(), 2u);
    EXPECT_EQ(loader.animationSets->At(0)->Name(), "Swim");
    EXPECT_EQ(loader.animationSets->At(1)->Name(), "Turn");
    EXPECT_EQ(loader.animationSets->At(0)->IndexOf("S01"), 0);
    EXPECT_EQ(loader.animationSets->At(1)->IndexOf("S01"), -1);

    // An entry that does not define its block template, or breaks off, gives an empty list.
    for (const std::string& broken : {std::string("xof 0303txt 0032\n") + ThreeSets("S01").XObject("Swim"),
             anim.substr(0, anim.size() / 2)}) {
        ModelFileLoader refused = Visit({{"KQ5.x", SpineScene().File()}, {"KQ5.anim", broken}});
        ASSERT_TRUE(refused.animationSets);
        EXPECT_EQ(refused.animationSets->Count(), 0u);
    }
}

} // namespace
} // namespace tmtest
