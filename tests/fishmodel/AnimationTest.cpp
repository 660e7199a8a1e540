// Animation sets: blocks decoded into sets named by place, sampling in seconds and at and around
// keys, malformed blocks refused whole, and standard X animation objects merged by key type.

#include "engine/io/StandardXTemplates.h"
#include "engine/io/XFileReader.h"
#include "fishmodel/BinaryAnimationBlock.h"
#include "fishmodel/ModelTemplates.h"
#include "tests/fishmodel/AnimationBlockBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace tmtest {
namespace {

// The stored names "Swim" and "Turn" are not used: sets are named "a" and "b" by their place in
// the block. One key at 4800 ticks gives 1.0 s and one at 9600 gives 2.0 s, so 4800 ticks make a
// second.
TEST(AnimationTest, ABlockOfTwoSetsGivesSetsAAndBSampledInSeconds)
{
    AnimationSetList list;
    std::string error;
    // Locked() puts the word count in front and pads to whole words, which is the layout Decode
    // reads.
    const std::vector<uint8_t> locked = TwoSets().Locked();
    ASSERT_TRUE(BinaryAnimationBlock::Decode(locked.data(), locked.size(), list, &error)) << error;
    ASSERT_EQ(list.Count(), 2u);
    AnimationSet& swim = *list.At(0);
    EXPECT_EQ(swim.Name(), "a");
    EXPECT_EQ(list.At(1)->Name(), "b");
    EXPECT_EQ(swim.Count(), 2);
    // S02 is written before S01 in the stream, yet S01 gets index 0, so animations are kept sorted
    // by name.
    EXPECT_EQ(swim.IndexOf("S01"), 0); // name order
    EXPECT_EQ(swim.IndexOf("S02"), 1);
    EXPECT_EQ(swim.IndexOf("S03"), -1);
    // The set's last time is the largest key time of its animations: S01's 4800, not S02's 2400.
    EXPECT_EQ(swim.LastTime(), 4800u);
    EXPECT_DOUBLE_EQ(swim.Duration(), 1.0);
    EXPECT_DOUBLE_EQ(list.At(1)->Duration(), 2.0);

    PoseKey pose;
    const struct {
        int32_t index;
        double seconds;
        float x;
    } samples[] = {
        {0, 0.25, 2.5}, // between the keys
        {0, 0.0, 0.0}, // exactly at a key
        {0, 1.0, 10.0}, // 4800 ticks: the last key
        {0, 7.0, 10.0}, // past the end
        {1, 0.1, 5.0}, // before a single key: that key
    };
    // 0.25 s is 1200 ticks, a quarter of the way from the key at 0 to the key at 4800, so x is
    // 0.25 × 10 = 2.5.
    for (const auto& s : samples) {
        SCOPED_TRACE(s.seconds);
        ASSERT_TRUE(swim.Sample(pose, s.index, s.seconds));
        EXPECT_FLOAT_EQ(pose.position.x, s.x);
        // Key() writes only time and position, so unit scale and identity rotation must survive
        // decoding unchanged.
        EXPECT_FLOAT_EQ(pose.scale.y, 1.0f);
        EXPECT_FLOAT_EQ(pose.rotation.w, 1.0f);
    }
    // Only indices 0 and 1 exist; any index outside them makes Sample fail instead of reading past
    // the animations.
    EXPECT_FALSE(swim.Sample(pose, 2, 0.0));
    EXPECT_FALSE(swim.Sample(pose, -1, 0.0));
}

TEST(AnimationTest, TracksInFallingNameOrderAreKeptByNameAndTheLaterOfTwoForAFrameWins)
{
    // Many tracks, every name twice, in falling order: the sorted set must come out whole and
    // without taking time that grows with the square of the tracks.
    const int frames = 20000;
    BlockBytes b;
    // The set declares 2 × frames animations: each name F19999 down to F00000 appears once at time
    // 100, then again at time 200.
    b.U32(1).Name("Many").U32(2 * frames);
    for (int round = 0; round < 2; ++round) {
        // i-- > 0 runs i from frames - 1 down to 0, so the names arrive in falling order.
        for (int i = frames; i-- > 0;) {
            char name[16];
            std::snprintf(name, sizeof name, "F%05d", i);
            b.Name(name).U32(1).Key(round == 0 ? 100 : 200, static_cast<float>(i));
        }
    }
    AnimationSetList list;
    std::string error;
    const std::vector<uint8_t> locked = b.Locked();
    ASSERT_TRUE(BinaryAnimationBlock::Decode(locked.data(), locked.size(), list, &error)) << error;
    ASSERT_EQ(list.Count(), 1u);
    AnimationSet& set = *list.At(0);
    ASSERT_EQ(set.Count(), frames);
    for (int i = 0; i < frames; i += 997) {
        char name[16];
        std::snprintf(name, sizeof name, "F%05d", i);
        // Zero-padded names sort like their numbers, so in name order F00997 lands at index 997.
        ASSERT_EQ(set.IndexOf(name), i);
        // Reads the i-th animation in name order directly, so the check does not depend on IndexOf
        // alone.
        const std::vector<AnimationKey>& keys = set.Animations().begin()[i].second->Keys();
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].time, 200u) << "the later track for the frame";
        EXPECT_FLOAT_EQ(keys[0].pose.position.x, static_cast<float>(i));
    }
    // Only the round-two keys at 200 remain, so no key at 100 is left to count.
    EXPECT_EQ(set.LastTime(), 200u);
}

