// The attribute file: the template block's packed record sizes, the block's defaults and the
// corrections after each record, every part controller read from its record, the string lists,
// damaged files, and the controllers written back and read again.

#include "fishmodel/FishAttributes.h"

#include "engine/io/XFileNode.h"
#include "engine/io/XFileReader.h"
#include "fishmodel/AttributeTemplates.h"
#include "fishmodel/BoxWaveController.h"
#include "fishmodel/HingeController.h"
#include "fishmodel/MorphController.h"
#include "tests/fishmodel/AttributeText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tmtest {
namespace {

// Hands the text's bytes and its length to FishAttributes::Parse. Every test below builds its file
// as a std::string and parses it through here.
void Parse(FishAttributes& attributes, const std::string& text)
{
    attributes.Parse(text.data(), text.size());
}

// Reads four bytes at a byte offset into the block with memcpy, so the offset need not be
// float-aligned. Tests address fields by their place in the packed record, not by member name;
// FloatAt(a, 64), for example, reads bytes 64 to 67.
float FloatAt(const FishAttributes& attributes, size_t offset)
{
    float value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&attributes.block) + offset, 4);
    return value;
}

// Reads one byte of the block. The flag bytes, such as offsets 24 and 141, are read this way.
uint8_t ByteAt(const FishAttributes& attributes, size_t offset)
{
    return reinterpret_cast<const uint8_t*>(&attributes.block)[offset];
}

// Reads four bytes like FloatAt but as a signed 32-bit integer. Offset 68 is checked this way.
int32_t IntAt(const FishAttributes& attributes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&attributes.block) + offset, 4);
    return value;
}

// For each object, a fresh reader registers the attribute templates and opens the one-object file
// from memory. It then locks the first node and compares the data size with the packed size.
// FishAtt2's forty values at four bytes each give 160, and FishType's single value gives 4.
TEST(AttributeTemplatesTest, RecordsLockToTheirPackedSizes)
{
    const struct {
        const char* object;
        size_t size;
    } cases[] = {
        {"FishAtt1 { 1;2;3;4;5;6; 1,2,3,4; 0,0,0,0,0,0,0,0,0,0,0,0,0; }", 80},
        {"FishAtt2 { 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0; }",
            160},
        {"BoxWaveControl { 0;0;1;2;3;4; 0;1;2; 0;0;0;; 1;1;1;; }", 60},
        {"HingeControl { 0;1;0;1;0;1; 3; 0;0; 0;0;0;; 1;1;1;; 0;0;0;; }", 72},
        {"HingeControl1 { 0;1;0;1;0;1; 3; 0;0; 0;0;0;; 1;1;1;; 0;0;0;; 1; 0,0,0,0,0,0,0,0,0,0,0; }", 120},
        {"MorphControl { 1;0;0; 1,0,0,0; 0,0,0,0,0,0; }", 40},
        {"FishType { 7; }", 4},
    };
    // SCOPED_TRACE puts the object text into any failure message, so a wrong size names its
    // template.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        const std::string text = AttFile(c.object);
        XFileReader reader;
        ASSERT_EQ(reader.RegisterTemplates(AttributeTemplates::Text(), AttributeTemplates::Size()), S_OK);
        D3DXF_FILELOADMEMORY memory = {text.data(), text.size()};
        ASSERT_EQ(reader.Open(&memory, D3DXF_FILELOAD_FROMMEMORY), S_OK);
        // ASSERT rather than EXPECT, so Lock below never runs on a null node.
        RefPtr<XFileNode> node = reader.Next();
        ASSERT_TRUE(node);
        SIZE_T size = 0;
        LPCVOID data = nullptr;
        // Lock yields the size of the packed data. Each case unlocks before the next reader is
        // made.
        ASSERT_EQ(node->Lock(&size, &data), S_OK);
        EXPECT_EQ(size, c.size);
        node->Unlock();
    }
}

