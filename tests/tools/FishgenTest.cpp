// fishgen as a program: the shipped species set and the food pellet, every file read back by the
// program's own readers where they exist (packs, pictures, the timing file) and otherwise by the
// independent checks beside this test (scenes, attribute blocks, animation streams); the same
// bytes on every run; and the contact sheet of all species for people to look at.

#include "tests/support/TempDir.h"
#include "tests/tools/FishFileChecks.h"
#include "tests/tools/GeneratorRun.h"
#include "tests/tools/XTextTree.h"

#include "engine/io/DataStream.h"
#include "engine/io/ResourcePack.h"
#include "fishmodel/ConfigXml.h"
#include "platform/win32/HostPath.h"
#include "ui/toolkit/DibImage.h"

#include <d3dx9tex.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tmtest::RunGenerator;

using tmtest::XNode;
using tmtest::XTextTree;

// The species set of the install folder: which road, material flags and textures each takes.
enum class Road { Skinned, RigidMesh, ThreeFrames, SceneAnimated };
// One species: its number, how its model is built, the flag bytes its attribute block must set,
// whether its pack holds a bump map and a diffuse texture, and lightmaps as a bit mask where bit 0
// stands for -L1. E.g. 5 (bits 0 and 2) asks for -L1 and -L3.
struct Row {
    int number;
    Road road;
    bool layers, lightmap, blur, twoSided;
    bool bump;
    int lightmaps; // bits of -L1, -L2, -L3
    bool textured;
};
// Field order: number, road, layers, lightmap, blur, twoSided, bump, lightmaps, textured. Every
// test loops over these eleven rows, and the stage test relies on the digits of their numbers.
const Row kTable[] = {
    {1100, Road::Skinned, false, false, false, false, true, 0, true},
    {1203, Road::RigidMesh, false, false, false, false, false, 0, true},
    {1900, Road::Skinned, true, false, false, false, true, 0, true},
    {2300, Road::ThreeFrames, false, false, false, false, false, 0, true},
    {3500, Road::Skinned, false, false, false, true, false, 0, true},
    {4600, Road::Skinned, true, false, false, false, false, 0, true},
    {5700, Road::Skinned, false, true, false, false, true, 5, true},
    {6800, Road::Skinned, false, true, true, false, true, 2, true},
    {7900, Road::Skinned, true, true, false, false, false, 1, true},
    {8900, Road::Skinned, true, true, true, false, true, 7, true},
    {9900, Road::SceneAnimated, false, false, false, false, true, 0, true},
};

// KQ followed by the number, e.g. 1100 gives KQ1100, the stem of every file of that species.
std::string Stem(int number)
{
    return "KQ" + std::to_string(number);
}

// A pack's entries, read through the program's pack reader.
class Pack {
public:
    explicit Pack(const std::string& path)
    {
        m_open = m_pack.Open(platform::WindowsPath(path).c_str(), DataStream::ModeFile);
    }
    bool Open() const { return m_open; }
    // Only a positive index counts as found; Names reads indices 1 to Count(), so 0 is never an
    // entry.
    bool Has(const std::string& name) const { return m_pack.FindEntry(name.c_str()) > 0; }
    // An entry that cannot be read comes back as an empty string, which the format checks then
    // reject.
    std::string Read(const std::string& name)
    {
        DataBlock* block = m_pack.ReadEntry(name.c_str());
        return block
            ? std::string(reinterpret_cast<const char*>(block->data), static_cast<size_t>(block->size))
            : std::string();
    }
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (int i = 1; i <= m_pack.Count(); ++i)
            names.insert(m_pack.EntryName(i));
        return names;
    }

private:
    ResourcePack m_pack;
    bool m_open = false;
};

// The attribute block of an ".att" file: FishAtt2's 40 DWORDs or FishAtt1's first 80 bytes.
struct Block {
    uint8_t bytes[160] = {};
    float F(int at) const
    {
        float v;
        std::memcpy(&v, bytes + at, 4);
        return v;
    }
    int32_t I(int at) const
    {
        int32_t v;
        std::memcpy(&v, bytes + at, 4);
        return v;
    }
};

void PutWord(Block& b, int at, uint32_t word)
{
    std::memcpy(b.bytes + at, &word, 4);
}

