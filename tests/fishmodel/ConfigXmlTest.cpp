// The timing file: what the writer puts out, what the reader keeps of sound, broken and hostile
// archives, and fitting intervals into a cycle.

#include "fishmodel/ConfigXml.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kiv::sev::SpeedInterval;

std::string Saved(const std::vector<SpeedInterval>& intervals)
{
    ConfigXml config;
    config.GetIntervals() = intervals;
    std::ostringstream out;
    EXPECT_TRUE(config.Save(out));
    return out.str();
}

// The archive of the two intervals {0.1, 0.3, 0.5} and {0.6, 0.7, 1.0}, as written.
std::string TwoIntervals()
{
    return Saved({{0.1f, 0.3f, 0.5f}, {0.6f, 0.7f, 1.0f}});
}

struct Read {
    bool ok;
    std::vector<SpeedInterval> intervals;
};

Read Load(const std::string& text)
{
    ConfigXml config;
    std::istringstream in(text);
    const bool ok = config.Load(in);
    return {ok, config.GetIntervals()};
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The text with the content of the n-th (from 0) element named tag replaced.
std::string SetNth(std::string text, const std::string& tag, int n, const std::string& content)
{
    size_t at = 0;
    for (int i = 0; i <= n; ++i) {
        at = text.find("<" + tag + ">", i == 0 ? 0 : at + 1);
        if (at == std::string::npos) {
            ADD_FAILURE() << "no element " << n << " named " << tag;
            return text;
        }
    }
    const size_t begin = at + tag.size() + 2;
    text.replace(begin, text.find('<', begin) - begin, content);
    return text;
}

TEST(ConfigXmlTest, WritesTheIntervalArchiveUnderALegalTopLevelName)
{
    const std::string text = TwoIntervals();
    EXPECT_NE(text.find("<boost_serialization signature=\"serialization::archive\""), std::string::npos);
    EXPECT_NE(text.find("<m_pImp-xml "), std::string::npos);
    EXPECT_NE(text.find("</m_pImp-xml>"), std::string::npos);
    EXPECT_NE(text.find("<m_IntervalVector"), std::string::npos);
    EXPECT_NE(text.find("<count>2</count>"), std::string::npos);
    EXPECT_LT(text.find("<start>"), text.find("<end>"));
    EXPECT_LT(text.find("<end>"), text.find("<strength>"));

    const Read read = Load(text);
    EXPECT_TRUE(read.ok);
    ASSERT_EQ(read.intervals.size(), 2u);
    EXPECT_EQ(read.intervals[0].start, 0.1f);
    EXPECT_EQ(read.intervals[0].end, 0.3f);
    EXPECT_EQ(read.intervals[0].strength, 0.5f);
    EXPECT_EQ(read.intervals[1].start, 0.6f);
    EXPECT_EQ(read.intervals[1].end, 0.7f);
    EXPECT_EQ(read.intervals[1].strength, 1.0f);
}

TEST(ConfigXmlTest, AnyTopLevelNameAndAnEmptyListRead)
{
    const std::string renamed
        = Replace(Replace(TwoIntervals(), "<m_pImp-xml ", "<config "), "</m_pImp-xml>", "</config>");
    const Read read = Load(renamed);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.intervals.size(), 2u);

    const Read empty = Load(Saved({}));
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.intervals.empty());
}

// Each broken archive stops the reading with false and keeps exactly the intervals read whole and
// sound before the break.
TEST(ConfigXmlTest, BrokenArchivesKeepWhatWasReadBeforeTheBreak)
{
    const std::string good = TwoIntervals();
    const size_t secondItem = good.find("<item>");
    const size_t afterSecond = good.find("</item>", secondItem) + 7;
    const size_t firstItem = good.find("<item");
    struct Case {
        const char* what;
        std::string text;
        size_t kept;
    };
    const std::vector<Case> cases = {
        {"empty", "", 0},
        {"not XML", "time to swim\n", 0},
        {"another archive kind", Replace(good, "serialization::archive", "something::else"), 0},
        {"cut inside the first item", good.substr(0, firstItem + 60), 0},
        {"cut inside the second item", good.substr(0, secondItem + 30), 1},
        {"cut after the second item", good.substr(0, afterSecond), 2},
        // Boost reads the closing tag when the archive is closed: with no '>' left to end it, that
        // failed in a destructor and ended the program.
        {"cut after the intervals", good.substr(0, good.find("</m_pImp-xml>") + 13) + "\n", 2},
        {"the closing tag cut short", good.substr(0, good.rfind('>')) + "\n", 2},
        {"larger than a timing file can be", good + std::string(1 << 20, ' '), 0},
        // Boost compared a longer end tag than the one expected past the end of the expected name.
        {"an end tag longer than its start", Replace(good, "</end>", "</endurance_of_the_fish>"), 0},
        {"an end tag longer than any name", Replace(good, "</end>", "</" + std::string(65, 'e') + ">"), 0},
        {"count larger than the items", SetNth(good, "count", 0, "3"), 2},
        {"count far beyond the items", SetNth(good, "count", 0, "4000000000000"), 2},
        {"count that is no number", SetNth(good, "count", 0, "two"), 0},
        {"wrong item name", Replace(Replace(good, "<strength>", "<speed>"), "</strength>", "</speed>"), 0},
        {"a number that is not one", SetNth(good, "start", 0, "fast"), 0},
        // The archive reads no text for a number that is not finite.
        {"strength not a number", SetNth(good, "strength", 1, "nan"), 1},
        {"end not finite", SetNth(good, "end", 0, "inf"), 0},
    };
    for (const Case& c : cases) {
        const Read read = Load(c.text);
        EXPECT_FALSE(read.ok) << c.what;
        EXPECT_EQ(read.intervals.size(), c.kept) << c.what;
    }
}