// Compares a never-parsed FishAttributes with one parsed from a short FishAtt1 record holding 1 to
// 6 in its first six floats. Offset 4 goes from 0.2 to the record's 2.0. Offset 64 goes from 0 to
// 0.1 and offset 136 from 0 to 1.0; these are corrections of zeros, not values from the record.
TEST(AttributeBlockTest, DefaultsWithoutAFileAndTheCorrectionsAfterARecord)
{
    // Offset, value without a file, value after FishAtt1 {1, 2, 3, 4, 5, 6, no flags, zeros}.
    const struct {
        size_t offset;
        float none;
        float corrected;
    } floats[] = {
        {0, 1.0f, 1.0f},
        {4, 0.2f, 2.0f},
        {8, 3.0f, 3.0f},
        {12, 0.2f, 4.0f},
        {16, 1.0f, 5.0f},
        {20, 10.0f, 6.0f},
        {56, 1.0f, 1.0f},
        {60, 0.5f, 0.5f},
        {64, 0.0f, 0.1f},
        {76, 1.0f, 1.0f},
        {80, 1.0f, 1.0f},
        {84, 1.0f, 1.0f},
        {88, 0.6f, 0.6f},
        {92, 0.0f, 0.0f},
        {96, 0.0f, 0.0f},
        {100, 0.0f, 0.5f},
        {112, 0.0f, 0.5f},
        {136, 0.0f, 1.0f},
    };
    // none is never parsed, so it shows the constructor's values with no correction applied.
    FishAttributes none;
    FishAttributes read;
    RawBlock block;
    // Writes 1.0 to 6.0 at offsets 0, 4, …, 20, the six floats checked in the table.
    for (int i = 0; i < 6; ++i)
        block.Float(4 * i, static_cast<float>(i + 1));
    Parse(read, AttFile(block.Short()));
    for (const auto& f : floats) {
        SCOPED_TRACE(f.offset);
        EXPECT_FLOAT_EQ(FloatAt(none, f.offset), f.none);
        EXPECT_FLOAT_EQ(FloatAt(read, f.offset), f.corrected);
    }
    // The integer at 68 is 1 both before and after a record.
    EXPECT_EQ(IntAt(none, 68), 1);
    EXPECT_EQ(IntAt(read, 68), 1);
    // The record set no flags, so flag byte 24 stays 0.
    EXPECT_EQ(ByteAt(read, 24), 0);
}