::testing::AssertionResult ReadBlock(const XTextTree& att, Block* block, bool* shortForm)
{
    // Exactly one of the two templates must appear. FishAtt2's 40 values go in as words at 4-byte
    // steps. FishAtt1's 23 values are 6 floats (bytes 0 to 23), 4 single bytes (24 to 27) and 13
    // words (28 to 79).
    const std::vector<const XNode*> two = att.ObjectsOf("FishAtt2"), one = att.ObjectsOf("FishAtt1");
    if (two.size() + one.size() != 1)
        return ::testing::AssertionFailure() << "not exactly one FishAtt1 or FishAtt2";
    *shortForm = !one.empty();
    if (!two.empty()) {
        if (two[0]->values.size() != 40)
            return ::testing::AssertionFailure() << "FishAtt2 holds " << two[0]->values.size() << " values";
        for (int i = 0; i < 40; ++i)
            PutWord(*block, i * 4, static_cast<uint32_t>(two[0]->Count(static_cast<size_t>(i))));
        return ::testing::AssertionSuccess();
    }
    const XNode& n = *one[0];
    if (n.values.size() != 6 + 4 + 13)
        return ::testing::AssertionFailure() << "FishAtt1 holds " << n.values.size() << " values";
    for (int i = 0; i < 6; ++i) {
        // The first six FishAtt1 values are read as numbers and stored as float bits, whereas each
        // FishAtt2 value is taken as an integer word, so its floats arrive as raw bits.
        const float v = static_cast<float>(n.Number(static_cast<size_t>(i)));
        std::memcpy(block->bytes + i * 4, &v, 4);
    }
    for (int i = 0; i < 4; ++i)
        block->bytes[24 + i] = static_cast<uint8_t>(n.Count(6 + static_cast<size_t>(i)));
    for (int i = 0; i < 13; ++i)
        PutWord(*block, 28 + i * 4, static_cast<uint32_t>(n.Count(10 + static_cast<size_t>(i))));
    return ::testing::AssertionSuccess();
}

// Member values of the controller templates (nested vectors and arrays inline).
const std::map<std::string, size_t> kControllerValues = {
    {"BoxWaveControl", 6 + 3 + 3 + 3},
    {"HingeControl", 6 + 1 + 2 + 9},
    {"HingeControl1", 6 + 1 + 2 + 9 + 1 + 11},
    {"MorphControl", 3 + 4 + 6},
    {"FishType", 1},
};

class FishgenTest : public ::testing::Test {
protected:
    // The fish the build made into its install folder; without a build folder, a run of our own.
    static void SetUpTestSuite()
    {
        // An existing build's install folder is checked as it is. Only without one does the suite
        // run fishgen into a temporary folder, and SetUp checks that run's exit status before
        // every test.
        const char* build = std::getenv("TM_BUILD_DIR");
        if (build && std::filesystem::is_directory(std::string(build) + "/install/fish")) {
            s_folder = std::string(build) + "/install";
            s_status = 0;
            return;
        }
        s_temp = new tmtest::TempDir();
        s_folder = s_temp->path();
        s_status = RunGenerator("fishgen", "'" + s_folder + "'");
    }
    static void TearDownTestSuite()
    {
        delete s_temp;
        s_temp = nullptr;
    }
    // Every test stops here unless fishgen exited with 0, since the files it would read cannot
    // then be relied on.
    void SetUp() override { ASSERT_EQ(s_status, 0) << "fishgen failed"; }

    static std::string File(const std::string& name) { return s_folder + "/" + name; }
    static std::string Fish(const std::string& name) { return File("fish/" + name); }
    // Failures are reported with EXPECT, so the test goes on with an empty string, which later
    // checks reject.
    static std::string Read(const std::string& path)
    {
        std::string bytes;
        EXPECT_TRUE(tmtest::ReadFile(path, &bytes)) << path;
        return bytes;
    }
    // A parse failure is reported, and the test goes on with whatever tree the parser left.
    static XTextTree Parse(const std::string& text, const std::string& what)
    {
        XTextTree tree;
        std::string error;
        EXPECT_TRUE(tmtest::ParseXText(text, &tree, &error)) << what << ": " << error;
        return tree;
    }

    static tmtest::TempDir* s_temp;
    static std::string s_folder;
    static int s_status;
};

tmtest::TempDir* FishgenTest::s_temp = nullptr;
std::string FishgenTest::s_folder;
int FishgenTest::s_status = -1;

TEST_F(FishgenTest, ShipsTheSpeciesSetWithEveryStageFilled)
{
    // Five catalogue and model files per species, 55 in all, and nothing else may lie in fish.
    std::set<std::string> expected;
    for (const Row& row : kTable) {
        for (const char* ext : {".kmf", ".bmp", ".tga", ".txt", ".bok"})
            expected.insert(Stem(row.number) + ext);
    }
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(File("fish")))
        found.insert(entry.path().filename().string());
    EXPECT_EQ(found, expected) << "nothing but the species files may lie in the fish folder";
    EXPECT_TRUE(std::filesystem::is_regular_file(File("media/food.kmf")));

    // Species ABCD swims in stage s when its hundreds digit B >= s and its thousands digit A <= s.
    for (int stage = 1; stage <= 9; ++stage) {
        int eligible = 0;
        for (const Row& row : kTable) {
            // E.g. 2300 swims only in stages 2 and 3, and 1900 in stages 1 to 9. Every stage from
            // 1 to 9 needs at least one species.
            if ((row.number % 1000) / 100 >= stage && row.number / 1000 <= stage)
                ++eligible;
        }
        EXPECT_GT(eligible, 0) << "stage " << stage;
    }
}

