#include "ui/app/MediaPlayer.h"

#include "tests/platform/support/AudioFiles.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/ui/app/MusicWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>

namespace {

using tmtest::MusicWindow;

constexpr int64_t kSecond = 10000000;

// The descriptors this process holds open.
int OpenDescriptors()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(dir))
            count += entry->d_name[0] != '.';
        closedir(dir);
    }
    return count - 1; // the listing's own
}

TEST(MediaPlayerVolume, MapsPercentOntoTheHundredthDecibelScale)
{
    const struct {
        double fraction;
        long level;
    } cases[] = {{0.0, -10000}, {0.01, -4921}, {0.5, -1073}, {0.63, -51}, {0.64, 0}, {1.0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MediaPlayer::VolumeLevel(c.fraction, -10000), c.level) << c.fraction;
}

class MediaPlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        player.SetMessages(WM_APP + 3, WM_APP + 4);
        ASSERT_TRUE(player.Init(window.hwnd(), false));
        window.onGraphEvent = [this] { player.HandleGraphEvents(); };
    }

    std::string Wav(const char* name, double seconds)
    {
        const std::string path = dir.file(name);
        EXPECT_TRUE(tmtest::WriteWav(path, seconds));
        return path;
    }

    tmtest::TempDir dir;
    MusicWindow window;
    MediaPlayer player;
};

// Each generated format plays to its end, and the end reaches the window as the end-of-title
// message through the graph-event message.
class MediaPlayerFormats : public MediaPlayerTest, public testing::WithParamInterface<const char*> { };

TEST_P(MediaPlayerFormats, PlaysToTheEndAndPostsTheEndOfTitle)
{
    const std::string format = GetParam();
    const std::string path = dir.file("tone." + format);
    if (format == "wav")
        ASSERT_TRUE(tmtest::WriteWav(path, 0.4));
    else
        ASSERT_TRUE(tmtest::EncodeTone(path, format, 0.4));

    ASSERT_TRUE(player.Open(path.c_str()));
    EXPECT_EQ(player.GetState(), MediaPlayer::kRunning);
    EXPECT_NEAR(static_cast<double>(player.Duration()) / kSecond, 0.4, 0.06);
    ASSERT_TRUE(tmtest::PumpUntil([&] { return window.endsOfTitle > 0; }, 10000));
    EXPECT_GE(window.graphEvents, 1);
    EXPECT_EQ(window.endsOfTitle, 1);
}

INSTANTIATE_TEST_SUITE_P(Generated, MediaPlayerFormats, testing::Values("wav", "ogg", "flac", "mp3"));

TEST_F(MediaPlayerTest, RepeatStartsTheTitleAgainWithoutTellingTheWindow)
{
    const std::string path = Wav("short.wav", 0.25);
    player.SetRepeat(true);
    ASSERT_TRUE(player.Open(path.c_str()));
    // Two ends played through: each went back to the start on its own.
    ASSERT_TRUE(tmtest::PumpUntil([&] { return window.graphEvents >= 2; }, 10000));
    EXPECT_EQ(window.endsOfTitle, 0);
    EXPECT_EQ(player.GetState(), MediaPlayer::kRunning);
}

TEST_F(MediaPlayerTest, PausesSeeksAndSetsTheVolume)
{
    const std::string path = Wav("long.wav", 3.0);
    ASSERT_TRUE(player.Open(path.c_str()));
    player.TogglePause();
    EXPECT_EQ(player.GetState(), MediaPlayer::kPaused);
    player.SetPosition(2 * kSecond);
    ASSERT_TRUE(tmtest::PumpUntil(
        [&] { return std::llabs(player.GetPosition() - 2 * kSecond) < kSecond / 10; }, 5000));
    // Paused, the position stays where the seek put it.
    tmtest::PumpUntil([] { return false; }, 200);
    EXPECT_NEAR(static_cast<double>(player.GetPosition()) / kSecond, 2.0, 0.1);
    EXPECT_EQ(player.SetVolume(0.5, MediaPlayer::kVolumeFloor), S_OK);
    EXPECT_EQ(player.SetVolume(0.0, MediaPlayer::kVolumeFloor), S_OK);

    player.TogglePause();
    EXPECT_EQ(player.GetState(), MediaPlayer::kRunning);
    ASSERT_TRUE(tmtest::PumpUntil([&] { return window.endsOfTitle > 0; }, 10000));

    player.Rewind();
    EXPECT_EQ(player.GetState(), MediaPlayer::kRunning); // the state field keeps its value
    ASSERT_TRUE(tmtest::PumpUntil([&] { return player.GetPosition() < kSecond / 10; }, 5000));
}