// Each case parses a whole record that differs from all zeros in one place, then checks one
// offset. Drag 0.8995 lies within 0.001 of 0.9 and becomes 0.1; 0.898 is 0.002 away and stays.
TEST(AttributeBlockTest, TheCorrectionsOfAWholeRecord)
{
    const struct {
        const char* name;
        RawBlock block;
        size_t offset;
        float expected; // at offset; for a byte offset (24) the byte's value
    } cases[] = {
        {"drag 0.9 is the normal drag", RawBlock().Float(64, 0.9f), 64, 0.1f},
        {"drag within 0.001 of 0.9 too", RawBlock().Float(64, 0.8995f), 64, 0.1f},
        {"drag 0.898 stays", RawBlock().Float(64, 0.898f), 64, 0.898f},
        {"drag 0 becomes 0.1", RawBlock(), 64, 0.1f},
        {"mixed schooling waves vertically", RawBlock().Byte(140, 1), 24, 1.0f},
        {"mixed schooling strokes at 0.2", RawBlock().Byte(140, 1), 112, 0.2f},
        {"stroke rate below 0.00001 is 0.5", RawBlock().Float(112, 0.000005f), 112, 0.5f},
        {"a stroke rate stays", RawBlock().Float(112, 0.3f), 112, 0.3f},
        {"box factor at 76 0 sets all three", RawBlock().Float(80, 7.0f), 80, 1.0f},
        {"box factor at 76 set keeps the others", RawBlock().Float(76, 2.0f).Float(80, 3.0f), 80, 3.0f},
        {"a short mouth offset points forward", RawBlock().Float(92, 0.0005f), 100, 0.5f},
        {"a mouth offset stays", RawBlock().Float(96, 0.2f), 96, 0.2f},
        {"wave scale 0 is 1", RawBlock(), 136, 1.0f},
        {"head ratio 0 is 0.5", RawBlock(), 60, 0.5f},
        {"pitch limit 0 is 0.6", RawBlock(), 88, 0.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FishAttributes attributes;
        Parse(attributes, AttFile(c.block.Whole()));
        // Offset 24 is a byte field, so the float in the table is converted and compared as a
        // byte; the mixed-schooling case expects 1.
        if (c.offset == 24)
            EXPECT_EQ(ByteAt(attributes, 24), static_cast<uint8_t>(c.expected));
        else
            EXPECT_FLOAT_EQ(FloatAt(attributes, c.offset), c.expected);
    }
    // Even a whole record of zeros leaves the integer at 68 at 1.
    FishAttributes group;
    Parse(group, AttFile(RawBlock().Whole()));
    EXPECT_EQ(IntAt(group, 68), 1);
}

// The whole record sets offsets 116, 141 and 4, then a short record follows. The later record
// leaves 116 and 141 zeroed rather than keeping the first record's values. Offset 4 takes the
// later 0.3. Offset 136 still reads 1.0, so the corrections run after the short record as well.
TEST(AttributeBlockTest, AShortRecordAfterAWholeOneWipesWhatLiesBeyondItsEightyBytes)
{
    FishAttributes attributes;
    Parse(attributes,
        AttFile(RawBlock().Float(116, 2.0f).Byte(141, 1).Float(4, 9.0f).Whole()
            + RawBlock().Float(4, 0.3f).Short()));
    EXPECT_FLOAT_EQ(FloatAt(attributes, 116), 0.0f);
    EXPECT_EQ(ByteAt(attributes, 141), 0);
    EXPECT_FLOAT_EQ(FloatAt(attributes, 4), 0.3f);
    EXPECT_FLOAT_EQ(FloatAt(attributes, 136), 1.0f);
}

// Seven parts, each keyed by its SubDeformer name. BoxWaveControl, HingeControl and MorphControl
// records each yield a controller of their class. A FishType record and an empty block yield a
// null entry. The empty "ey" block yields no entry at all.
TEST(FishAttributesTest, EachControllerKindIsReadFromItsPartRecord)
{
    const std::string text = AttFile(
        "SubDeformer fin { BoxWaveControl { 0.25;-1;3;0.5;6;1.5; 2;1;0; -1;-2;-3;; 1;2;3;; } }\n"
        "SubDeformer pel { HingeControl { 1;0.8;-0.3;0.3;-0.2;0.2; 1; 5;2; 0;0;0;; 1;1;1;; 0.5;0;0;; } }\n"
        "SubDeformer per { HingeControl1 { 1;0.8;-0.3;0.3;-0.2;0.2; 0; 3;0.25; 0;0;0;; 1;1;1;; 0;0;0;; 2;"
        " 1061997773,0,0,0,0,0,0,0,0,0,0; } }\n"
        "SubDeformer mo { MorphControl { 0.4;2;0.6; 1,1,0,0; 0,0,0,0,0,0; } }\n"
        "SubDeformer do { FishType { 1; } }\n"
        "SubDeformer ta { }\n"
        "SubDeformer ey { }\n");
    FishAttributes attributes;
    Parse(attributes, text);

    ASSERT_TRUE(attributes.controllers.count("fin"));
    // dynamic_cast checks that the class chosen matches the record's template, not merely that
    // some controller exists.
    auto* wave = dynamic_cast<BoxWaveController*>(attributes.controllers["fin"].Get());
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->AnimatorType(), 1);
    EXPECT_FLOAT_EQ(wave->Control().fSecondRatio, 0.25f);
    EXPECT_FLOAT_EQ(wave->Control().fFalloffRatio, -1.0f);
    EXPECT_FLOAT_EQ(wave->Control().fMainLength, 3.0f);
    EXPECT_EQ(wave->Control().iMainAxie, 2u);
    EXPECT_EQ(wave->Control().iWaveSizeAxie, 0u);
    EXPECT_FLOAT_EQ(wave->Control().min.z, -3.0f);
    EXPECT_FLOAT_EQ(wave->Control().max.y, 2.0f);
    // Its gizmo sits on the box read, slanted and tapered by the record's ratios, not at the origin.
    BoxWaveControl fields = wave->Control();
    // A gizmo built from the same fields and set with SetFromControl is the reference. The
    // controller's own gizmo must match it corner by corner, so the controller places its gizmo
    // from the control it read.
    BoxGizmo placed(&fields);
    placed.SetFromControl(fields);
    for (int c = 0; c < 8; ++c) {
        const Vector3& corner = wave->Gizmo().Corner(c);
        EXPECT_FLOAT_EQ(corner.x, placed.Corner(c).x) << c;
        EXPECT_FLOAT_EQ(corner.y, placed.Corner(c).y) << c;
        EXPECT_FLOAT_EQ(corner.z, placed.Corner(c).z) << c;
    }
    // Corner 0 sits at min.z (-3) and corner 7 at max.z (3).
    EXPECT_FLOAT_EQ(wave->Gizmo().Corner(0).z, -3.0f);
    EXPECT_FLOAT_EQ(wave->Gizmo().Corner(7).z, 3.0f);

    // The short hinge record: its sleep time is no stop time, and its speed is the frequency.
    auto* short72 = dynamic_cast<HingeController*>(attributes.controllers["pel"].Get());
    ASSERT_NE(short72, nullptr);
    EXPECT_EQ(short72->AnimatorType(), 2);
    EXPECT_EQ(short72->Control().iHingeAxis, 1u);
    // The short record's "5;2;" group reaches neither fStopTime nor fInitPhase; both stay 0.
    EXPECT_FLOAT_EQ(short72->Control().fStopTime, 0.0f);
    EXPECT_FLOAT_EQ(short72->Control().fInitPhase, 0.0f);
    // fFrequency takes the record's second value, 0.8.
    EXPECT_FLOAT_EQ(short72->Control().fFrequency, 0.8f);
    EXPECT_FLOAT_EQ(short72->Control().vHingePoint.x, 0.5f);
    EXPECT_EQ(short72->Control().iStopAt, 0u);

    auto* long120 = dynamic_cast<HingeController*>(attributes.controllers["per"].Get());
    ASSERT_NE(long120, nullptr);
    // In the 120-byte record, "3;0.25;" supply the stop time and initial phase, and the "2;" after
    // the vectors gives iStopAt.
    EXPECT_FLOAT_EQ(long120->Control().fStopTime, 3.0f);
    EXPECT_FLOAT_EQ(long120->Control().fInitPhase, 0.25f);
    EXPECT_EQ(long120->Control().iStopAt, 2u);
    EXPECT_FLOAT_EQ(long120->Control().fFrequency, 0.8f); // the bits of 0.8f

    auto* morph = dynamic_cast<MorphController*>(attributes.controllers["mo"].Get());
    ASSERT_NE(morph, nullptr);
    EXPECT_EQ(morph->AnimatorType(), 3);
    // fFreq and dwStopPoint are the morph record's first two values, 0.4 and 2.
    EXPECT_FLOAT_EQ(morph->Control().fFreq, 0.4f);
    EXPECT_EQ(morph->Control().dwStopPoint, 2u);
    EXPECT_EQ(morph->Control().bBackAndForth, 1);

    // A record of another template, or none, keeps the part still; a bare eye record says nothing.
    ASSERT_TRUE(attributes.controllers.count("do"));
    // The key exists but its pointer is null: the part is listed but has no controller.
    EXPECT_FALSE(attributes.controllers["do"]);
    ASSERT_TRUE(attributes.controllers.count("ta"));
    EXPECT_FALSE(attributes.controllers["ta"]);
    // The "ey" block is bare, so no key is stored for it.
    EXPECT_FALSE(attributes.controllers.count("ey"));
}

