/*
 * Tests ResourcePack against packs built by packtool's BuildPack in each entry form, with the
 * directory stored raw or deflated. It covers lookup without case, handing a read block to the
 * caller, matching the header name to the path, Probe, refusing malformed directories, and size
 * limits. Tests that patch bytes rely on the raw layout the helpers write: a 9-byte chunk header
 * (one byte, then two little-endian 32-bit sizes) followed by 40-byte records. Record 0 is the
 * header record and entry k is record k. In a record, the name field is bytes 0 to 22, byte 23
 * holds the mask in the header record, bytes 24 to 27 hold the count, and byte 28 starts an
 * entry's offset.
 */
#include "engine/io/ResourcePack.h"

#include "platform/win32/HostPath.h"
#include "tests/support/TempDir.h"
#include "tools/packtool/PackWriter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

Bytes Of(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The fixed seed makes the bytes the same on every run; random bytes do not compress, so the
// Deflated entry built from them falls back to being stored raw.
Bytes Noise(size_t size)
{
    std::mt19937 random(5);
    Bytes out(size);
    for (uint8_t& b : out)
        b = static_cast<uint8_t>(random());
    return out;
}

// A build failure is reported with its error, but the possibly empty bytes are still returned, so
// the test goes on to fail when it opens them.
Bytes Build(const std::string& header, const std::vector<packtool::PackInput>& entries, bool deflateDirectory)
{
    Bytes pack;
    std::string error;
    EXPECT_TRUE(packtool::BuildPack(header, entries, deflateDirectory, &pack, &error)) << error;
    return pack;
}

// A memory block over bytes that the caller keeps alive.
struct Block {
    explicit Block(const Bytes& bytes)
    {
        block.size = static_cast<int32_t>(bytes.size());
        block.data = const_cast<uint8_t*>(bytes.data());
    }
    // The destructor body runs before block is destroyed, so block never reaches its own
    // destructor still pointing at the vector's bytes.
    ~Block() { block.data = nullptr; }
    DataBlock block;
};

std::string Text(const DataBlock* block)
{
    return block ? std::string(reinterpret_cast<const char*>(block->data), static_cast<size_t>(block->size))
                 : "<none>";
}

// Repeated three times in SampleEntries, this text shrinks under deflate, so that entry really is
// stored deflated.
const std::string kModel
    = "xof 0303txt 0032\nFrame Scene_Root { Frame S01 { } Frame S02 { } Frame S03 { } }\n";

std::vector<packtool::PackInput> SampleEntries()
{
    return {
        {"KQ2301.x", Of(kModel + kModel + kModel), packtool::EntryForm::Deflated},
        {"KQ2301.att", Of("attributes"), packtool::EntryForm::Plain},
        {"raw.bin", Of("raw packed bytes"), packtool::EntryForm::RawPacked},
        {"noise.bin", Noise(3000), packtool::EntryForm::Deflated}, // does not shrink: stored raw
        {"Empty.txt", Bytes(), packtool::EntryForm::Plain}, // stored as an empty packed chunk
    };
}

} // namespace

TEST(ResourcePack, RoundTripsEveryEntryForm)
{
    const std::vector<packtool::PackInput> entries = SampleEntries();
    for (bool deflateDirectory : {false, true}) {
        SCOPED_TRACE(deflateDirectory ? "deflated directory" : "raw directory");
        const Bytes bytes = Build("KQ2301", entries, deflateDirectory);
        Block block(bytes);
        ResourcePack pack;
        ASSERT_TRUE(pack.Open("fish\\KQ2301.x", DataStream::ModeMemory, &block.block));
        ASSERT_EQ(pack.Count(), static_cast<int>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(entries[i].name);
            // Entries are numbered from 1, in the order they were given to the builder.
            EXPECT_EQ(pack.EntryName(static_cast<int>(i) + 1), entries[i].name);
            const DataBlock* entry = pack.ReadEntry(entries[i].name.c_str());
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(Text(entry), std::string(entries[i].data.begin(), entries[i].data.end()));
            // The reader keeps a NUL one past the entry's size, including for the empty entry.
            EXPECT_EQ(entry->data[entry->size], 0);
        }
    }
}