// A resume position the title does not have (a damaged settings record's) starts it from the
// beginning, however large.
TEST_F(MediaPlayerTest, APositionOutsideTheTitleIsItsStart)
{
    const std::string path = Wav("second.wav", 1.0);
    ASSERT_TRUE(player.Open(path.c_str()));
    player.TogglePause();
    for (const int64_t outside : {INT64_MAX, 3 * kSecond, int64_t(-1)}) {
        SCOPED_TRACE(outside);
        player.SetPosition(kSecond / 2);
        ASSERT_TRUE(tmtest::PumpUntil(
            [&] { return std::llabs(player.GetPosition() - kSecond / 2) < kSecond / 10; }, 5000));
        player.SetPosition(outside);
        EXPECT_TRUE(tmtest::PumpUntil([&] { return player.GetPosition() < kSecond / 10; }, 5000));
    }
}

TEST_F(MediaPlayerTest, AFileThatCannotPlayFailsAndLeavesNothingToControl)
{
    const struct {
        const char* name;
        const char* bytes;
    } cases[] = {
        {"garbage.mp3", "this is no music at all, only words in a file named like music"},
        {"truncated.wav", "RIFF\x24\x00\x00\x00WAVEfmt "},
        {"empty.ogg", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        ASSERT_TRUE(tmtest::WriteFile(path, c.bytes));
        EXPECT_FALSE(player.Open(path.c_str()));
        EXPECT_TRUE(FAILED(player.LastOpenResult()));
        EXPECT_EQ(player.GetState(), MediaPlayer::kStopped);
        player.TogglePause();
        player.Rewind();
        player.SetPosition(kSecond);
        player.HandleGraphEvents();
        EXPECT_EQ(player.GetState(), MediaPlayer::kStopped);
        EXPECT_EQ(player.GetPosition(), 0);
        EXPECT_EQ(player.SetVolume(0.5, MediaPlayer::kVolumeFloor), 0);
    }
    EXPECT_FALSE(player.Open(dir.file("missing.wav").c_str()));
    EXPECT_EQ(window.endsOfTitle, 0);
}

TEST_F(MediaPlayerTest, ClosedPlayerIgnoresControls)
{
    player.Rewind();
    player.TogglePause();
    EXPECT_EQ(player.GetState(), MediaPlayer::kNoGraph);
    EXPECT_EQ(player.GetPosition(), 0);

    const std::string path = Wav("a.wav", 1.0);
    ASSERT_TRUE(player.Open(path.c_str()));
    player.Close();
    EXPECT_EQ(player.GetState(), MediaPlayer::kNoGraph);
    EXPECT_EQ(player.Duration(), 0);
    // A graph event that arrives after the close finds nothing to act on.
    player.HandleGraphEvents();
    EXPECT_EQ(window.endsOfTitle, 0);
}

// A saver left running opens title after title: whatever each one takes (the pipeline, its bus,
// a probe) is given back, so the descriptors stay level however many are opened, played, skipped
// or fail.
TEST_F(MediaPlayerTest, TitlesOpenedPlayedAndFailedLeaveNoDescriptorsBehind)
{
    const std::string good = Wav("good.wav", 0.2);
    const std::string bad = dir.file("bad.mp3");
    ASSERT_TRUE(tmtest::WriteFile(bad, "no music here, only words in a file named like music"));
    auto round = [&] {
        EXPECT_FALSE(player.Open(bad.c_str()));
        EXPECT_TRUE(FAILED(player.ProbeDuration(bad.c_str())));
        EXPECT_EQ(player.ProbeDuration(good.c_str()), 0);
        ASSERT_TRUE(player.Open(good.c_str()));
        ASSERT_TRUE(tmtest::PumpUntil([&] { return window.endsOfTitle > 0; }, 10000));
        window.endsOfTitle = 0;
        ASSERT_TRUE(player.Open(good.c_str())); // skipped while it plays
        player.Close();
    };
    // The first rounds may start what stays for the process's life (GStreamer's threads, the
    // sound device).
    for (int i = 0; i < 3; ++i)
        round();
    const int before = OpenDescriptors();
    for (int i = 0; i < 20; ++i)
        round();
    EXPECT_LE(OpenDescriptors(), before + 2) << "20 rounds of five titles";
}

TEST_F(MediaPlayerTest, ProbesADurationWithoutPlaying)
{
    const std::string path = Wav("probe.wav", 1.5);
    EXPECT_EQ(player.ProbeDuration(path.c_str()), 0);
    EXPECT_NEAR(static_cast<double>(player.Duration()) / kSecond, 1.5, 0.01);
    EXPECT_EQ(player.GetState(), MediaPlayer::kNoGraph);

    const std::string bad = dir.file("bad.wav");
    ASSERT_TRUE(tmtest::WriteFile(bad, "not a wave"));
    EXPECT_TRUE(FAILED(player.ProbeDuration(bad.c_str())));
}

// An MP3 at a constant bitrate has no header that gives its length: GStreamer learns it from the
// frames, not while the file is paused. The probe and the player measure it all the same.
TEST_F(MediaPlayerTest, MeasuresAnMp3WithoutALengthHeader)
{
    const std::string path = dir.file("plain.mp3");
    ASSERT_TRUE(tmtest::EncodeTone(path, "mp3-cbr", 5.5));
    std::string bytes;
    ASSERT_TRUE(tmtest::ReadFile(path, &bytes));
    for (const char* header : {"Xing", "Info", "VBRI"})
        ASSERT_EQ(bytes.find(header), std::string::npos) << header;

    EXPECT_EQ(player.ProbeDuration(path.c_str()), 0);
    EXPECT_NEAR(static_cast<double>(player.Duration()) / kSecond, 5.5, 0.15);
    ASSERT_TRUE(player.Open(path.c_str()));
    EXPECT_NEAR(static_cast<double>(player.Duration()) / kSecond, 5.5, 0.15);
    player.Close();
}

// The child: with GStreamer's automatic sink (no TM_AUDIO_SINK), plays titles one after another
// to their ends and writes "<ends> <milliseconds>"; what it says on standard error goes to a file.
TEST_F(MediaPlayerTest, DISABLED_PlayWithTheAutomaticSink)
{
    const char* out = std::getenv("TM_PLAY_OUT");
    ASSERT_NE(out, nullptr);
    ASSERT_NE(std::freopen((std::string(out) + ".err").c_str(), "w", stderr), nullptr);
    const std::string path = Wav("title.wav", 0.25);
    const auto start = std::chrono::steady_clock::now();
    int ends = 0;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(player.Open(path.c_str()));
        ASSERT_TRUE(tmtest::PumpUntil([&] { return window.endsOfTitle > 0; }, 10000));
        ends += window.endsOfTitle;
        window.endsOfTitle = 0;
        player.Close();
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    std::ofstream(out) << ends << ' '
                       << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

// Where there is a sound device the titles are heard; where there is none they play silently,
// still at their own pace, and no title asks the devices again, whose failures some sinks print.
TEST(MediaPlayerSink, TitlesPlayAtTheirPaceAndSayNothingWhateverTheSoundDevice)
{
    tmtest::TempDir dir;
    const std::string out = dir.file("played");
    const pid_t child = tmtest::SpawnSelf("MediaPlayerTest.DISABLED_PlayWithTheAutomaticSink",
        {"TM_AUDIO_SINK=", "ALSOFT_LOGLEVEL", "TM_PLAY_OUT=" + out});
    ASSERT_GT(child, 0);
    EXPECT_EQ(tmtest::WaitForExit(child, 120000), 0);
    std::ifstream played(out);
    int ends = 0;
    long milliseconds = 0;
    played >> ends >> milliseconds;
    EXPECT_EQ(ends, 8);
    EXPECT_GE(milliseconds, 1600) << "eight titles of a quarter second each";
    std::string said;
    EXPECT_TRUE(tmtest::ReadFile(out + ".err", &said));
    EXPECT_EQ(said, "");
}

} // namespace
