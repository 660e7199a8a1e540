/*
 * Tests DataStream over memory, files and registered module resources. It covers all-or-nothing
 * reads and unbounded seeks, and the checks pack chunks and plain blocks make against their length
 * fields. It also covers whole-file reading after a write and TGA header parsing, including a
 * sparse 2 GB file. Inputs are byte vectors built by small helpers and wrapped in a MemoryStream.
 * That wrapper opens a memory-mode stream over a block borrowing the vector's bytes. Text checks
 * that every returned block has a 0 byte just past its data.
 */
#include "engine/io/DataStream.h"

#include "platform/win32/HostPath.h"
#include "platform/win32/kernel/ModuleResources.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// Little-endian, so U32(3) gives 03 00 00 00, the form each length field in these tests takes.
Bytes U32(uint32_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
        static_cast<uint8_t>(value >> 24)};
}

// a is taken by value, so chains such as a + b + c leave their operands unchanged.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Of(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Window bits of -15 make zlib write raw DEFLATE with no header or checksum. The output is trimmed
// to total_out bytes.
Bytes RawDeflate(const std::string& text)
{
    z_stream z;
    std::memset(&z, 0, sizeof(z));
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    Bytes out(text.size() + 64);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A memory stream over bytes (kept alive by the caller).
struct MemoryStream {
    // A null name with ModeMemory makes the stream read from the block, which points into the
    // caller's vector.
    explicit MemoryStream(const Bytes& bytes)
    {
        block.size = static_cast<int32_t>(bytes.size());
        block.data = const_cast<uint8_t*>(bytes.data());
        EXPECT_TRUE(stream.Open(nullptr, DataStream::ModeMemory, &block));
    }
    // The bytes belong to the caller's vector, so the pointer is cleared before the block is
    // destroyed.
    ~MemoryStream() { block.data = nullptr; } // not owned
    DataBlock block;
    DataStream stream;
};

std::string Text(const DataBlock& block)
{
    // Reading data[size], one past the content, relies on every block carrying a terminating 0
    // byte.
    EXPECT_EQ(block.data[block.size], 0) << "every block ends in a 0 byte";
    return std::string(reinterpret_cast<const char*>(block.data), static_cast<size_t>(block.size));
}

} // namespace

TEST(DataStream, MemoryReadsAreAllOrNothing)
{
    const Bytes bytes = Of("0123456789");
    MemoryStream memory(bytes);
    DataStream& stream = memory.stream;
    char buffer[8];
    EXPECT_EQ(stream.Read(buffer, 4), 4);
    EXPECT_EQ(stream.Read(buffer, 4), 4);
    // Only 2 of the 10 bytes remain, so the read of 4 returns -1 without moving, and Tell stays at
    // 8.
    EXPECT_EQ(stream.Read(buffer, 4), -1);
    EXPECT_EQ(stream.Tell(), 8);
    EXPECT_EQ(stream.GetSize(), 10);
    // Seek has no bounds; reads from outside the data are refused on either side.
    EXPECT_EQ(stream.Seek(-20, 1), -12);
    EXPECT_EQ(stream.Read(buffer, 1), -1);
    EXPECT_EQ(stream.Seek(100, 0), 100);
    EXPECT_EQ(stream.Read(buffer, 1), -1);
    EXPECT_EQ(stream.Seek(-2, 2), 8);
    EXPECT_EQ(stream.Read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "89");

    DataStream other;
    // Memory mode needs a block; without one the stream stays closed, reads fail and its size is
    // 0.
    EXPECT_FALSE(other.Open(nullptr, DataStream::ModeMemory, nullptr));
    EXPECT_EQ(other.GetState(), DataStream::StateClosed);
    EXPECT_EQ(other.Read(buffer, 1), -1);
    EXPECT_EQ(other.GetSize(), 0);
}