// These are the values a controller carries before any record is read. The hinge and morph in the
// save test below start from them.
TEST(FishAttributesTest, TheControllersConstructedWithTheirDefaults)
{
    BoxWaveController wave;
    EXPECT_FLOAT_EQ(wave.Control().fMainLength, -1.0f);
    EXPECT_FLOAT_EQ(wave.Control().fSpeed, 14.0f);
    EXPECT_FLOAT_EQ(wave.Control().fFreq, 1.8f);
    HingeController hinge;
    EXPECT_FLOAT_EQ(hinge.Control().fSpeed, 1.0f);
    EXPECT_FLOAT_EQ(hinge.Control().fUpTo, 0.5236f);
    EXPECT_FLOAT_EQ(hinge.Control().fDownTo, 0.5236f);
    EXPECT_EQ(hinge.Control().iHingeAxis, 3u);
    EXPECT_FLOAT_EQ(hinge.Control().fFrequency, 0.2f);
    MorphController morph;
    EXPECT_FLOAT_EQ(morph.Control().fFreq, 1.0f);
    EXPECT_EQ(morph.Control().bRebuild, 1);
}

// Two BStringList objects appear in one block, and the later one replaces the earlier, leaving
// {"rest"}. BStringList2 holds a count of 2, then two lists; the pairs join the lists index by
// index: a with x, bb with yy.
TEST(FishAttributesTest, StringListsAreReplacedByTheLastList)
{
    FishAttributes attributes;
    Parse(attributes,
        AttFile("AnimationControl {\n" + StringList({"swim", "turn", "dash"}) + StringList({"rest"})
            + "BStringList2 { 2; " + BString("a") + "," + BString("bb") + "; " + BString("x") + ","
            + BString("yy") + "; }\n}\n"));
    EXPECT_EQ(attributes.stringList, (std::vector<std::string> {"rest"}));
    ASSERT_EQ(attributes.stringPairs.size(), 2u);
    EXPECT_EQ(attributes.stringPairs[0], std::make_pair(std::string("a"), std::string("x")));
    EXPECT_EQ(attributes.stringPairs[1], std::make_pair(std::string("bb"), std::string("yy")));

    // A string whose count leaves out its NUL ends with its count, not in the next string.
    FishAttributes unterminated;
    // The first string's count of 2 covers only its two bytes, so it ends after them. The second,
    // of count 1, holds only a NUL and reads as empty.
    Parse(unterminated, AttFile("AnimationControl { BStringList { 2; 2;104,105;, 1;0;; } }\n"));
    EXPECT_EQ(unterminated.stringList, (std::vector<std::string> {"hi", ""}));
}