TEST_F(FishgenTest, PacksHoldTheirEntriesInEveryChunkForm)
{
    std::set<char> forms;
    bool deflatedDirectory = false;
    std::set<std::string> textures;
    // Checks one pack: its entry names, that ResourcePack::Probe accepts the file, and how
    // ReadPackLayout finds each entry stored. Forms and directory compression are pooled over all
    // packs, so each form need appear in only some pack. Each texture name may appear in only one
    // pack and must start with its stem and a dash.
    auto checkPack
        = [&](const std::string& path, const std::string& stem, const std::set<std::string>& entries) {
              Pack pack(path);
              ASSERT_TRUE(pack.Open()) << path;
              EXPECT_EQ(pack.Names(), entries) << stem;
              uint8_t mask = 0xff;
              EXPECT_TRUE(ResourcePack::Probe(platform::WindowsPath(path).c_str(), &mask))
                  << "the header names the stem: " << stem;
              tmtest::PackLayout layout;
              ASSERT_TRUE(tmtest::ReadPackLayout(Read(path), &layout)) << stem;
              deflatedDirectory = deflatedDirectory || layout.directoryDeflated;
              for (const auto& [name, form] : layout.entryForm) {
                  forms.insert(form);
                  if (name.find(".tga") != std::string::npos || name.find(".dds") != std::string::npos) {
                      EXPECT_TRUE(textures.insert(name).second) << "texture " << name << " is in two packs";
                      EXPECT_EQ(name.rfind(stem + "-", 0), 0u) << name;
                  }
              }
          };
    for (const Row& row : kTable) {
        const std::string stem = Stem(row.number);
        std::set<std::string> entries = {stem + ".x", stem + ".att"};
        // Expected entries follow the row: .anim for Skinned and ThreeFrames, .time for all but
        // RigidMesh, -d.tga when textured, -b.dds with bump, and one -Ln.tga per lightmap bit.
        if (row.road == Road::Skinned || row.road == Road::ThreeFrames)
            entries.insert(stem + ".anim");
        if (row.road != Road::RigidMesh)
            entries.insert(stem + ".time");
        if (row.textured)
            entries.insert(stem + "-d.tga");
        if (row.bump)
            entries.insert(stem + "-b.dds");
        for (int bit = 0; bit < 3; ++bit) {
            if (row.lightmaps & (1 << bit))
                entries.insert(stem + "-L" + std::to_string(bit + 1) + ".tga");
        }
        checkPack(Fish(stem + ".kmf"), stem, entries);
    }
    checkPack(File("media/food.kmf"), "food", {"food.x", "food.att", "food-d.tga"});
    // All three chunk forms must occur somewhere, and at least one pack must deflate its
    // directory.
    EXPECT_EQ(forms, (std::set<char> {'p', 'r', 'd'}));
    EXPECT_TRUE(deflatedDirectory);
}

TEST_F(FishgenTest, TexturesArePowerOfTwoPicturesTheProgramLoads)
{
    for (const Row& row : kTable) {
        const std::string stem = Stem(row.number);
        Pack pack(Fish(stem + ".kmf"));
        for (const std::string& name : pack.Names()) {
            const bool dds = name.find(".dds") != std::string::npos;
            if (!dds && name.find(".tga") == std::string::npos)
                continue;
            const std::string bytes = pack.Read(name);
            D3DXIMAGE_INFO info;
            ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(bytes.data(), static_cast<UINT>(bytes.size()), &info),
                D3D_OK)
                << name;
            // A power of two has one bit set, so w & (w - 1) is 0: 256 & 255 is 0, while 96 & 95
            // is 64.
            EXPECT_EQ(info.Width & (info.Width - 1), 0u) << name;
            EXPECT_EQ(info.Height & (info.Height - 1), 0u) << name;
            EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8) << name;
            EXPECT_EQ(info.ImageFileFormat, dds ? D3DXIFF_DDS : D3DXIFF_TGA) << name;
            const bool diffuse = name == stem + "-d.tga";
            // Only the stem's diffuse texture may contain -d., and every name has exactly one dot.
            EXPECT_EQ(name.find("-d.") != std::string::npos, diffuse) << "only the diffuse texture holds -d.";
            EXPECT_EQ(std::count(name.begin(), name.end(), '.'), 1) << name;
        }
    }
}

