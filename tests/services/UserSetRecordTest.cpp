/*
 * Tests UserSetRecord, a record of kSize bytes that is saved as its exact memory image to a file
 * named UserSet. The fixture injects the screen size, the default tank ids and the data folder
 * through SetUserSetSources, so Reset and Load's checks see known values. The tests cover the
 * defaults and their offsets, each UserSetLoad result, the correction of the window rectangle, the
 * range check of every field, and saves that go through a temporary file. They also show that a
 * file that cannot be read, or is not a plain file, is never replaced.
 */
#include "services/UserSetRecord.h"

#include "platform/win32/HostPath.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {
namespace user_set_record_test {

class UserSetTest : public ::testing::Test {
protected:
    // Every test starts with a 1024×768 screen unless it calls Use again.
    void SetUp() override { Use(1024, 768); }
    // Restores the default sources, so no later test sees this fixture's screen or its deleted
    // folder.
    void TearDown() override { SetUserSetSources(UserSetSources()); }

    void Use(int width, int height)
    {
        UserSetSources sources;
        // The lambdas capture by value and are called each time Reset or Load runs, so a later Use
        // changes what the next call sees.
        sources.screenSize = [width, height](int* w, int* h) {
            *w = width;
            *h = height;
        };
        // Slots 0 to 2 get 1100, 1200 and 1300 and the rest 0, which are the values the defaults
        // table expects at 0x120 to 0x12C.
        sources.tankIds = [](int32_t ids[24]) {
            for (int i = 0; i < 24; ++i)
                ids[i] = i < 3 ? 1100 + 100 * i : 0;
        };
        // The folder ends in a backslash because Load(nullptr) and Save(nullptr) name the file
        // UserSet inside it.
        const std::string folder = platform::WindowsPath(dir.path()) + "\\";
        sources.dataFolder = [folder] { return folder; };
        SetUserSetSources(sources);
    }