// Each damaged text must leave a fresh FishAttributes untouched. Offset 4 stays 0.2 and offset 136
// stays at its uncorrected 0, with no controllers and no strings, so a parse that fails part-way
// applies nothing.
TEST(FishAttributesTest, ADamagedFileChangesNothing)
{
    // The whole record writes 7.0 at offset 4. If the truncated half were applied in part, offset
    // 4 would read 7.0 instead of 0.2.
    const std::string whole = AttFile(RawBlock().Float(4, 7.0f).Whole());
    const std::string cases[] = {
        "",
        "not an X file at all",
        whole.substr(0, whole.size() / 2),
        AttFile("FishAtt2 { 1,2,3; }"),
        AttFile("SubDeformer ta { BoxWaveControl { 1;2; } }"),
        AttFile("AnimationControl { BStringList { 5; 2;104,0;; } }"),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        FishAttributes attributes;
        Parse(attributes, text);
        EXPECT_FLOAT_EQ(FloatAt(attributes, 4), 0.2f);
        EXPECT_FLOAT_EQ(FloatAt(attributes, 136), 0.0f);
        EXPECT_TRUE(attributes.controllers.empty());
        EXPECT_TRUE(attributes.stringList.empty());
    }
}

// Each controller writes its record inside a SubDeformer block, and parsing that text must rebuild
// each control struct byte for byte. memcmp catches what FLOAT_EQ would miss, such as the sign of
// the -0.0f in the wave control.
TEST(FishAttributesTest, SavedControllersReadBackTheSameBytes)
{
    BoxWaveController wave;
    wave.Control()
        = BoxWaveControl {0.125f, -0.5f, 2.5f, 0.75f, -0.0f, 1.25f, 1, 2, 0, {-1, -2, -3}, {4, 5, 6}};
    HingeController hinge;
    hinge.Control().fWaveNumber = 0.5f;
    hinge.Control().iStopAt = 1;
    hinge.Control().fStopTime = 1.5f;
    hinge.Control().vHingePoint = Vector3(0.1f, 0.2f, 0.3f);
    MorphController morph;
    morph.Control().dwStopPoint = 3;
    morph.Control().bBackAndForth = 1;
    // Held as PartController pointers, so Save is reached through the base type.
    const PartController* saved[] = {&wave, &hinge, &morph};
    std::string text;
    const char* names[] = {"w", "h", "m"};
    for (int i = 0; i < 3; ++i) {
        text += std::string("SubDeformer ") + names[i] + " {\n";
        // Save appends the record text to the string, between the braces written around it.
        saved[i]->Save(text);
        text += "}\n";
    }
    FishAttributes attributes;
    Parse(attributes, AttFile(text));
    // The names w, h and m match the SubDeformer names written above.
    auto* readWave = dynamic_cast<BoxWaveController*>(attributes.controllers["w"].Get());
    auto* readHinge = dynamic_cast<HingeController*>(attributes.controllers["h"].Get());
    auto* readMorph = dynamic_cast<MorphController*>(attributes.controllers["m"].Get());
    ASSERT_NE(readWave, nullptr);
    ASSERT_NE(readHinge, nullptr);
    ASSERT_NE(readMorph, nullptr);
    EXPECT_EQ(std::memcmp(&readWave->Control(), &wave.Control(), sizeof(BoxWaveControl)), 0);
    EXPECT_EQ(std::memcmp(&readHinge->Control(), &hinge.Control(), sizeof(HingeControl)), 0);
    EXPECT_EQ(std::memcmp(&readMorph->Control(), &morph.Control(), sizeof(MorphControl)), 0);
}

} // namespace
} // namespace tmtest