TEST_F(FishgenTest, ScenesHoldTheSpineMeshSkinAndTaggedParts)
{
    for (const Row& row : kTable) {
        const std::string stem = Stem(row.number);
        SCOPED_TRACE(stem);
        Pack pack(Fish(stem + ".kmf"));
        const XTextTree scene = Parse(pack.Read(stem + ".x"), stem + ".x");
        tmtest::SceneFacts facts;
        ASSERT_TRUE(tmtest::CheckScene(scene, stem, &facts));

        // drawnFaces counts only faces of non-tag materials, so the tag copies of body vertices do
        // not inflate it.
        EXPECT_GE(facts.drawnFaces, 800u);
        EXPECT_LE(facts.drawnFaces, 3200u);
        // A rigid mesh has no skin and no S frames and holds its mesh in Scene_Root itself.
        // Three-frame models have exactly S01 to S03, and the other roads at least four.
        switch (row.road) {
        case Road::RigidMesh:
            EXPECT_FALSE(facts.skinned);
            EXPECT_EQ(facts.spineFrames, 0);
            EXPECT_TRUE(facts.frames.front().holdsMesh);
            break;
        case Road::ThreeFrames:
            EXPECT_TRUE(facts.skinned);
            EXPECT_EQ(facts.spineFrames, 3);
            break;
        default:
            EXPECT_TRUE(facts.skinned);
            EXPECT_GE(facts.spineFrames, 4);
        }
        // The body material: the first "-d." texture, or no texture at all.
        const auto body = std::find_if(facts.textures.begin(), facts.textures.end(),
            [](const std::string& t) { return t.find("-d.") != std::string::npos; });
        EXPECT_EQ(body != facts.textures.end(), row.textured);
        // Translucent fin subsets, on the body texture.
        size_t translucent = 0;
        // Translucent here means an alpha below 1 on a non-tag material; every species needs one,
        // and 1900 exactly two.
        for (size_t m = 0; m < facts.alpha.size(); ++m) {
            if (facts.alpha[m] < 1.0 && facts.textures[m].rfind("0000-", 0) != 0)
                ++translucent;
        }
        EXPECT_GE(translucent, 1u);
        // Each skinned scene defines the skinning templates it uses with their published GUIDs.
        if (facts.skinned) {
            ASSERT_TRUE(scene.Template("XSkinMeshHeader"));
            EXPECT_EQ(scene.Template("XSkinMeshHeader")->guid, "3CF169CE-FF7C-44ab-93C0-F78F62D172E2");
            ASSERT_TRUE(scene.Template("SkinWeights"));
            EXPECT_EQ(scene.Template("SkinWeights")->guid, "6F0D123B-BAD2-4167-A0D0-80224F25FABB");
        }
        if (row.number == 1100) {
            // Every table part, the mouth's morph frames, a lower-case sub-frame, fin and jaw bones.
            for (const char* part : {"ta", "do", "ab", "py", "pel", "per", "ey", "mo1", "mo2", "mo3"}) {
                EXPECT_NE(std::find(facts.tags.begin(), facts.tags.end(), part), facts.tags.end()) << part;
            }
            EXPECT_NE(std::find(facts.spine.begin(), facts.spine.end(), "S02a"), facts.spine.end());
            EXPECT_GT(facts.bones, facts.spine.size());
        }
        if (row.number == 1900) {
            EXPECT_EQ(translucent, 2u);
        }
    }
}

TEST_F(FishgenTest, SceneAnimationRunsEveryKeyForm)
{
    Pack pack(Fish("KQ9900.kmf"));
    const XTextTree scene = Parse(pack.Read("KQ9900.x"), "KQ9900.x");
    EXPECT_FALSE(pack.Has("KQ9900.anim"));
    ASSERT_TRUE(scene.Template("SRTKeys"));
    EXPECT_EQ(scene.Template("SRTKeys")->guid, "901B8348-B00A-4188-B8D9-01209DA657E3");
    ASSERT_TRUE(scene.Template("BinaryAnimationBlock"));
    EXPECT_EQ(scene.Template("BinaryAnimationBlock")->guid, "B52742EE-5045-4878-803B-DEA02DABDB3E");
    // Only KQ9900 is tested here: it has two top-level frames and one top-level mesh, and it
    // carries its animation in the scene rather than in an .anim entry.
    EXPECT_EQ(scene.ObjectsOf("Frame").size(), 2u) << "a second top-level frame";
    EXPECT_EQ(scene.ObjectsOf("Mesh").size(), 1u) << "a mesh outside every frame";
    ASSERT_FALSE(scene.ObjectsOf("AnimationSet").empty());

    std::set<unsigned long> keyTypes;
    bool srt = false;
    for (const XNode& animation : scene.ObjectsOf("AnimationSet").front()->children) {
        ASSERT_EQ(animation.type, "Animation");
        ASSERT_EQ(animation.references.size(), 1u);
        std::map<unsigned long, std::vector<unsigned long>> times; // per key type
        for (const XNode& child : animation.children) {
            if (child.type == "SRTKeys") {
                srt = true;
                // SRTKeys: a key count, then 11 values per key.
                EXPECT_EQ(child.values.size(), 1 + child.Count(0) * 11);
            } else if (child.type == "AnimationKey") {
                // AnimationKey values: key type, key count, then per key its time, a value count
                // and the values: 4 for type 0 (rotation), 3 for types 1 and 2 (scale, position),
                // 16 for type 4 (matrix). E.g. two type-0 keys need 2 + 2 * 6 = 14 values.
                const unsigned long type = child.Count(0), keys = child.Count(1);
                keyTypes.insert(type);
                const size_t per = type == 4 ? 16 : type == 0 ? 4 : 3;
                ASSERT_EQ(child.values.size(), 2 + keys * (2 + per));
                for (unsigned long k = 0; k < keys; ++k) {
                    EXPECT_EQ(child.Count(2 + k * (2 + per) + 1), per);
                    times[type].push_back(child.Count(2 + k * (2 + per)));
                }
            }
        }
        // Rotation, scale and position keys come at the same times, so no part falls back to a
        // default.
        if (times.count(0)) {
            // times[1] and times[2] are created empty if absent, so rotation keys without matching
            // scale and position lists fail.
            EXPECT_TRUE(times[0] == times[1] && times[1] == times[2]) << animation.references[0];
        }
    }
    // Across all animations each key form, 0, 1, 2 and 4, must appear.
    EXPECT_EQ(keyTypes, (std::set<unsigned long> {0, 1, 2, 4}));
    EXPECT_TRUE(srt);
    const std::vector<const XNode*> blocks = scene.ObjectsOf("BinaryAnimationBlock");
    ASSERT_EQ(blocks.size(), 1u);
    std::vector<tmtest::AnimSetRecord> sets;
    ASSERT_TRUE(tmtest::DecodeAnimBlock(*blocks[0], &sets));
    EXPECT_EQ(sets.size(), 2u);
}