// An interval that ends before it starts or starts before 0 is left out; the items around it are
// kept and the archive reads whole.
TEST(ConfigXmlTest, UnsoundIntervalsAreLeftOutAndTheRestKept)
{
    const Read three = Load(Saved({{0.1f, 0.3f, 0.5f}, {0.6f, 0.4f, 1.0f}, {0.7f, 0.8f, 1.0f}}));
    EXPECT_TRUE(three.ok);
    ASSERT_EQ(three.intervals.size(), 2u);
    EXPECT_EQ(three.intervals[0].start, 0.1f);
    EXPECT_EQ(three.intervals[1].start, 0.7f);
    EXPECT_EQ(three.intervals[1].end, 0.8f);

    const std::string good = TwoIntervals();
    const struct {
        const char* what;
        std::string text;
        float kept; // the start of the interval kept
    } cases[] = {
        {"first interval ends before it starts", SetNth(good, "start", 0, "0.9"), 0.6f},
        {"second interval starts before 0", SetNth(good, "start", 1, "-0.6"), 0.1f},
    };
    for (const auto& c : cases) {
        const Read read = Load(c.text);
        EXPECT_TRUE(read.ok) << c.what;
        ASSERT_EQ(read.intervals.size(), 1u) << c.what;
        EXPECT_EQ(read.intervals[0].start, c.kept) << c.what;
    }
}

// The top-level name as the archive's classes were first saved under, which no XML reader takes
// for a name: "m_pImp->xml".
TEST(ConfigXmlTest, TheHistoricalTopLevelNameReads)
{
    const std::string historical = Replace(
        Replace(TwoIntervals(), "<m_pImp-xml ", "<m_pImp->xml "), "</m_pImp-xml>", "</m_pImp->xml>");
    const Read read = Load(historical);
    EXPECT_TRUE(read.ok);
    ASSERT_EQ(read.intervals.size(), 2u);
    EXPECT_EQ(read.intervals[1].start, 0.6f);
    EXPECT_EQ(read.intervals[1].strength, 1.0f);

    // Cut after the first interval: what was read stays, as under the written name.
    const Read cut = Load(historical.substr(0, historical.find("</item>") + 7));
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.intervals.size(), 1u);
}

TEST(ConfigXmlTest, AFailedStreamIsNotRead)
{
    ConfigXml config;
    config.GetIntervals().push_back({0.0f, 1.0f, 1.0f});
    std::istringstream in(TwoIntervals());
    in.setstate(std::ios::failbit);
    EXPECT_FALSE(config.Load(in));
    EXPECT_EQ(config.GetIntervals().size(), 1u);
}

TEST(ConfigXmlTest, LoadsAFileByItsWindowsPath)
{
    tmtest::TempDir dir;
    ASSERT_TRUE(tmtest::WriteFile(dir.file("fish/KQ5.time"), TwoIntervals()));
    ConfigXml config;
    EXPECT_TRUE(config.LoadFile((dir.path() + "\\Fish\\KQ5.TIME").c_str()));
    EXPECT_EQ(config.GetIntervals().size(), 2u);

    ConfigXml missing;
    EXPECT_FALSE(missing.LoadFile((dir.path() + "\\fish\\KQ6.time").c_str()));
    EXPECT_FALSE(missing.LoadFile(nullptr));
    EXPECT_TRUE(missing.GetIntervals().empty());
}

TEST(ConfigXmlTest, IntervalsAreFittedIntoTheCycle)
{
    const std::vector<SpeedInterval> given = {
        {0.1f, 0.3f, 0.5f}, // inside: unchanged
        {0.8f, 1.5f, 1.0f}, // runs past the end: cut at the period
        {1.2f, 1.4f, 2.0f}, // wholly after the end: dropped
        {0.4f, 0.4f, 1.0f}, // empty: dropped
    };
    std::vector<SpeedInterval> fitted = given;
    ConfigXml::ClampToPeriod(fitted, 1.0);
    ASSERT_EQ(fitted.size(), 2u);
    EXPECT_EQ(fitted[0].start, 0.1f);
    EXPECT_EQ(fitted[0].end, 0.3f);
    EXPECT_EQ(fitted[1].start, 0.8f);
    EXPECT_EQ(fitted[1].end, 1.0f);
    EXPECT_EQ(fitted[1].strength, 1.0f);

    for (double period : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        std::vector<SpeedInterval> none = given;
        ConfigXml::ClampToPeriod(none, period);
        EXPECT_TRUE(none.empty()) << period;
    }
}

} // namespace