TEST(DataStream, PackChunksAreCheckedAgainstTheData)
{
    const std::string text = "the reef, the reef, the reef and the sand and the reef";
    const Bytes deflated = RawDeflate(text);
    const uint32_t size = static_cast<uint32_t>(text.size());
    const uint32_t storedSize = static_cast<uint32_t>(deflated.size());
    Bytes corrupt = deflated;
    // XOR on a middle byte spoils the deflated data, which the chunk reader must refuse.
    corrupt[corrupt.size() / 2] ^= 0x5A;
    // Each chunk is a flag byte, the unpacked size, the stored size and then the stored bytes. A
    // flag of 0 means no chunk. In the raw cases both sizes are equal and the bytes come out as
    // stored. The deflated cases declare the text's length and the deflated length, and any
    // mismatch, cut or oversized declaration gives no block.
    const struct {
        const char* name;
        Bytes bytes;
        bool present;
        std::string expected;
    } cases[] = {
        {"raw", Bytes {1} + U32(3) + U32(3) + Of("abc"), true, "abc"},
        {"empty", Bytes {1} + U32(0) + U32(0), true, ""},
        {"deflated", Bytes {1} + U32(size) + U32(storedSize) + deflated, true, text},
        {"absent", Bytes {0} + U32(3) + U32(3) + Of("abc"), false, ""},
        {"raw, cut short", Bytes {1} + U32(10) + U32(10) + Of("abc"), false, ""},
        {"raw, size of 4 GiB", Bytes {1} + U32(0xFFFFFFFF) + U32(0xFFFFFFFF) + Of("abc"), false, ""},
        {"deflated, cut short", Bytes {1} + U32(size) + U32(storedSize + 5) + deflated, false, ""},
        {"deflated, corrupt", Bytes {1} + U32(size) + U32(storedSize) + corrupt, false, ""},
        {"deflated, one byte more declared", Bytes {1} + U32(size + 1) + U32(storedSize) + deflated, false,
            ""},
        {"deflated, one byte less declared", Bytes {1} + U32(size - 1) + U32(storedSize) + deflated, false,
            ""},
        {"deflated, impossible size", Bytes {1} + U32(0xFFFFFFF0) + U32(storedSize) + deflated, false, ""},
        {"deflated to nothing", Bytes {1} + U32(0) + U32(2) + Bytes {3, 0}, false, ""},
        {"header cut", Bytes {1} + Bytes {3, 0}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStream memory(c.bytes);
        DataBlockPtr block = memory.stream.ReadPackChunk();
        ASSERT_EQ(block != nullptr, c.present);
        if (block) {
            EXPECT_EQ(Text(*block), c.expected);
        }
    }
    const Bytes absent = Bytes {0, 7};
    MemoryStream memory(absent);
    EXPECT_EQ(memory.stream.ReadPackChunk(), nullptr);
    // The absent chunk uses up only its flag, leaving the 7 as the next byte.
    EXPECT_EQ(memory.stream.Tell(), 1) << "an absent chunk is one byte";
}

TEST(DataStream, PlainBlocksAreCheckedAgainstTheData)
{
    // A plain block is a 4-byte length followed by that many bytes. A length of 0, a length beyond
    // the data or a cut length field gives no block.
    const struct {
        const char* name;
        Bytes bytes;
        bool present;
    } cases[] = {
        {"three bytes", U32(3) + Of("abc"), true},
        {"length 0", U32(0) + Of("abc"), false},
        {"cut short", U32(4) + Of("abc"), false},
        {"length of 4 GiB", U32(0xFFFFFFFF) + Of("abc"), false},
        {"cut inside the length", Bytes {3, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStream memory(c.bytes);
        DataBlockPtr block = memory.stream.ReadPlainBlock();
        ASSERT_EQ(block != nullptr, c.present);
        if (block) {
            EXPECT_EQ(Text(*block), "abc");
        }
    }
}

TEST(DataStream, FilesReadWholeAndWriteReadable)
{
    tmtest::TempDir dir;
    const std::string path = platform::WindowsPath(dir.path()) + "\\Data.bin";
    DataStream stream;
    ASSERT_TRUE(stream.OpenForWrite(path.c_str()));
    EXPECT_EQ(stream.Write("hello world", 11), 11);
    char buffer[4];
    EXPECT_EQ(stream.Read(buffer, 1), -1) << "a stream open for writing does not read";
    // On a stream open for writing, ReadAll still returns a block rather than null, but an empty
    // one with no data.
    DataBlockPtr nothing = stream.ReadAll(1 << 20);
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(nothing->size, 0);
    EXPECT_EQ(nothing->data, nullptr) << "could not read: an empty block";
    stream.Close();

    // The upper-case name finds the file written as Data.bin.
    ASSERT_TRUE(
        stream.Open((platform::WindowsPath(dir.path()) + "\\DATA.BIN").c_str(), DataStream::ModeFile));
    EXPECT_EQ(stream.Seek(6, 0), 6);
    EXPECT_EQ(stream.GetSize(), 11);
    EXPECT_EQ(stream.Tell(), 6) << "GetSize puts the position back";
    // After Seek(6), ReadAll still returns all 11 bytes, so it reads from the start rather than
    // from the position.
    DataBlockPtr all = stream.ReadAll(1 << 20);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(Text(*all), "hello world");
    DataBlock into;
    // ReadAllInto fills the caller's block, again with the whole file and a terminating 0.
    EXPECT_TRUE(stream.ReadAllInto(into));
    EXPECT_EQ(Text(into), "hello world");
    stream.Close();
    EXPECT_EQ(stream.GetState(), DataStream::StateClosed);
    // A missing file or a null name fails and leaves the stream closed.
    EXPECT_FALSE(
        stream.Open((platform::WindowsPath(dir.path()) + "\\none.bin").c_str(), DataStream::ModeFile));
    EXPECT_FALSE(stream.Open(nullptr, DataStream::ModeFile));
    EXPECT_EQ(stream.GetState(), DataStream::StateClosed);
}

TEST(DataStream, ResourcesReadLikeMemory)
{
    // Registers two RCDATA resources in the host's table, one of 9 bytes and one of none.
    platform::RegisterResource(RT_RCDATA, "Table", "1001 text", 9);
    platform::RegisterResource(RT_RCDATA, "Empty", "", 0);
    DataStream stream;
    // The resource registered as Table is found under a name in different case.
    ASSERT_TRUE(stream.Open("TABLE", DataStream::ModeResource));
    EXPECT_EQ(stream.GetMode(), DataStream::ModeResource);
    DataBlockPtr all = stream.ReadAll(1 << 20);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(Text(*all), "1001 text");
    // A failed open leaves the stream closed rather than still open on Table.
    EXPECT_FALSE(stream.Open("Language", DataStream::ModeResource));
    EXPECT_EQ(stream.GetState(), DataStream::StateClosed);
    EXPECT_FALSE(stream.Open("Empty", DataStream::ModeResource)) << "a resource without bytes does not open";
    // Removing the resources keeps them out of any later test.
    platform::UnregisterResource(RT_RCDATA, "Table");
    platform::UnregisterResource(RT_RCDATA, "Empty");
}

TEST(DataStream, TgaImagesByHeaderType)
{
    // Builds the 18-byte TGA header in its standard layout: id length, map type, image type, a map
    // start of 0 and a 2-byte map length. Then come map entry bits, a zero origin, width 2, height
    // 1, 32 bits a pixel and a descriptor of 8.
    auto header = [](int idLength, int mapType, int imageType, int mapLength, int entryBits) {
        return Bytes {static_cast<uint8_t>(idLength), static_cast<uint8_t>(mapType),
            static_cast<uint8_t>(imageType), 0, 0, static_cast<uint8_t>(mapLength),
            static_cast<uint8_t>(mapLength >> 8), static_cast<uint8_t>(entryBits), 0, 0, 0, 0, 2, 0, 1, 0, 32,
            8};
    };
    // The map size rounds entry bits up to whole bytes: 2 entries of 24 bits are 6 bytes, 2 of 15
    // bits are 4, and 20000 of 32 bits are 80000. Pixel bytes are those that follow, up to what
    // the header allows, so the grey case keeps the 2 present. Map type 1 is required for types 1
    // and 9 and refused for type 2, and map type 2 is refused outright.
    const struct {
        const char* name;
        Bytes bytes;
        bool accepted;
        int mapBytes;
        int pixelBytes;
    } cases[] = {
        {"true colour", header(0, 0, 2, 0, 0) + Bytes(8, 7), true, 0, 8},
        {"true colour with an id", header(3, 0, 2, 0, 0) + Of("id!") + Bytes(8, 7), true, 0, 8},
        {"grey", header(0, 0, 3, 0, 0) + Bytes(2, 7), true, 0, 2},
        {"RLE true colour, as stored", header(0, 0, 10, 0, 0) + Bytes(5, 7), true, 0, 5},
        {"RLE grey", header(0, 0, 11, 0, 0), true, 0, 0},
        {"colour-mapped", header(0, 1, 1, 2, 24) + Bytes(6, 1) + Bytes(2, 7), true, 6, 2},
        {"RLE colour-mapped", header(0, 1, 9, 2, 15) + Bytes(4, 1) + Bytes(2, 7), true, 4, 2},
        {"map larger than 16 bits", header(0, 1, 1, 20000, 32) + Bytes(80000, 1) + Bytes(2, 7), true, 80000,
            2},
        {"true colour with a map", header(0, 1, 2, 2, 24) + Bytes(8, 7), false, 0, 0},
        {"colour-mapped without a map", header(0, 0, 1, 0, 0) + Bytes(8, 7), false, 0, 0},
        {"map type 2", header(0, 2, 2, 0, 0) + Bytes(8, 7), false, 0, 0},
        {"map cut short", header(0, 1, 1, 100, 24) + Bytes(20, 1), false, 0, 0},
        {"id cut short", header(9, 0, 2, 0, 0) + Bytes(3, 7), false, 0, 0},
        {"header cut short", Bytes(17, 0), false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStream memory(c.bytes);
        std::unique_ptr<TgaImage> image = memory.stream.ReadTga();
        ASSERT_EQ(image != nullptr, c.accepted);
        if (image) {
            EXPECT_EQ(image->colourMapByteCount, c.mapBytes);
            EXPECT_EQ(image->pixelByteCount, c.pixelBytes);
            // Pixels begin after the id and the map, so they hold only the 7 bytes and none of the
            // map's 1s.
            EXPECT_EQ(image->pixels, Bytes(static_cast<size_t>(c.pixelBytes), 7))
                << "pixels start after the map";
            EXPECT_EQ(image->width, 2);
            EXPECT_EQ(image->pixelDepth, 32);
            EXPECT_EQ(image->descriptor, 8);
        }
    }
}

// A TGA file's pixels are what its header says, not whatever follows: a valid 64 x 64 header with
// gigabytes behind it reads its own pixels only (a run-length image at most one byte more a pixel).
TEST(DataStream, TgaImagesReadNoMoreThanTheirHeadersPixels)
{
    // A raw 64 x 64 image at 32 bits is 16384 bytes. A run-length one may take one byte more a
    // pixel, 20480. That is past the 20000 'p' bytes, so it also reads the zeros beyond.
    const struct {
        const char* name;
        uint8_t imageType;
        int mostBytes;
    } cases[] = {{"true colour", 2, 64 * 64 * 4}, {"RLE true colour", 10, 64 * 64 * 5}};
    tmtest::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes header {0, 0, c.imageType, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 64, 0, 32, 8};
        const std::string path = dir.file("huge.tga");
        ASSERT_TRUE(
            tmtest::WriteFile(path, std::string(header.begin(), header.end()) + std::string(20000, 'p')));
        // The shift is done in off_t because 2 << 30 does not fit an int.
        ASSERT_EQ(truncate(path.c_str(), off_t(2) << 30), 0) << "2 GB that take no room on the disk";
        DataStream stream;
        ASSERT_TRUE(stream.Open(platform::WindowsPath(path).c_str(), DataStream::ModeFile));
        std::unique_ptr<TgaImage> image = stream.ReadTga();
        ASSERT_NE(image, nullptr);
        // The file's 2 GiB length has no effect; only the header bounds the count.
        EXPECT_EQ(image->pixelByteCount, c.mostBytes);
        ASSERT_EQ(image->pixels.size(), size_t(c.mostBytes));
        EXPECT_EQ(image->pixels[0], 'p');
    }
}