    // Path is the Windows-style name handed to Load and Save, and HostFile the same file as a host
    // path for checking it directly.
    std::string Path() const { return platform::WindowsPath(dir.path()) + "\\UserSet"; }
    std::string HostFile() const { return dir.file("UserSet"); }
    // The temporaries that saves write the record to before it replaces the file.
    std::vector<std::string> Temporaries() const
    {
        // An empty list after a save means no temporary was left behind.
        return tmtest::NamesStartingWith(dir.path(), "UserSet.new");
    }
    std::string FileBytes() const
    {
        std::string bytes;
        tmtest::ReadFile(HostFile(), &bytes);
        return bytes;
    }
    // memcpy reads 4 bytes at any offset in host byte order, even where the offset is not aligned.
    static uint32_t At(const void* image, size_t offset)
    {
        uint32_t value;
        std::memcpy(&value, static_cast<const uint8_t*>(image) + offset, 4);
        return value;
    }
    // A record image saved with a window rectangle.
    void WriteRecord(int32_t x, int32_t y, int32_t width, int32_t height)
    {
        UserSetRecord record;
        record.Reset();
        record.windowX = x;
        record.windowY = y;
        record.windowWidth = width;
        record.windowHeight = height;
        // The file receives sizeof(record) raw bytes, the layout that Load expects.
        ASSERT_TRUE(tmtest::WriteFile(
            HostFile(), std::string(reinterpret_cast<const char*>(&record), sizeof(record))));
    }
    // Le32 and Bits give the 4 host-order bytes of a value, to be spliced into a record image.
    static std::string Le32(uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }
    static std::string Bits(float value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

    tmtest::TempDir dir;
};

TEST_F(UserSetTest, DefaultsAtTheirOffsets)
{
    UserSetRecord record;
    record.Reset();
    // The expected 32-bit value at each byte offset after Reset.
    const struct {
        size_t offset;
        uint32_t value;
    } fields[] = {
        {0x000, 0x2002024C},
        {0x004, 0},
        {0x008, 0},
        {0x01C, 20},
        {0x024, 10},
        {0x028, 100},
        {0x040, 1},
        {0x044, 0},
        {0x048, 20},
        {0x04C, 112},
        {0x050, 134},
        {0x054, 800},
        {0x058, 500},
        {0x05C, 2},
        {0x060, 0},
        {0x064, 0},
        {0x070, 100},
        {0x07C, 100},
        {0x120, 1100},
        {0x124, 1200},
        {0x128, 1300},
        {0x12C, 0},
        {0x380, 1100},
        {0x388, 50},
        {0x394, 100},
        {0x398, 0},
        {0x3B4, 0x004E6428},
        {0x3B8, 0x00A07D1E},
        {0x3C8, 0x00784678},
        {0x3CC, 0x00718353},
        {0x3F8, 0x00B599B5},
        {0x3FC, 0x001F48B7},
        {0x40C, 1},
        {0x410, 40},
        {0x624, 0},
    };
    for (const auto& field : fields)
        EXPECT_EQ(At(&record, field.offset), field.value) << "offset 0x" << std::hex << field.offset;
    EXPECT_STREQ(reinterpret_cast<const char*>(&record) + 0x41C, "Media\\Sand.kmf");
    EXPECT_STREQ(reinterpret_cast<const char*>(&record) + 0x520, "Media\\Rock01.kmf");

    // The defaults centre an 800×500 window: on 1024×768 that gives (1024−800)/2 = 112 and
    // (768−500)/2 = 134 at 0x04C and 0x050. On 799×499 the difference is −1, and halving it gives
    // −1, not 0.
    Use(799, 499); // halving of a negative difference rounds down
    record.Reset();
    EXPECT_EQ(record.windowX, -1);
    EXPECT_EQ(record.windowY, -1);
}

TEST_F(UserSetTest, MissingFileGetsTheDefaultsAtOnce)
{
    // On 640×480 the centred x is (640−800)/2 = −80. That value goes into the file, and the window
    // check then moves the loaded position to 0, 0.
    Use(640, 480);
    UserSetRecord record;
    EXPECT_EQ(record.Load(nullptr), UserSetLoad::Missing) << "a null path is the data folder's UserSet";
    const std::string bytes = FileBytes();
    ASSERT_EQ(bytes.size(), UserSetRecord::kSize);
    EXPECT_EQ(static_cast<int32_t>(At(bytes.data(), 0x04C)), -80) << "saved before the window check";
    EXPECT_EQ(record.windowX, 0);
    EXPECT_EQ(record.windowY, 0);
    EXPECT_EQ(record.windowWidth, 800);
    EXPECT_EQ(record.flags1, 0x2002024Cu);
}

TEST_F(UserSetTest, WrongSizeLoadsDefaultsAndLeavesTheFileUntilTheNextSave)
{
    // Files one byte short and one byte long both give WrongSize and the defaults. The odd file is
    // left as it is until Save rewrites it at kSize.
    for (size_t size : {UserSetRecord::kSize - 1, UserSetRecord::kSize + 1}) {
        SCOPED_TRACE(size);
        const std::string odd(size, '\x7F');
        ASSERT_TRUE(tmtest::WriteFile(HostFile(), odd));
        UserSetRecord record;
        EXPECT_EQ(record.Load(Path().c_str()), UserSetLoad::WrongSize);
        EXPECT_EQ(record.flags1, 0x2002024Cu);
        EXPECT_EQ(FileBytes(), odd);
        EXPECT_TRUE(record.Save(Path().c_str()));
        EXPECT_EQ(FileBytes().size(), UserSetRecord::kSize);
    }
}

TEST_F(UserSetTest, WindowRectangleIsCheckedAgainstTheScreen)
{
    const struct {
        int32_t x, y, width, height;
        // A negative position is moved to 0. A size under 320×200, or a rectangle that runs past
        // the screen's right edge (1025 wide, or starting at x 1024), is reset to 800×500 with its
        // position kept.
        int32_t expectX, expectY, expectWidth, expectHeight;
    } cases[] = {
        {10, 20, 640, 480, 10, 20, 640, 480},
        {-5, -7, 640, 480, 0, 0, 640, 480},
        {10, 20, 319, 480, 10, 20, 800, 500},
        {10, 20, 320, 480, 10, 20, 320, 480},
        {10, 20, 640, 199, 10, 20, 800, 500},
        {10, 20, 640, 200, 10, 20, 640, 200},
        {10, 20, 1025, 480, 10, 20, 800, 500},
        {0, 0, 1024, 768, 0, 0, 1024, 768},
        {1024, 20, 640, 480, 1024, 20, 800, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
        WriteRecord(c.x, c.y, c.width, c.height);
        UserSetRecord record;
        ASSERT_EQ(record.Load(Path().c_str()), UserSetLoad::Loaded);
        EXPECT_EQ(record.windowX, c.expectX);
        EXPECT_EQ(record.windowY, c.expectY);
        EXPECT_EQ(record.windowWidth, c.expectWidth);
        EXPECT_EQ(record.windowHeight, c.expectHeight);
    }
}

TEST_F(UserSetTest, SavedRecordIsTheNextRunsMemoryImage)
{
    // Every field at a value of its own within the range the program sets it in; the bytes no
    // one reads are random.
    UserSetRecord saved;
    saved.Reset();
    // A fixed seed makes the random bytes the same on every run.
    std::mt19937 random(9);
    for (uint8_t& b : saved.reserved080)
        b = static_cast<uint8_t>(random());
    for (int32_t& id : saved.tankIds)
        id = static_cast<int32_t>(random());
    for (int32_t& id : saved.chosenIds)
        id = static_cast<int32_t>(random());
    saved.flags1 = 0x2210494D; // every flag the program knows
    saved.flags2 = random();
    saved.displayModeWidth = 1280;
    saved.displayModeHeight = 720;
    saved.reserved020 = random();
    saved.fishRotation = 201;
    saved.chosenCount = 17;
    saved.fishRotation2 = 221;
    saved.windowX = 5;
    saved.windowY = 6;
    saved.windowWidth = 700;
    saved.windowHeight = 400;
    saved.catalogueOptions = 1;
    saved.playlistFlags = 0xE;
    saved.playlistIndex = -1;
    saved.resumePosition = 123456789012;
    saved.volume = 37;
    saved.light = {1, 5, 3, 12.5f, 86400.0f, 226, 100, {}, {}};
    for (uint32_t& colour : saved.light.mainColours)
        colour = random() & 0xFFFFFF;
    for (uint32_t& colour : saved.light.extraColours)
        colour = random() & 0xFFFFFF;
    saved.colourPanelByte = 1;
    saved.followInterval = 210;
    std::strcpy(saved.sandPath, "Media\\Other.kmf");
    ASSERT_TRUE(saved.Save(Path().c_str()));
    // The file is the memory image byte for byte, and the temporary is gone after the save.
    EXPECT_EQ(FileBytes(), std::string(reinterpret_cast<const char*>(&saved), sizeof(saved)));
    EXPECT_TRUE(Temporaries().empty());

    UserSetRecord loaded;
    ASSERT_EQ(loaded.Load(Path().c_str()), UserSetLoad::Loaded);
    // Loading in-range values changes nothing, so the two images compare equal.
    EXPECT_EQ(std::memcmp(&loaded, &saved, sizeof(saved)), 0);
}

TEST_F(UserSetTest, FieldsOutsideTheirRangesTakeTheirDefaults)
{
    // Each case spoils one field of a good record (volume 64 marks it) with a value the program
    // never writes; that field comes back as its default, and the rest as the file has it.
    const float nan = std::nanf(""), infinity = HUGE_VALF;
    const struct {
        const char* name;
        size_t offset;
        std::string value; // the bytes written at offset
    } cases[] = {
        {"an unknown flag", 0x000, Le32(0x2002024C | 0x10)},
        {"the fish rotation past its slider", 0x040, Le32(202)},
        {"more chosen ids than the array holds", 0x044, Le32(129)},
        {"the second fish rotation past its slider", 0x048, Le32(222)},
        {"an unknown catalogue option", 0x05C, Le32(4)},
        {"an unknown playlist flag", 0x060, Le32(1)},
        {"a playlist index below none", 0x064, Le32(uint32_t(-2))},
        {"a negative resume position", 0x068, std::string(7, '\0') + '\x80'},
        {"a volume over 100 %", 0x070, Le32(101)},
        {"an unknown light flag", 0x398, Le32(2)},
        {"a fixed phase past the sixth", 0x39C, Le32(6)},
        {"a saved phase past the sixth", 0x3A0, Le32(0xFFFFFFFF)},
        {"a saved time that is no number", 0x3A4, Bits(nan)},
        {"an endless fixed time", 0x3A8, Bits(infinity)},
        {"a negative fixed time", 0x3A8, Bits(-1.0f)},
        {"a phase duration past its slider", 0x3AC, Le32(227)},
        {"an intensity over 100 %", 0x3B0, Le32(101)},
        {"a water colour with a fourth byte", 0x3B4, Le32(0xFFFFFFFF)},
        {"a phase colour with a fourth byte", 0x3C8, Le32(0x01000000)},
        {"an extra colour with a fourth byte", 0x3F8, Le32(0x80000000)},
        {"a colour-panel byte that is no switch", 0x408, std::string(1, '\x02')},
        {"a follow interval below the slider", 0x410, Le32(9)},
        {"a follow interval past the slider", 0x410, Le32(211)},
        {"a sand path without its end", 0x41C, std::string(260, 'x')},
        {"a rock path without its end", 0x520, std::string(260, 'y')},
    };
    UserSetRecord defaults;
    defaults.Reset();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the defaults with volume 64. It overwrites the case's bytes and
        // expects those bytes back at their default values, while the volume still shows that the
        // rest of the file was kept. Only the volume case expects its default of 100.
        UserSetRecord good = defaults;
        good.volume = 64;
        std::string image(reinterpret_cast<const char*>(&good), sizeof(good));
        image.replace(c.offset, c.value.size(), c.value);
        ASSERT_TRUE(tmtest::WriteFile(HostFile(), image));
        UserSetRecord record;
        ASSERT_EQ(record.Load(Path().c_str()), UserSetLoad::Loaded);
        const auto* bytes = reinterpret_cast<const char*>(&record);
        const auto* expected = reinterpret_cast<const char*>(&defaults);
        EXPECT_EQ(
            std::string(bytes + c.offset, c.value.size()), std::string(expected + c.offset, c.value.size()));
        EXPECT_EQ(record.volume, c.offset == 0x070 ? 100u : 64u) << "the other fields are kept";
    }

    // A file of 0xFF bytes: no white fog, no count past the array, and what is saved back loads as
    // it is.
    ASSERT_TRUE(tmtest::WriteFile(HostFile(), std::string(UserSetRecord::kSize, '\xFF')));
    UserSetRecord record;
    ASSERT_EQ(record.Load(Path().c_str()), UserSetLoad::Loaded);
    EXPECT_EQ(record.light.mainColours[0], 0x004E6428u);
    EXPECT_EQ(record.chosenCount, 0u);
    EXPECT_EQ(record.followInterval, 40u);
    // Saving and loading the corrected record again gives the same image, so a corrected record
    // passes the check unchanged.
    ASSERT_TRUE(record.Save(Path().c_str()));
    UserSetRecord again;
    ASSERT_EQ(again.Load(Path().c_str()), UserSetLoad::Loaded);
    EXPECT_EQ(std::memcmp(&again, &record, sizeof(record)), 0);

    record.chosenCount = 0xFFFFFFFF; // set in memory: reads still stop at the array's end
    // ChosenCount() caps the value at 128 even when the field was set directly in memory.
    EXPECT_EQ(record.ChosenCount(), 128u);
}

TEST_F(UserSetTest, AnUnreadableFileIsNeverOverwritten)
{
    // A socket where the file should be: it is there, no one (root included) can open it, and a
    // rename could replace it.
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(HostFile().size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, HostFile().c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    UserSetRecord record;
    EXPECT_EQ(record.Load(Path().c_str()), UserSetLoad::Unreadable);
    EXPECT_EQ(record.flags1, 0x2002024Cu) << "the run goes on with the defaults";
    EXPECT_FALSE(record.Save(Path().c_str())) << "the shut-down save must not replace it either";
    // The entry is still a socket after the failed Save, and no temporary is left beside it.
    EXPECT_TRUE(std::filesystem::is_socket(HostFile()));
    EXPECT_TRUE(Temporaries().empty());
    close(listener);
}

TEST_F(UserSetTest, AFileWithoutReadPermissionIsKept)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    WriteRecord(1, 2, 640, 480);
    const std::string before = FileBytes();
    // With mode 0 the file cannot be opened. Save refuses too, and once the mode is restored the
    // bytes are unchanged.
    chmod(HostFile().c_str(), 0);
    UserSetRecord record;
    EXPECT_EQ(record.Load(Path().c_str()), UserSetLoad::Unreadable);
    EXPECT_FALSE(record.Save(Path().c_str()));
    chmod(HostFile().c_str(), 0644);
    EXPECT_EQ(FileBytes(), before);
}

// A record that is a FIFO or a link to a device is neither waited on nor read without end: the run
// goes on with the defaults and the entry stays as it is.
TEST_F(UserSetTest, ARecordThatIsNoPlainFileIsNeverWaitedOnAndKept)
{
    // Covers a FIFO, and a link to /dev/zero. symlink_status checks the entry itself without
    // following the link, so it shows that neither entry was replaced.
    for (const bool fifo : {true, false}) {
        std::filesystem::remove(HostFile());
        if (fifo)
            ASSERT_EQ(mkfifo(HostFile().c_str(), 0644), 0);
        else
            std::filesystem::create_symlink("/dev/zero", HostFile());
        UserSetRecord record;
        EXPECT_EQ(record.Load(Path().c_str()), UserSetLoad::Unreadable) << fifo;
        EXPECT_EQ(record.flags1, 0x2002024Cu);
        EXPECT_FALSE(record.Save(Path().c_str()));
        const auto kind = std::filesystem::symlink_status(HostFile()).type();
        EXPECT_EQ(kind, fifo ? std::filesystem::file_type::fifo : std::filesystem::file_type::symlink);
    }
    std::filesystem::remove(HostFile());
}

// The new record is written to a file made new beside it: a link planted under a temporary's name
// (the one an older version wrote to, or one a save of another process could take) is removed,
// and what it points at stays untouched.
TEST_F(UserSetTest, ASaveNeverWritesThroughALinkAtItsNewFile)
{
    tmtest::TempDir outside;
    ASSERT_TRUE(tmtest::WriteFile(outside.file("precious"), "keep me"));
    // Links to a file outside the folder, placed under both temporary names.
    for (const char* name : {"UserSet.new", "UserSet.new.1.0"})
        std::filesystem::create_symlink(outside.file("precious"), dir.file(name));
    UserSetRecord record;
    record.Reset();
    ASSERT_TRUE(record.Save(Path().c_str()));
    std::string text;
    ASSERT_TRUE(tmtest::ReadFile(outside.file("precious"), &text));
    // The target outside keeps its text, the record ends up as a plain file rather than a link,
    // and the planted links are gone.
    EXPECT_EQ(text, "keep me");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(HostFile())));
    EXPECT_EQ(FileBytes().size(), UserSetRecord::kSize);
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(UserSetTest, AFailedSaveLeavesTheOldFileWhole)
{
    // A name that just fits the folder: a temporary's longer name does not, so none can be made.
    const std::string name(250, 'u');
    const std::string before(UserSetRecord::kSize, '\x01');
    ASSERT_TRUE(tmtest::WriteFile(dir.file(name), before));
    UserSetRecord record;
    record.Reset();
    EXPECT_FALSE(record.Save((platform::WindowsPath(dir.path()) + "\\" + name).c_str()));
    std::string after;
    ASSERT_TRUE(tmtest::ReadFile(dir.file(name), &after));
    EXPECT_EQ(after, before);
    // Only the original name is left, with no temporary beside it.
    EXPECT_EQ(tmtest::NamesStartingWith(dir.path(), name), std::vector<std::string> {name});
}

TEST_F(UserSetTest, FlagAndTankQueries)
{
    UserSetRecord record;
    record.flags1 = 0x48;
    record.flags2 = 0x1;
    // LacksFlags is true when any asked-for bit is missing from flags1 or from flags2. 0x41 lacks
    // 0x01, and asking for no bits lacks none.
    EXPECT_FALSE(record.LacksFlags(0x40, 0));
    EXPECT_FALSE(record.LacksFlags(0x48, 0x1));
    EXPECT_TRUE(record.LacksFlags(0x41, 0));
    EXPECT_TRUE(record.LacksFlags(0, 0x2));
    EXPECT_FALSE(record.LacksFlags(0, 0));

    record.tankIds[2] = 2301;
    record.tankIds[20] = 2301;
    // Slot 20 is found before slot 2. Slot 23 holds 0, and an id in no slot gives -1.
    EXPECT_EQ(record.FindFish(2301), 20) << "searched from the last slot";
    EXPECT_EQ(record.FindFish(0), 23);
    EXPECT_EQ(record.FindFish(9999), -1);
}

TEST_F(UserSetTest, GlobalRecordAndFreeFunctions)
{
    // The free functions act on the global g_UserSet. With nullptr they use the data folder's
    // UserSet, so volume 64 survives a save and a load.
    ASSERT_NE(g_UserSet, nullptr);
    ResetUserSettings();
    EXPECT_EQ(g_UserSet->selectedId, 1100);
    g_UserSet->volume = 64;
    ASSERT_TRUE(SaveUserSettings(nullptr));
    g_UserSet->volume = 0;
    EXPECT_EQ(LoadUserSettings(nullptr), UserSetLoad::Loaded);
    EXPECT_EQ(g_UserSet->volume, 64u);
}

} // namespace user_set_record_test
} // namespace