TEST(AnimationTest, ShortOrLyingBlocksAreRefusedWhole)
{
    BlockBytes noName;
    // A set holding one animation, whose frame name follows.
    noName.U32(1).Name("Set").U32(1);
    // No NUL before the end (a whole number of words, so no padding adds one).
    noName.bytes.insert(noName.bytes.end(), {'S', '0', '1', 'x', 'x', 'x', 'x', 'x'});

    BlockBytes truncated = TwoSets();
    // Cutting 10 bytes ends the stream inside a key. Locked() then pads and counts what is left,
    // so the word count still agrees with the data and only the key reads run short.
    truncated.bytes.resize(truncated.bytes.size() - 10);

    std::vector<uint8_t> lyingWords = TwoSets().Locked();
    // The word count is stored low byte first, so this raises it to at least 255 words while the
    // data that follows stays the same.
    lyingWords[0] = 0xFF; // more words than follow

    const struct {
        const char* name;
        std::vector<uint8_t> locked;
        const char* says;
    } cases[] = {
        {"empty", {}, "word count"},
        {"word count past the data", lyingWords, "more than the block holds"},
        {"set count too large", BlockBytes().U32(1000).Locked(), "set count 1000"},
        {"animation count too large", BlockBytes().U32(1).Name("A").U32(70000).Locked(), "animation count"},
        {"key count too large", BlockBytes().U32(1).Name("A").U32(1).Name("S01").U32(3).Key(0, 0).Locked(),
            "key count 3"},
        {"name without its end", noName.Locked(), "frame name"},
        {"truncated keys", truncated.Locked(), "the block"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationSetList list;
        std::string error;
        EXPECT_FALSE(BinaryAnimationBlock::Decode(c.locked.data(), c.locked.size(), list, &error));
        // Even when the earlier sets decode, a failure leaves the list empty rather than partly
        // filled.
        EXPECT_EQ(list.Count(), 0u);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // A block without sets is fine.
    AnimationSetList list;
    std::string error;
    const std::vector<uint8_t> none = BlockBytes().U32(0).Locked();
    EXPECT_TRUE(BinaryAnimationBlock::Decode(none.data(), none.size(), list, &error));
    EXPECT_EQ(list.Count(), 0u);
}

RefPtr<XFileNode> FirstSet(XFileReader& reader, const std::string& body)
{
    // The text header and the animation templates go first so the reader knows the AnimationSet,
    // Animation and key objects in body.
    const std::string text = std::string("xof 0303txt 0032\n") + ModelTemplates::AnimationTemplates() + body;
    EXPECT_EQ(reader.RegisterTemplates(StandardXTemplates::Data(), StandardXTemplates::Size()), S_OK);
    D3DXF_FILELOADMEMORY memory = {text.data(), text.size()};
    EXPECT_EQ(reader.Open(&memory, D3DXF_FILELOAD_FROMMEMORY), S_OK);
    // Walks the top-level objects and returns the first one named "Set", or an empty handle when
    // there is none.
    for (RefPtr<XFileNode> node = reader.Next(); node; node = reader.Next()) {
        if (node->GetNameString() == "Set")
            return node;
    }
    return RefPtr<XFileNode>();
}

TEST(AnimationTest, XAnimationKeysMergeByTimeWithDefaultsAndMatrixAndSrtKeysReplace)
{
    const float half = std::sqrt(0.5f);
    // S01 gets rotation keys at 0 and 100 and position keys at 50 and 100. Merging by time gives
    // three keys: 0, 50 and 100.
    const std::string body = "Frame S01 { } Frame S02 { } Frame S03 { }\n"
                             "AnimationSet Set {\n"
                             " Animation {\n"
                             "  { S01 }\n"
                             "  AnimationKey { 0; 2; 0; 4; "
        + std::to_string(half) + ", 0, " + std::to_string(half)
        + ", 0;;, 100; 4; 1, 0, 0, 0;;; }\n"
          "  AnimationKey { 2; 2; 50; 3; 1, 2, 3;;, 100; 3; 0, 0, 0;;; }\n"
          "  AnimationKey { 7; 1; 0; 1; 5;;; }\n" // an unknown key type is skipped
          " }\n"
          " Animation { { S02 } AnimationKey { 4; 1; 30; 16; 2,0,0,0, 0,2,0,0, 0,0,2,0, 7,8,9,1;;; } }\n"
          " Animation { { S03 } SRTKeys { 1; 40; 1;1;1;; 0;0;0;1;; 4;5;6;;; } }\n"
          " Animation { { S03 } }\n" // fewer than two children: no animation
          "}\n";
    XFileReader reader;
    RefPtr<XFileNode> node = FirstSet(reader, body);
    ASSERT_TRUE(node);
    AnimationSet set;
    ASSERT_EQ(set.LoadFromX(*node), S_OK);
    EXPECT_EQ(set.Name(), "Set");
    ASSERT_EQ(set.Count(), 3);
    const Animation& s01 = *set.Animations().find("S01")->second;
    ASSERT_EQ(s01.Keys().size(), 3u);
    EXPECT_EQ(s01.Keys()[1].time, 50u);
    // Rotation stored w x y z arrives as (x, y, z, -w); a time without a rotation keeps identity.
    EXPECT_FLOAT_EQ(s01.Keys()[0].pose.rotation.y, half);
    EXPECT_FLOAT_EQ(s01.Keys()[0].pose.rotation.w, -half);
    EXPECT_EQ(s01.Keys()[0].pose.position, Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(s01.Keys()[1].pose.rotation.w, 1.0f);
    EXPECT_EQ(s01.Keys()[1].pose.position, Vector3(1, 2, 3));
    // Time 0 has only a rotation, so its position keeps its default of zero.
    EXPECT_EQ(s01.Keys()[2].pose.position, Vector3(0, 0, 0));
    EXPECT_EQ(s01.LastTime(), 100u);

    const Animation& s02 = *set.Animations().find("S02")->second;
    ASSERT_EQ(s02.Keys().size(), 1u);
    // The matrix key's diagonal gives a scale of 2, and its last row gives the position (7, 8, 9).
    EXPECT_FLOAT_EQ(s02.Keys()[0].pose.scale.x, 2.0f);
    EXPECT_EQ(s02.Keys()[0].pose.position, Vector3(7, 8, 9));
    const Animation& s03 = *set.Animations().find("S03")->second;
    // The empty second Animation for S03 adds nothing, so S03 keeps its one SRT key, whose
    // position is (4, 5, 6).
    ASSERT_EQ(s03.Keys().size(), 1u);
    EXPECT_EQ(s03.Keys()[0].pose.position, Vector3(4, 5, 6));
    EXPECT_EQ(set.LastTime(), 100u);

    // Only an AnimationSet object makes a set.
    XFileReader other;
    // The object is named "Set" but is a Frame, so LoadFromX must reject it by its type.
    RefPtr<XFileNode> frame = FirstSet(other, "Frame Set { }\n");
    ASSERT_TRUE(frame);
    AnimationSet notASet;
    EXPECT_EQ(notASet.LoadFromX(*frame), E_FAIL);
}

TEST(AnimationTest, MalformedKeyListsAddNothing)
{
    Animation animation;
    const uint8_t tooShort[] = {1, 0, 0, 0, 3, 0, 0, 0, 0, 0};
    // Key data shorter than the declared key and value counts fails, and no keys are added.
    EXPECT_EQ(animation.MergeKeys(2, 1, tooShort, sizeof(tooShort)), E_FAIL);
    const uint8_t fewValues[] = {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(animation.MergeKeys(2, 1, fewValues, sizeof(fewValues)), E_FAIL);
    // No data and a size of zero give E_INVALIDARG, not E_FAIL.
    EXPECT_EQ(animation.MergeKeys(3, 0, nullptr, 0), E_INVALIDARG);
    // A huge key count against a few bytes fails rather than reading past them.
    EXPECT_EQ(animation.MergeKeys(0, 4000000000u, fewValues, sizeof(fewValues)), E_FAIL);
    PoseKey pose;
    // Every merge failed, so the animation has no keys and sampling at time 0 returns false.
    EXPECT_FALSE(animation.Sample(pose, 0));
}

} // namespace
} // namespace tmtest