TEST_F(FishgenTest, AnimationStreamsDecodeExactlyAndMoveTheirFrames)
{
    for (const Row& row : kTable) {
        // Only Skinned and ThreeFrames species carry an .anim entry.
        if (row.road != Road::Skinned && row.road != Road::ThreeFrames)
            continue;
        const std::string stem = Stem(row.number);
        SCOPED_TRACE(stem);
        Pack pack(Fish(stem + ".kmf"));
        const XTextTree scene = Parse(pack.Read(stem + ".x"), stem + ".x");
        tmtest::SceneFacts facts;
        ASSERT_TRUE(tmtest::CheckScene(scene, stem, &facts));
        const XTextTree anim = Parse(pack.Read(stem + ".anim"), stem + ".anim");
        ASSERT_TRUE(anim.Template("BinaryAnimationBlock"));
        EXPECT_EQ(anim.Template("BinaryAnimationBlock")->guid, "B52742EE-5045-4878-803B-DEA02DABDB3E");
        const std::vector<const XNode*> blocks = anim.ObjectsOf("BinaryAnimationBlock");
        ASSERT_FALSE(blocks.empty());
        // For 1100, two blocks, the first holding two sets.
        if (row.number == 1100) {
            EXPECT_EQ(blocks.size(), 2u);
        }
        std::set<std::string> keyed;
        for (size_t b = 0; b < blocks.size(); ++b) {
            std::vector<tmtest::AnimSetRecord> sets;
            ASSERT_TRUE(tmtest::DecodeAnimBlock(*blocks[b], &sets));
            if (row.number == 1100 && b == 0) {
                EXPECT_EQ(sets.size(), 2u);
            }
            // Only the first set of each block is checked; DecodeAnimBlock refuses a set count of
            // 0, so front() is valid after it succeeds.
            for (const tmtest::AnimTrackRecord& track : sets.front().tracks) {
                keyed.insert(track.frame);
                const auto frame = std::find_if(facts.frames.begin(), facts.frames.end(),
                    [&](const tmtest::SceneFrame& f) { return f.name == track.frame; });
                ASSERT_NE(frame, facts.frames.end()) << track.frame;
                ASSERT_GE(track.keys.size(), 2u);
                // The last key's time must be positive and the times strictly rising, so each
                // track spans some time.
                EXPECT_GT(track.keys.back().time, 0u);
                for (size_t k = 0; k < track.keys.size(); ++k) {
                    const tmtest::AnimKeyRecord& key = track.keys[k];
                    if (k > 0) {
                        EXPECT_GT(key.time, track.keys[k - 1].time);
                    }
                    const float* q = key.rotation;
                    // Rotation must be a unit quaternion, its squared length within 1e-4 of 1.
                    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-4);
                    // Keys keep the frame where the scene put it.
                    for (int i = 0; i < 3; ++i) {
                        EXPECT_NEAR(key.position[i], frame->translation[i], 1e-3) << track.frame;
                        EXPECT_EQ(key.scale[i], 1.0f);
                    }
                }
            }
        }
        // Spine bodies pose their spine themselves; three-frame models bend through their keys.
        const bool keysSpine = keyed.count("S01") && keyed.count("S02") && keyed.count("S03");
        // keysSpine holds only when S01, S02 and S03 are all keyed, and it must hold exactly for
        // ThreeFrames.
        EXPECT_EQ(keysSpine, row.road == Road::ThreeFrames);
        EXPECT_TRUE(keyed.count("FinC")) << "the tail flutters";
    }
}