// The file sits at "fish/KQ2301.kmf", but it is opened through "Fish\\KQ2301.x". FindEntry returns
// an entry's number, or 0 when the name is missing or null.
TEST(ResourcePack, OpensTheKmfFileOfAnyPathAndLooksUpWithoutCase)
{
    tmtest::TempDir dir;
    const Bytes bytes = Build("KQ2301", SampleEntries(), true);
    ASSERT_TRUE(tmtest::WriteFile(dir.file("fish/KQ2301.kmf"), std::string(bytes.begin(), bytes.end())));
    ResourcePack pack;
    // The model path names the pack: its extension becomes "kmf", its folder is matched without case.
    ASSERT_TRUE(
        pack.Open((platform::WindowsPath(dir.path()) + "\\Fish\\KQ2301.x").c_str(), DataStream::ModeFile));
    EXPECT_EQ(pack.FindEntry("kq2301.X"), 1);
    EXPECT_EQ(pack.FindEntry("nothing"), 0);
    EXPECT_EQ(pack.FindEntry(nullptr), 0);
    EXPECT_EQ(Text(pack.ReadEntry("RAW.BIN")), "raw packed bytes");

    DataBlock* first = pack.ReadEntry("KQ2301.ATT");
    ASSERT_NE(first, nullptr);
    // ReleaseEntry(false) hands the last read block to the caller, so asking again right away
    // yields null. After a further read, ReleaseEntry(true) also returns null.
    DataBlockPtr taken = pack.ReleaseEntry(false);
    EXPECT_EQ(taken.get(), first) << "the caller now owns the block";
    EXPECT_EQ(pack.ReleaseEntry(false), nullptr);
    EXPECT_EQ(Text(taken.get()), "attributes");
    ASSERT_NE(pack.ReadEntry("raw.bin"), nullptr);
    EXPECT_EQ(pack.ReleaseEntry(true), nullptr);

    // A pack that was never opened answers every lookup with 0 or null.
    ResourcePack closed;
    EXPECT_EQ(closed.FindEntry("raw.bin"), 0);
    EXPECT_EQ(closed.ReadEntry("raw.bin"), nullptr);
    EXPECT_FALSE(
        closed.Open((platform::WindowsPath(dir.path()) + "\\fish\\KQ9999").c_str(), DataStream::ModeFile));
}

TEST(ResourcePack, FirstOfTwoNamesThatDifferInCaseWins)
{
    Bytes bytes = Build("",
        {{"First.txt", Of("one"), packtool::EntryForm::Plain},
            {"Other.txt", Of("two"), packtool::EntryForm::Plain}},
        false);
    // Rename the second entry in the raw directory (9 bytes of chunk header, then 40-byte records).
    const std::string alias = "FIRST.TXT";
    // 9 + 2 * 40 = 89 is the start of record 2, the name of the second entry. After the patch,
    // both names match "first.txt" without case, and the earlier entry is the one returned.
    std::copy(alias.begin(), alias.end(), bytes.begin() + 9 + 2 * 40);
    Block block(bytes);
    ResourcePack pack;
    ASSERT_TRUE(pack.Open(nullptr, DataStream::ModeMemory, &block.block));
    EXPECT_EQ(Text(pack.ReadEntry("first.txt")), "one");
}

// The header name is compared with the path's stem without case. "KQ23011" fails, so a longer stem
// does not match a shorter name, but a 22-character header passes against a 26-character stem. An
// empty header or a null path skips the check.
TEST(ResourcePack, HeaderNameMustMatchTheFileStem)
{
    const struct {
        const char* header;
        const char* path;
        bool passes;
    } cases[] = {
        {"KQ2301", "Fish\\KQ2301.x", true},
        {"KQ2301", "kq2301.KMF", true},
        {"KQ2301", "Fish\\KQ2302.kmf", false},
        {"KQ2301", "Fish\\KQ23011.kmf", false},
        {"", "Fish\\Anything.kmf", true},
        {"Language", "C:\\Program\\Language", true},
        {"ABCDEFGHIJKLMNOPQRSTUV", "abcdefghijklmnopqrstuvWXYZ.kmf", true}, // 22 characters compared
        {"KQ2301", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " / " + (c.path ? c.path : "no path"));
        const Bytes bytes = Build(c.header, {{"a.txt", Of("a"), packtool::EntryForm::Plain}}, false);
        Block block(bytes);
        ResourcePack pack;
        EXPECT_EQ(pack.Open(c.path, DataStream::ModeMemory, &block.block), c.passes);
    }
}

TEST(ResourcePack, ProbeChecksTheHeaderAndReportsTheMask)
{
    tmtest::TempDir dir;
    Bytes bytes = Build("KQ1100", {{"KQ1100.x", Of("model"), packtool::EntryForm::Deflated}}, false);
    // 9 + 23 = 32 is byte 23 of record 0.
    bytes[9 + 23] = 0x5A; // the mask byte of the header record
    ASSERT_TRUE(tmtest::WriteFile(dir.file("KQ1100.kmf"), std::string(bytes.begin(), bytes.end())));
    ASSERT_TRUE(tmtest::WriteFile(dir.file("KQ1200.kmf"), std::string(bytes.begin(), bytes.end())));
    const std::string folder = platform::WindowsPath(dir.path()) + "\\";
    uint8_t mask = 0;
    // The file is KQ1100.kmf but is asked for in lower case. Probe passes and copies out the
    // patched mask byte.
    EXPECT_TRUE(ResourcePack::Probe((folder + "kq1100.kmf").c_str(), &mask));
    EXPECT_EQ(mask, 0x5A);
    // KQ1200.kmf holds a header named KQ1100, so the stem check fails. KQ1300.kmf does not exist.
    EXPECT_FALSE(ResourcePack::Probe((folder + "KQ1200.kmf").c_str(), &mask));
    EXPECT_FALSE(ResourcePack::Probe((folder + "KQ1300.kmf").c_str(), &mask));
}

