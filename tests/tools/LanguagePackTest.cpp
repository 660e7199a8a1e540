// The generated "Language" pack of the install folder: every text number the program reads is
// there in the form its reader expects (rectangles, points, formats with one number, short ASCII
// hints, status words that cannot pass for durations, the help page with every key under its
// heading), read through the program's own tables.

#include "app/ScreenOverlayLayout.h"
#include "ui/app/TextTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
namespace language_pack_test {

// Reads TM_BUILD_DIR, falling back to ".", and turns every slash into a backslash: with the
// variable unset the result is ".\install\Language".
std::string PackPath()
{
    const char* build = std::getenv("TM_BUILD_DIR");
    std::string path = std::string(build ? build : ".") + "/install/Language";
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// Inclusive at both ends, so Range(3010, 3015) gives six ids; first greater than last gives an
// empty list.
std::vector<int> Range(int first, int last)
{
    std::vector<int> keys;
    for (int k = first; k <= last; ++k)
        keys.push_back(k);
    return keys;
}

// The control ids of the panels that take a rectangle (x y width height).
std::vector<int> RectangleIds()
{
    std::vector<int> ids = {2002, 2003, 2004, 2005, 2007, 2011, 2020, 2021, 3001, 3002, 3003, 3004, 3005,
        3006, 3007, 3040, 3118, 5002, 5003, 5005, 5006, 5007, 5008, 5010, 5011, 5012, 5014, 8001};
    // Ids between the listed values and outside these ranges are not checked for a rectangle.
    for (const std::vector<int>& range :
        {Range(3010, 3015), Range(3020, 3031), Range(7001, 7015), Range(6101, 6113), Range(6201, 6209)})
        ids.insert(ids.end(), range.begin(), range.end());
    return ids;
}

class LanguagePack : public ::testing::Test {
protected:
    // A failed ASSERT here returns only from this helper, so the calling test keeps running after
    // a failed load.
    static void Load(TextTable& table, const char* name)
    {
        ASSERT_TRUE(table.Load(PackPath().c_str(), name, false)) << name << " in " << PackPath();
    }
};

TEST_F(LanguagePack, GuiInfoHoldsFontsDialogTitlesAndStatusWords)
{
    TextTable info;
    Load(info, "GUIInfo.txt");
    // rtl starts at -1 so that a GetInt which leaves it unwritten still fails the check for 0.
    int charset = 0, rtl = -1;
    EXPECT_TRUE(info.GetInt(1000, &charset));
    EXPECT_EQ(1, charset);
    EXPECT_STREQ("Arial", info.Text(1001));
    EXPECT_STREQ("Arial", info.Text(1002));
    EXPECT_TRUE(info.GetInt(1004, &rtl));
    EXPECT_EQ(0, rtl) << "right-to-left reordering would break UTF-8";
    for (int key : {1501, 1503, 1504, 1510, 1511, 1512, 1513}) {
        ASSERT_NE(nullptr, info.Text(key)) << key;
        EXPECT_GT(std::strlen(info.Text(key)), 0u) << key;
    }
    // Only the four status words are checked for a colon; 1501, 1503 and 1504 may hold one.
    for (int key : {1510, 1511, 1512, 1513})
        EXPECT_EQ(nullptr, std::strchr(info.Text(key), ':')) << key << " would read as a duration";
}

TEST_F(LanguagePack, EveryControlHasItsRectangleInsideThePanel)
{
    TextTable rects;
    Load(rects, "GUIRect.txt");
    for (int id : RectangleIds()) {
        // The -1 start values fail the checks below if GetInt4 leaves any of them unwritten.
        int v[4] = {-1, -1, -1, -1};
        ASSERT_TRUE(rects.GetInt4(id, &v[0], &v[1], &v[2], &v[3])) << id;
        EXPECT_TRUE(v[0] >= 0 && v[1] >= 0 && v[2] > 0 && v[3] > 0) << id;
        // Right and bottom edges may touch the panel's 560 by 260 limit: x 500 with width 60
        // passes, while width 61 fails.
        EXPECT_LE(v[0] + v[2], 560) << id;
        EXPECT_LE(v[1] + v[3], 260) << id;
    }
    for (int id : {2001, 2022, 5001}) {
        int point[2] = {-1, -1};
        ASSERT_TRUE(rects.GetInt2(id, point)) << id;
        EXPECT_GE(point[0], 0) << id;
    }
    // The return values are ignored here, so a missing entry keeps the zeros and fails the 200
    // check below.
    int v[4] = {0, 0, 0, 0};
    rects.GetInt4(7013, &v[0], &v[1], &v[2], &v[3]);
    EXPECT_GE(v[1], 200) << "room for the composition list above the input-method box";
    rects.GetInt4(3010, &v[0], &v[1], &v[2], &v[3]);
    // Half the width minus 100 must not go left of 0: x 40 with width 120 gives 40 + 60 - 100 = 0,
    // which passes.
    EXPECT_GE(v[0] + v[2] / 2 - 100, 0) << "the colour chooser opens inside the panel";
}

TEST_F(LanguagePack, CaptionsAndHintsFitTheirUse)
{
    TextTable text, hint;
    Load(text, "GUIText.txt");
    Load(hint, "GUIHint.txt");
    for (int id : {9010, 9011, 9012, 9013, 9014, 9023, 2021, 3003, 3118, 7003, 7009, 7011, 6101, 6106, 6113,
             6201, 6209})
        ASSERT_NE(nullptr, text.Text(id)) << id;
    for (int id : {3004, 3006, 7011})
        EXPECT_EQ(nullptr, std::strchr(text.Text(id), '%')) << id << " goes into a format";
    for (int id : {2002, 2003}) {
        const char* format = hint.Text(id);
        ASSERT_NE(nullptr, format) << id;
        // Together the next three checks mean the only percent sign is one "%d": "%d left" passes,
        // while "%% %d" fails because its first '%' comes before the "%d".
        const char* first = std::strstr(format, "%d");
        ASSERT_NE(nullptr, first) << id;
        EXPECT_EQ(nullptr, std::strchr(first + 2, '%')) << id << " is a format with exactly one number";
        EXPECT_EQ(first, std::strchr(format, '%')) << id;
    }
    for (int i = 0; i < hint.Count(); ++i) {
        const TextTableEntry& entry = hint.Entry(i);
        // Under 64 bytes leaves room for the terminating zero in a 64-byte buffer.
        EXPECT_LT(std::strlen(entry.value), 64u) << entry.key << " passes a 64-byte caption buffer";
        for (const char* c = entry.value; *c; ++c)
            EXPECT_LT(static_cast<unsigned char>(*c), 0x80) << entry.key << " hints are ASCII";
    }
}

TEST_F(LanguagePack, TheHelpPageListsEveryKeyUnderKeysAndTheMouseUnderMouseAtEvenSteps)
{
    TextTable text;
    Load(text, "GUIText.txt");
    // The lines under each heading, joined.
    std::vector<std::string> sections;
    std::vector<int> steps, headingGaps;
    for (int i = 0; i < kHelpLineCount; ++i) {
        const char* line = text.Text(6101 + i);
        ASSERT_NE(nullptr, line) << 6101 + i;
        const HelpLine& place = kHelpLines[i];
        EXPECT_LE(place.y + 40, 610) << 6101 + i << " lies on the help picture";
        if (place.heading) {
            sections.emplace_back();
            // The gap is measured from the heading to the line right after it, if there is one.
            if (i + 1 < kHelpLineCount)
                headingGaps.push_back(kHelpLines[i + 1].y - place.y);
            continue;
        }
        ASSERT_FALSE(sections.empty()) << "a heading comes first";
        sections.back() += std::string(line) + "\n";
        EXPECT_EQ(place.x, 80) << 6101 + i << " starts where the others do";
        // Lines that follow a heading are left out of steps and counted in headingGaps instead.
        if (!kHelpLines[i - 1].heading)
            steps.push_back(place.y - kHelpLines[i - 1].y);
    }
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(std::string(text.Text(6101)), "Keys");
    // The leading "\n" requires "F:" to begin a line, so a longer key name ending in "F:" does not
    // count.
    for (const char* key : {"Tab:", "\nF:", "Space:", "W:", "D:", "T:", "F1:", "Alt+Enter:", "Esc", "Alt+X"})
        EXPECT_NE(sections[0].find(key), std::string::npos) << key << " is listed under the keys";
    for (const char* thing : {"Right click", "Drag", "wheel", "Click a fish", "book"}) {
        EXPECT_NE(sections[1].find(thing), std::string::npos) << thing << " is listed under the mouse";
        // Each mouse action must also be absent from the key section.
        EXPECT_EQ(sections[0].find(thing), std::string::npos) << thing;
    }
    for (int step : steps)
        EXPECT_EQ(step, steps.front()) << "the lines are evenly spaced";
    for (int gap : headingGaps)
        EXPECT_EQ(gap, headingGaps.front()) << "each heading stands as far above its first line";
}

} // namespace language_pack_test
} // namespace