TEST_F(FishgenTest, TimingFilesReadThroughTheProgramsReaderWithinTheCycle)
{
    for (const Row& row : kTable) {
        const std::string stem = Stem(row.number);
        Pack pack(Fish(stem + ".kmf"));
        // RigidMesh species have no .time entry and are skipped.
        if (!pack.Has(stem + ".time"))
            continue;
        SCOPED_TRACE(stem);
        ConfigXml config;
        std::istringstream in(pack.Read(stem + ".time"));
        ASSERT_TRUE(config.Load(in));
        ASSERT_FALSE(config.GetIntervals().empty());
        if (row.number == 1100) {
            EXPECT_EQ(config.GetIntervals().size(), 2u);
        }
        // The period of sequence "A": the last key of the first kept set.
        double period = 0.0;
        if (pack.Has(stem + ".anim")) {
            const XTextTree anim = Parse(pack.Read(stem + ".anim"), stem + ".anim");
            std::vector<tmtest::AnimSetRecord> sets;
            ASSERT_TRUE(tmtest::DecodeAnimBlock(*anim.ObjectsOf("BinaryAnimationBlock").front(), &sets));
            for (const tmtest::AnimTrackRecord& t : sets.front().tracks)
                period = std::max(period, t.keys.back().time / 4800.0);
        } else {
            const XTextTree scene = Parse(pack.Read(stem + ".x"), stem + ".x");
            for (const XNode& animation : scene.ObjectsOf("AnimationSet").front()->children) {
                for (const XNode& keys : animation.children) {
                    if (keys.type == "SRTKeys")
                        period = std::max(period, keys.Number(1 + (keys.Count(0) - 1) * 11) / 4800.0);
                }
            }
        }
        ASSERT_GT(period, 0.0);
        std::vector<kiv::sev::SpeedInterval> fitted = config.GetIntervals();
        // Clamping a copy to the period must keep every interval. The original intervals must also
        // end within the period, start before their end and have a positive strength.
        ConfigXml::ClampToPeriod(fitted, period);
        EXPECT_EQ(fitted.size(), config.GetIntervals().size());
        for (const kiv::sev::SpeedInterval& i : config.GetIntervals()) {
            EXPECT_LT(i.start, i.end);
            EXPECT_LE(i.end, period + 1e-4);
            EXPECT_GT(i.strength, 0.0f);
        }
    }
}

TEST_F(FishgenTest, AttributeFilesCarryEachSpeciesBehaviour)
{
    for (const Row& row : kTable) {
        const std::string stem = Stem(row.number);
        SCOPED_TRACE(stem);
        Pack pack(Fish(stem + ".kmf"));
        const XTextTree att = Parse(pack.Read(stem + ".att"), stem + ".att");
        EXPECT_TRUE(att.templates.empty()) << "the program registers the attribute templates itself";
        Block b;
        bool shortForm = false;
        ASSERT_TRUE(ReadBlock(att, &b, &shortForm));
        EXPECT_EQ(shortForm, row.number == 1203);
        // Offsets follow the Block layout. FishAtt1 data ends at byte 79, so for 1203, the only
        // short form, every field checked from 80 on reads as zero.
        EXPECT_EQ(b.bytes[25] != 0, row.layers);
        EXPECT_EQ(b.bytes[26] != 0, row.lightmap);
        EXPECT_EQ(b.bytes[29] != 0, row.blur);
        EXPECT_EQ(b.bytes[31] != 0, row.twoSided);
        EXPECT_EQ(b.bytes[27] != 0, row.number == 1900) << "translucent sort";
        EXPECT_GT(b.F(4), 0.0f) << "normal speed";
        EXPECT_EQ(b.I(124) != 0, row.number == 3500) << "immune";
        EXPECT_EQ(b.I(128) != 0, row.number == 5700) << "refuses pellets";
        EXPECT_EQ(b.bytes[140] != 0, row.number == 4600) << "mixed schooling";
        EXPECT_EQ(b.bytes[141] != 0, row.number == 1900) << "young";
        EXPECT_EQ(b.F(120) > 0.0f, row.number == 9900) << "home";
        if (!shortForm) {
            EXPECT_NE(b.F(76), 0.0f) << "box factor";
        }
        switch (row.number) {
        case 1100:
            EXPECT_EQ(b.I(68), 3);
            break;
        case 1203:
            EXPECT_EQ(b.F(0), 0.0f) << "solitary";
            EXPECT_EQ(b.F(76), 0.0f) << "FishAtt1 leaves the box factor to its correction";
            break;
        case 1900:
            EXPECT_EQ(b.I(68), 1);
            break;
        case 2300:
            EXPECT_EQ(b.F(116), 2.0f);
            break;
        case 3500:
            EXPECT_FLOAT_EQ(b.F(108), 0.8f);
            break;
        case 4600:
            EXPECT_EQ(b.F(116), 1.0f);
            break;
        case 5700:
            for (int at : {32, 36, 40, 44, 52}) {
                EXPECT_NE(b.F(at), 0.0f) << at;
            }
            break;
        case 6800:
            EXPECT_GT(b.F(72), 0.0f);
            break;
        default:
            break;
        }

        // Controllers: each child holds its template's members, no divisor is zero.
        std::map<std::string, std::string> deformers;
        for (const XNode* d : att.ObjectsOf("SubDeformer")) {
            // deformers maps each SubDeformer name to the type of its first child, or to an empty
            // string when it has none.
            deformers[d->name] = d->children.empty() ? "" : d->children.front().type;
            if (d->children.empty())
                continue;
            const XNode& c = d->children.front();
            ASSERT_TRUE(kControllerValues.count(c.type)) << c.type;
            EXPECT_EQ(c.values.size(), kControllerValues.at(c.type)) << d->name;
            if (c.type == "BoxWaveControl") {
                EXPECT_GT(c.Number(2), 0.0) << "main length";
            }
            if (c.type == "HingeControl1") {
                // HingeControl1's value 19 is a word holding float bits, reinterpreted through
                // memcpy.
                uint32_t word = static_cast<uint32_t>(c.Count(19));
                float frequency;
                std::memcpy(&frequency, &word, 4);
                EXPECT_GT(frequency, 0.0f) << "hinge frequency";
            }
            if (c.type == "HingeControl" || c.type == "HingeControl1") {
                // Extent is the summed axis distance between values 9 to 11 and 12 to 14; equal
                // triples give 0 and fail.
                const double extent = std::fabs(c.Number(9) - c.Number(12))
                    + std::fabs(c.Number(10) - c.Number(13)) + std::fabs(c.Number(11) - c.Number(14));
                EXPECT_GT(extent, 0.0) << "hinge extent";
            }
        }
        if (row.number == 1900) {
            EXPECT_EQ(deformers["ta"], "HingeControl1");
            EXPECT_EQ(deformers["pel"], "HingeControl");
            EXPECT_EQ(deformers["per"], "HingeControl");
            EXPECT_EQ(deformers["do"], "FishType");
            EXPECT_EQ(deformers["mo"], "MorphControl");
            // operator[] would insert a missing name with an empty type, so the presence of ey is
            // asserted before its empty type is checked.
            ASSERT_TRUE(deformers.count("ey"));
            EXPECT_EQ(deformers["ey"], "");
            EXPECT_EQ(std::count_if(deformers.begin(), deformers.end(),
                          [](const auto& d) { return d.second == "BoxWaveControl"; }),
                1);
            for (const XNode* d : att.ObjectsOf("SubDeformer")) {
                if (d->name == "mo") {
                    EXPECT_GT(d->children.front().Count(1), 0u) << "the mouth holds at a stop point";
                }
            }
        }
        if (row.number == 1100) {
            const std::vector<const XNode*> control = att.ObjectsOf("AnimationControl");
            ASSERT_EQ(control.size(), 1u);
            for (const XNode& list : control[0]->children) {
                // Each BString counts its characters and the terminating NUL.
                size_t at = 1;
                const size_t lists = list.type == "BStringList2" ? 2 : 1;
                // BStringList2 holds two strings per counted entry. Each string is a count of its
                // characters plus the NUL, then that many values: A is 2, A's code, 0, which moves
                // at by 3. The list must end exactly at its last value.
                for (size_t n = 0; n < lists * list.Count(0); ++n) {
                    const size_t count = list.Count(at);
                    ASSERT_GT(count, 1u);
                    EXPECT_EQ(list.Count(at + count), 0u) << "NUL last";
                    at += 1 + count;
                }
                EXPECT_EQ(at, list.values.size());
            }
        }
    }
}