TEST(ResourcePack, RefusesMalformedPacks)
{
    // Little-endian, lowest byte first.
    auto u32 = [](uint32_t v) {
        return Bytes {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
    };
    // Writes count into bytes 24 to 27 of record 0 of a zeroed directory. Both sizes in the chunk
    // header are set to the directory length, so only the count is wrong.
    auto rawDirectory = [&](int32_t count, size_t records) {
        Bytes directory(records * 40, 0);
        for (int k = 0; k < 4; ++k)
            directory[24 + k] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * k));
        Bytes chunk = Bytes {1} + u32(static_cast<uint32_t>(directory.size()))
            + u32(static_cast<uint32_t>(directory.size()));
        chunk.insert(chunk.end(), directory.begin(), directory.end());
        return chunk;
    };
    Bytes corrupt = Build("", SampleEntries(), true);
    // Flipping a byte inside the deflated directory data makes it fail to inflate.
    corrupt[12] ^= 0xFF;
    const Bytes good = Build("", SampleEntries(), true);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty file", Bytes()},
        {"no directory", Bytes {0} + u32(40) + u32(40)},
        {"directory cut short", Bytes(good.begin(), good.begin() + 20)},
        {"directory that does not decode", corrupt},
        {"directory shorter than its header", Bytes {1} + u32(8) + u32(8) + Bytes(8, 0)},
        {"negative count", rawDirectory(-1, 1)},
        {"count beyond the directory", rawDirectory(3, 3)},
        {"count that overflows 32 bits", rawDirectory(0x7FFFFFFF, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Block block(c.bytes);
        ResourcePack pack;
        EXPECT_FALSE(pack.Open(nullptr, DataStream::ModeMemory, &block.block));
        // After a refused Open, the pack holds no directory, so every lookup returns 0.
        EXPECT_EQ(pack.FindEntry(""), 0);
    }
}

TEST(ResourcePack, BadEntriesReadAsMissing)
{
    Bytes bytes = Build("",
        {{"a.txt", Of("abcdef"), packtool::EntryForm::Plain},
            {"b.txt", Of("ghijkl"), packtool::EntryForm::Plain},
            {"ABCDEFGHIJKLMNOPQRSTUV", Of("long"), packtool::EntryForm::Plain}},
        false);
    // The directory is raw, so records start right after the 9-byte chunk header.
    uint8_t* records = bytes.data() + 9;
    records[1 * 40 + 28] = 0xF0; // a.txt's offset beyond the end of the pack
    records[3 * 40 + 22] = 'W'; // a name that fills its field without a NUL
    // Dropping the last byte of the pack leaves the final entry one byte short, yet the directory
    // still opens.
    bytes.resize(bytes.size() - 1); // the last entry loses a byte
    Block block(bytes);
    ResourcePack pack;
    ASSERT_TRUE(pack.Open(nullptr, DataStream::ModeMemory, &block.block));
    EXPECT_EQ(pack.ReadEntry("a.txt"), nullptr);
    EXPECT_EQ(Text(pack.ReadEntry("b.txt")), "ghijkl");
    // The name field is 23 bytes, so a name with no NUL is read as all 23 characters and no
    // further.
    EXPECT_EQ(pack.EntryName(3), "ABCDEFGHIJKLMNOPQRSTUVW") << "a name never runs past its field";
    EXPECT_EQ(pack.FindEntry("abcdefghijklmnopqrstuvw"), 3);
    // The name is found, but the truncated entry cannot be read.
    EXPECT_EQ(pack.ReadEntry("abcdefghijklmnopqrstuvw"), nullptr);
}

// What a pack may hold is bounded before anything is read or inflated for it: a directory of more
// records than a pack holds, and an entry larger than its reader takes, in every form.
TEST(ResourcePack, ADirectoryOrAnEntryPastItsBoundIsRefused)
{
    std::vector<packtool::PackInput> many;
    for (uint32_t i = 0; i < ResourcePack::kMaxRecords; ++i)
        many.push_back({"e" + std::to_string(i), Of("x"), packtool::EntryForm::Plain});
    const Bytes tooMany = Build("", many, true);
    Block manyBlock(tooMany);
    ResourcePack refused;
    EXPECT_FALSE(refused.Open(nullptr, DataStream::ModeMemory, &manyBlock.block));

    const Bytes bytes = Build("",
        {{"plain", Of("12345678"), packtool::EntryForm::Plain},
            {"raw", Of("12345678"), packtool::EntryForm::RawPacked},
            {"deflated", Bytes(4096, 'd'), packtool::EntryForm::Deflated}},
        false);
    Block block(bytes);
    ResourcePack pack;
    ASSERT_TRUE(pack.Open(nullptr, DataStream::ModeMemory, &block.block));
    for (const char* name : {"plain", "raw", "deflated"}) {
        // Each entry's unpacked size is the limit exactly. One byte less is refused before any
        // reading or inflating, and the default call reads it whole.
        const uint32_t size = std::string(name) == "deflated" ? 4096 : 8;
        EXPECT_EQ(pack.ReadEntry(name, size - 1), nullptr) << name;
        ASSERT_NE(pack.ReadEntry(name, size), nullptr) << name;
        EXPECT_EQ(pack.ReadEntry(name)->size, int32_t(size)) << name;
    }
}