TEST_F(FishgenTest, FoodPelletSinksAndIsNeverPrey)
{
    Pack pack(File("media/food.kmf"));
    ASSERT_TRUE(pack.Open());
    tmtest::SceneFacts facts;
    ASSERT_TRUE(tmtest::CheckScene(Parse(pack.Read("food.x"), "food.x"), "food", &facts));
    EXPECT_FALSE(facts.skinned);
    EXPECT_EQ(facts.spineFrames, 0);
    Block b;
    bool shortForm = true;
    // shortForm starts true, so the check below fails unless ReadBlock finds FishAtt2.
    ASSERT_TRUE(ReadBlock(Parse(pack.Read("food.att"), "food.att"), &b, &shortForm));
    EXPECT_FALSE(shortForm);
    EXPECT_EQ(b.F(0), 0.0f);
    EXPECT_GT(b.F(108), 0.5f) << "sinks";
    // Dropped beside the camera, a pellet must cross into view within seconds, yet stay slower
    // than the fish that chase it.
    EXPECT_GE(b.F(4), 1.0f) << "lengths a second";
    EXPECT_LE(b.F(4), 5.0f) << "lengths a second";
    EXPECT_EQ(b.F(116), 0.0f);
    EXPECT_EQ(b.F(120), 0.0f);
    EXPECT_NE(b.I(124), 0) << "immune";
}

// A decoded catalogue picture: B, G, R, A rows from the bottom, as stored.
std::vector<uint8_t> TgaPixels(const std::string& bytes)
{
    // Skips the 18-byte header. This is the whole preamble only because the caller first checks
    // the size for no id, colour map or footer.
    return std::vector<uint8_t>(bytes.begin() + 18, bytes.end());
}

TEST_F(FishgenTest, CatalogueFilesFitTheFishListAndShowDistinctFish)
{
    std::vector<std::vector<uint8_t>> pictures;
    std::set<std::string> names;
    for (const Row& row : kTable) {
        const std::string stem = Stem(row.number);
        SCOPED_TRACE(stem);
        DibImage icon;
        ASSERT_TRUE(
            icon.LoadBmp(platform::WindowsPath(Fish(stem + ".bmp")).c_str(), DataStream::ModeFile, nullptr));
        EXPECT_EQ(icon.Width(), 74);
        EXPECT_EQ(icon.Height(), 28);
        EXPECT_EQ(icon.BitsPerPixel(), 24);
        const std::string bmp = Read(Fish(stem + ".bmp"));
        // 74 pixels of 3 bytes make 222 bytes, padded to a 4-byte multiple of 224 per row.
        EXPECT_EQ(bmp.size(), 54u + 224u * 28u) << "a 54-byte header, then the rows";

        DibImage picture;
        ASSERT_TRUE(picture.LoadTga(
            platform::WindowsPath(Fish(stem + ".tga")).c_str(), DataStream::ModeFile, nullptr));
        EXPECT_EQ(picture.Width(), 74);
        EXPECT_EQ(picture.Height(), 28);
        EXPECT_EQ(picture.BitsPerPixel(), 32);
        const std::string tga = Read(Fish(stem + ".tga"));
        ASSERT_EQ(tga.size(), 18u + 74u * 28u * 4u) << "no id, colour map or footer";
        EXPECT_EQ(tga[17], 0x08) << "bottom-left origin, 8 alpha bits";
        pictures.push_back(TgaPixels(tga));
        // The fish covers a good part of its picture and leaves the corners clear.
        size_t covered = 0;
        // Every fourth byte is alpha, and above 128 counts as covered. The count must lie between
        // a tenth (207) and three quarters (1554) of the 2072 pixels.
        for (size_t i = 3; i < pictures.back().size(); i += 4)
            covered += pictures.back()[i] > 128;
        EXPECT_GT(covered, 74u * 28u / 10u);
        EXPECT_LT(covered, 74u * 28u * 3u / 4u);
        // Byte 3 is the alpha of the first stored pixel, the bottom-left corner.
        EXPECT_EQ(pictures.back()[3], 0);

        const std::string name = Read(Fish(stem + ".txt"));
        EXPECT_FALSE(name.empty());
        EXPECT_LE(name.size(), 63u);
        EXPECT_EQ(name.find_first_of("\r\n"), std::string::npos);
        EXPECT_TRUE(names.insert(name).second) << name;
        const std::string description = Read(Fish(stem + ".bok"));
        EXPECT_GT(description.size(), 40u);
        EXPECT_LE(description.size(), 4079u);
        // The caption does not wrap: the file's lines are short.
        std::istringstream lines(description);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 57u) << stem << ": " << line;
    }
    // Every two species differ clearly in their pictures (shape and colour).
    for (size_t i = 0; i < pictures.size(); ++i) {
        for (size_t j = i + 1; j < pictures.size(); ++j) {
            // Mean absolute difference per byte, over colour and alpha alike. pictures is filled
            // in kTable order, so index i names kTable[i].
            double difference = 0;
            for (size_t k = 0; k < pictures[i].size(); ++k)
                difference += std::abs(int(pictures[i][k]) - int(pictures[j][k]));
            EXPECT_GT(difference / pictures[i].size(), 12.0)
                << Stem(kTable[i].number) << " and " << Stem(kTable[j].number);
        }
    }
}

TEST_F(FishgenTest, TwoRunsGiveTheSameBytes)
{
    // A fresh run writes exactly what lies in the fish folder and the pellet's pack, byte for byte.
    tmtest::TempDir again;
    // The new run writes to its own temporary folder. Each regular file it writes is compared with
    // the same relative path in the folder under test, and the written set must be media/food.kmf
    // plus the fish folder's contents.
    ASSERT_EQ(RunGenerator("fishgen", "'" + again.path() + "'"), 0);
    std::set<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(again.path())) {
        if (!entry.is_regular_file())
            continue;
        const std::string relative = std::filesystem::relative(entry.path(), again.path()).string();
        written.insert(relative);
        EXPECT_EQ(Read(entry.path().string()), Read(File(relative))) << relative;
    }
    std::set<std::string> expected = {"media/food.kmf"};
    for (const auto& entry : std::filesystem::directory_iterator(File("fish")))
        expected.insert("fish/" + entry.path().filename().string());
    EXPECT_EQ(written, expected);
}

TEST_F(FishgenTest, RefusesAFolderItCannotWrite)
{
    tmtest::TempDir dir;
    ASSERT_TRUE(tmtest::WriteFile(dir.file("fish"), "a file where the folder should be"));
    // A file named fish blocks the folder fishgen must create, which must give exit code 1; a run
    // without arguments must give 2.
    EXPECT_EQ(RunGenerator("fishgen", "'" + dir.path() + "'"), 1);
    EXPECT_EQ(RunGenerator("fishgen", ""), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("media/food.kmf"))) << "nothing written after a failure";
}

TEST_F(FishgenTest, DrawsTheContactSheet)
{
    const char* build = std::getenv("TM_BUILD_DIR");
    // The sheet goes to render-out in the build folder when TM_BUILD_DIR is set, and otherwise
    // under the folder under test.
    const std::string folder = build ? std::string(build) + "/render-out" : File("render-out");
    std::filesystem::create_directories(folder);
    const std::string sheet = folder + "/species.png";
    // Removing an older sheet first means only this run's output can pass the checks.
    std::filesystem::remove(sheet);
    ASSERT_EQ(RunGenerator("fishgen", "--sheet '" + sheet + "'"), 0);
    const std::string png = Read(sheet);
    ASSERT_GT(png.size(), 8u);
    // Bytes 1 to 3 of a PNG signature spell PNG.
    EXPECT_EQ(png.compare(1, 3, "PNG"), 0);
}

} // namespace
