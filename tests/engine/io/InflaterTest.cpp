/*
 * Tests Inflater::Inflate, which decodes raw DEFLATE into a caller's buffer of a given size and
 * reports success with 1. Inputs come from zlib at each level and strategy over text, noise and
 * long runs. Others are written bit by bit with BitWriter, FixedCoder, CanonicalCodes and
 * DynamicHeader, giving stored, fixed and dynamic blocks and malformed headers that zlib would not
 * emit. The Inflate wrapper puts a guard byte after the buffer to catch writes past it. The
 * malformed-size cases show the output must fill the buffer exactly.
 */
#include "engine/io/Inflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// Window bits of -15 give raw DEFLATE. deflateBound plus 16 bytes is room for the whole output, so
// one Z_FINISH call must reach Z_STREAM_END.
Bytes Deflate(const Bytes& data, int level, int strategy = Z_DEFAULT_STRATEGY)
{
    z_stream z;
    std::memset(&z, 0, sizeof(z));
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 9, strategy), Z_OK);
    Bytes out(deflateBound(&z, data.size()) + 16);
    z.next_in = const_cast<uint8_t*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Decodes into a buffer of exactly size bytes plus a guard byte that must survive.
bool Inflate(const Bytes& stream, size_t size, Bytes* out = nullptr)
{
    // Filling with 0xA5 makes an overrun visible at buffer[size], and bytes left unwritten stay
    // 0xA5 in the returned copy.
    Bytes buffer(size + 1, 0xA5);
    const int ok = Inflater::Inflate(stream.data(), stream.size(), buffer.data(), size);
    EXPECT_EQ(buffer[size], 0xA5) << "wrote past the end";
    buffer.resize(size);
    if (out)
        *out = buffer;
    // Only a return of exactly 1 counts as success.
    return ok == 1;
}

Bytes Text(size_t size)
{
    static const char* const words[] = {"reef", "sand", "caustic", "fish", "school", "water", "light",
        "drift", "coral", "the", "a", "of", "swims", "slowly", "over", "bubble", "surface", "\n"};
    // The fixed seed makes each size give the same bytes on every run. Each word is followed by a
    // space, and the result is cut to exactly size bytes.
    std::mt19937 random(7);
    Bytes out;
    while (out.size() < size) {
        const std::string word = words[random() % (sizeof(words) / sizeof(words[0]))];
        out.insert(out.end(), word.begin(), word.end());
        out.push_back(' ');
    }
    out.resize(size);
    return out;
}

Bytes Random(size_t size)
{
    // Random bytes barely compress, so most of the stream is literals.
    std::mt19937 random(11);
    Bytes out(size);
    for (uint8_t& b : out)
        b = static_cast<uint8_t>(random());
    return out;
}

// Long runs, short repeats and noise mixed: every match length and far distances.
Bytes Runs(size_t size)
{
    std::mt19937 random(3);
    Bytes out;
    while (out.size() < size) {
        switch (random() % 3) {
        case 0:
            // Case 0 appends a run of 300 to 5299 copies of one random byte.
            out.insert(out.end(), 300 + random() % 5000, static_cast<uint8_t>(random()));
            break;
        case 1:
            // Once more than 40000 bytes exist, case 1 copies 3 to 302 bytes from 1 to 32768 back,
            // the full DEFLATE distance range. The copy goes byte by byte, so it may overlap its
            // own output.
            if (out.size() > 40000) {
                const size_t from = out.size() - 1 - random() % 32768;
                const size_t length = 3 + random() % 300;
                for (size_t i = 0; i < length; ++i)
                    out.push_back(out[from + i]);
            }
            break;
        default:
            // Fifty random bytes break up runs and repeats.
            for (int i = 0; i < 50; ++i)
                out.push_back(static_cast<uint8_t>(random()));
        }
    }
    out.resize(size);
    return out;
}

// Writes DEFLATE bit fields: values LSB first, Huffman codes MSB first.
class BitWriter {
public:
    // Fields go least significant bit first, so Put(6, 3) writes 0, 1, 1.
    void Put(uint32_t value, int bits)
    {
        for (int i = 0; i < bits; ++i)
            PutBit((value >> i) & 1);
    }
    // Huffman codes go most significant bit first, so PutCode(6, 3) writes 1, 1, 0.
    void PutCode(uint32_t code, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            PutBit((code >> i) & 1);
    }
    void AlignToByte()
    {
        // Zero bits pad until m_count wraps back to 0 at a byte boundary.
        while (m_count)
            PutBit(0);
    }
    void PutBytes(std::initializer_list<int> bytes)
    {
        // The length fields and data of a stored block start on a byte boundary.
        AlignToByte();
        for (int b : bytes)
            m_bytes.push_back(static_cast<uint8_t>(b));
    }
    Bytes Finish()
    {
        AlignToByte();
        return m_bytes;
    }

private:
    // m_count is the number of bits already used in the last byte. Bits fill each byte from bit 0
    // up, and a fresh byte is added when m_count is 0.
    void PutBit(uint32_t bit)
    {
        if (m_count == 0)
            m_bytes.push_back(0);
        m_bytes.back() |= static_cast<uint8_t>(bit << m_count);
        m_count = (m_count + 1) & 7;
    }
    Bytes m_bytes;
    int m_count = 0;
};

// Canonical codes for a list of lengths, as RFC 1951 assigns them.
std::vector<uint32_t> CanonicalCodes(const std::vector<int>& lengths)
{
    // Unused symbols are counted and then dropped from length 0, so they take no codes. For
    // lengths {2, 1, 3, 3}, next[1] = 0, next[2] = 2 and next[3] = 6, giving codes 2, 0, 6 and 7.
    int perLength[16] = {};
    for (int length : lengths)
        ++perLength[length];
    perLength[0] = 0;
    uint32_t next[16] = {};
    for (int length = 1, code = 0; length < 16; ++length) {
        code = (code + perLength[length - 1]) << 1;
        next[length] = code;
    }
    std::vector<uint32_t> codes(lengths.size());
    for (size_t i = 0; i < lengths.size(); ++i)
        codes[i] = lengths[i] ? next[lengths[i]]++ : 0;
    return codes;
}

// Fixed-code block writer.
struct FixedCoder {
    BitWriter& w;
    // The fixed literal and length code of RFC 1951 is used. 0 to 143 take 8 bits from 0x30, and
    // 144 to 255 take 9 bits from 0x190. 256 to 279 take 7 bits from 0, and 280 to 287 take 8 bits
    // from 0xC0. For example, 'c' = 99 is sent as 0x93.
    void Literal(int symbol)
    {
        if (symbol < 144)
            w.PutCode(0x30 + symbol, 8);
        else if (symbol < 256)
            w.PutCode(0x190 + symbol - 144, 9);
        else if (symbol < 280)
            w.PutCode(symbol - 256, 7);
        else
            w.PutCode(0xC0 + symbol - 280, 8);
    }
    // Fixed distance codes are 5 bits, sent MSB first; their extra bits follow LSB first.
    void Distance(int code, uint32_t extra = 0, int extraBits = 0)
    {
        w.PutCode(code, 5);
        w.Put(extra, extraBits);
    }
};

// A dynamic block header: the code-length code gives every symbol length 5 (an incomplete set),
// the literal and distance lengths are sent one by one.
void DynamicHeader(
    BitWriter& w, const std::vector<int>& literalLengths, const std::vector<int>& distanceLengths)
{
    // HLIT is the count less 257 and HDIST the count less 1. HCLEN of 15 sends all 19 code-length
    // lengths.
    w.Put(static_cast<uint32_t>(literalLengths.size() - 257), 5);
    w.Put(static_cast<uint32_t>(distanceLengths.size() - 1), 5);
    w.Put(19 - 4, 4);
    // Every length is 5, so the RFC's permuted order of these fields does not matter here.
    for (int i = 0; i < 19; ++i)
        w.Put(5, 3);
    const std::vector<uint32_t> codeLengthCodes = CanonicalCodes(std::vector<int>(19, 5));
    // Each length 0 to 15 is sent as the code-length symbol of that value, never through the
    // repeat symbols 16 to 18.
    for (int length : literalLengths)
        w.PutCode(codeLengthCodes[length], 5);
    for (int length : distanceLengths)
        w.PutCode(codeLengthCodes[length], 5);
}

} // namespace

TEST(Inflater, DecodesZlibStreamsAtEveryLevel)
{
    const std::vector<std::pair<const char*, Bytes>> data = {
        {"one byte", Bytes {0x42}},
        {"text", Text(100000)},
        {"random", Random(70000)},
        {"runs over 1 MiB", Runs(1100000)},
    };
    for (const auto& item : data) {
        for (int level = 0; level <= 9; ++level) {
            SCOPED_TRACE(std::string(item.first) + " level " + std::to_string(level));
            Bytes out;
            ASSERT_TRUE(Inflate(Deflate(item.second, level), item.second.size(), &out));
            EXPECT_TRUE(out == item.second);
        }
    }
}

TEST(Inflater, DecodesEveryZlibStrategy)
{
    const Bytes text = Text(50000);
    for (int strategy : {Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED}) {
        SCOPED_TRACE(strategy);
        Bytes out;
        ASSERT_TRUE(Inflate(Deflate(text, 6, strategy), text.size(), &out));
        EXPECT_TRUE(out == text);
    }
}

TEST(Inflater, ZeroLengthsAndNullBuffersFailAtOnce)
{
    // Each call fails with 0 before decoding: a zero-sized output, no input bytes, a null input or
    // a null output.
    const Bytes empty = Deflate(Bytes(), 6); // a valid stream of nothing
    uint8_t out[4] = {};
    EXPECT_EQ(Inflater::Inflate(empty.data(), empty.size(), out, 0), 0);
    EXPECT_EQ(Inflater::Inflate(empty.data(), 0, out, 4), 0);
    EXPECT_EQ(Inflater::Inflate(nullptr, 4, out, 4), 0);
    EXPECT_EQ(Inflater::Inflate(empty.data(), empty.size(), nullptr, 4), 0);
}

TEST(Inflater, DecodesHandMadeStreams)
{
    struct Case {
        const char* name;
        Bytes stream;
        std::string expected;
    };
    std::vector<Case> cases;
    {
        BitWriter w; // one final stored block
        // BFINAL 1 with BTYPE 0 marks a final stored block. LEN 5 is followed by NLEN 0xFFFA, its
        // complement, both little-endian.
        w.Put(1, 1);
        w.Put(0, 2);
        w.PutBytes({5, 0, 0xFA, 0xFF, 'h', 'e', 'l', 'l', 'o'});
        cases.push_back({"stored", w.Finish(), "hello"});
    }
    {
        BitWriter w; // stored "ab", empty stored, then a final fixed block with overlapping copies
        w.Put(0, 1);
        w.Put(0, 2);
        w.PutBytes({2, 0, 0xFD, 0xFF, 'a', 'b'});
        w.Put(0, 1);
        w.Put(0, 2);
        // An empty stored block has LEN 0 and NLEN 0xFFFF.
        w.PutBytes({0, 0, 0xFF, 0xFF});
        w.Put(1, 1);
        w.Put(1, 2);
        FixedCoder f {w};
        f.Literal('c');
        f.Literal(265); // length 11 (+0)
        // Length code 265 carries one extra bit, and 0 keeps the length at 11.
        w.Put(0, 1);
        f.Distance(2); // distance 3: "abc" repeated over itself
        f.Literal(258); // length 4
        f.Distance(0); // distance 1: a run of the last byte
        f.Literal(256);
        cases.push_back({"stored, empty stored, fixed with overlaps", w.Finish(),
            "abc"
            "abcabcabcab"
            "bbbb"});
    }
    {
        // Dynamic: an incomplete literal code ('x' 1 bit, end and length 3 of 2 bits each, one
        // slot unused) and a single distance code of 1 bit, as zlib writes for one distance.
        std::vector<int> literals(258, 0);
        literals['x'] = 1;
        literals[256] = 2;
        literals[257] = 2;
        const std::vector<int> distances = {1};
        BitWriter w;
        w.Put(1, 1);
        w.Put(2, 2);
        DynamicHeader(w, literals, distances);
        // The codes come out as 'x' = 0, end = 2 and 257 = 3. Each 257 is a length of 3 at
        // distance 1, so 'x' plus two copies of three gives seven.
        const std::vector<uint32_t> codes = CanonicalCodes(literals);
        w.PutCode(codes['x'], 1);
        w.PutCode(codes[257], 2);
        w.PutCode(0, 1); // distance 1
        w.PutCode(codes[257], 2);
        w.PutCode(0, 1);
        w.PutCode(codes[256], 2);
        cases.push_back({"dynamic, incomplete codes", w.Finish(), "xxxxxxx"});
    }
    {
        // Dynamic, literals only: no distance code at all.
        std::vector<int> literals(257, 0);
        literals['q'] = 1;
        literals[256] = 1;
        BitWriter w;
        w.Put(1, 1);
        w.Put(2, 2);
        // A single distance length of 0 leaves no usable distance code. 'q' and end get the
        // one-bit codes 0 and 1.
        DynamicHeader(w, literals, {0});
        const std::vector<uint32_t> codes = CanonicalCodes(literals);
        for (int i = 0; i < 3; ++i)
            w.PutCode(codes['q'], 1);
        w.PutCode(codes[256], 1);
        cases.push_back({"dynamic, no distance codes", w.Finish(), "qqq"});
    }
    // zlib's "aaaaa": a literal, then a match of length 4 at distance 1 among the last bytes of
    // input, where the careful loop copies it.
    cases.push_back({"a match in the last bytes", {0x4B, 0x4C, 0x04, 0x02, 0x00}, "aaaaa"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out;
        // The buffer is exactly the expected size, so decoding must end precisely at its end.
        ASSERT_TRUE(Inflate(c.stream, c.expected.size(), &out));
        EXPECT_EQ(std::string(out.begin(), out.end()), c.expected);
    }
}

TEST(Inflater, RefusesMalformedStreams)
{
    struct Case {
        const char* name;
        Bytes stream;
        size_t size;
    };
    std::vector<Case> cases;
    const Bytes text = Text(20000);
    const Bytes zlibText = Deflate(text, 9);

    {
        BitWriter w;
        w.Put(1, 1);
        // Block type 3 is reserved.
        w.Put(3, 2);
        w.Put(0xFFFF, 16);
        cases.push_back({"block type 3", w.Finish(), 4});
    }
    {
        BitWriter w;
        w.Put(1, 1);
        w.Put(0, 2);
        // LEN 3 needs NLEN 0xFFFC, sent as FC FF; the FE here breaks the complement.
        w.PutBytes({3, 0, 0xFC, 0xFE, 'a', 'b', 'c'});
        cases.push_back({"stored length without its complement", w.Finish(), 3});
    }
    {
        BitWriter w;
        w.Put(1, 1);
        w.Put(0, 2);
        // LEN promises 10 bytes, but only 3 follow.
        w.PutBytes({10, 0, 0xF5, 0xFF, 'a', 'b', 'c'});
        cases.push_back({"stored block cut short", w.Finish(), 10});
    }
    cases.push_back({"zlib stream cut in the middle",
        Bytes(zlibText.begin(), zlibText.begin() + zlibText.size() / 2), text.size()});
    cases.push_back(
        {"zlib stream without its last byte", Bytes(zlibText.begin(), zlibText.end() - 1), text.size()});
    // The same valid stream fails when the buffer is one byte short or one byte long.
    cases.push_back({"output larger than declared", zlibText, text.size() - 1});
    cases.push_back({"output smaller than declared", zlibText, text.size() + 1});
    {
        BitWriter w; // a non-final stored block and then nothing
        w.Put(0, 1);
        w.Put(0, 2);
        // The only block is not final, and the input ends after it.
        w.PutBytes({1, 0, 0xFE, 0xFF, 'z'});
        cases.push_back({"no final block", w.Finish(), 1});
    }
    {
        BitWriter w;
        w.Put(1, 1);
        w.Put(1, 2);
        FixedCoder f {w};
        f.Literal('a');
        // Symbol 257 is a length of 3 at distance 2, but only 'a' precedes it.
        f.Literal(257);
        f.Distance(1); // distance 2, but one byte exists
        f.Literal(256);
        cases.push_back({"distance before the start", w.Finish(), 4});
    }
    {
        BitWriter w;
        w.Put(1, 1);
        w.Put(1, 2);
        FixedCoder f {w};
        f.Literal('a');
        f.Literal(257);
        // Distance codes 30 and 31 have slots in the fixed code but no meaning in DEFLATE.
        f.Distance(30);
        f.Literal(256);
        cases.push_back({"distance code 30", w.Finish(), 4});
    }
    {
        BitWriter w;
        w.Put(1, 1);
        w.Put(1, 2);
        FixedCoder f {w};
        // Length symbols 286 and 287 have fixed codes but no meaning.
        f.Literal(286);
        f.Literal(256);
        cases.push_back({"length code 286", w.Finish(), 4});
    }
    {
        // Three one-bit codes would need one and a half times the available code space.
        std::vector<int> literals(257, 0); // three codes of one bit
        literals['a'] = 1;
        literals['b'] = 1;
        literals[256] = 1;
        BitWriter w;
        w.Put(1, 1);
        w.Put(2, 2);
        DynamicHeader(w, literals, {1});
        // The trailing zero bits give the decoder input to read, so the refusal comes from the
        // header, not from input running out.
        w.Put(0, 16);
        cases.push_back({"over-subscribed literal code", w.Finish(), 1});
    }
    {
        BitWriter w; // code-length code with four codes of one bit
        w.Put(1, 1);
        w.Put(2, 2);
        // HLIT, HDIST and HCLEN of 0 send four code-length lengths of 1, which makes four one-bit
        // codes where only two fit.
        w.Put(0, 5);
        w.Put(0, 5);
        w.Put(0, 4);
        for (int i = 0; i < 4; ++i)
            w.Put(1, 3);
        w.Put(0, 32);
        cases.push_back({"over-subscribed code-length code", w.Finish(), 1});
    }
    {
        BitWriter w; // repeat code 16 with nothing before it
        w.Put(1, 1);
        w.Put(2, 2);
        w.Put(0, 5);
        w.Put(0, 5);
        w.Put(19 - 4, 4);
        for (int i = 0; i < 19; ++i)
            w.Put(5, 3);
        const std::vector<uint32_t> codes = CanonicalCodes(std::vector<int>(19, 5));
        // Symbol 16 repeats the previous length 3 + 2-bit-extra times, but it comes first with no
        // previous length.
        w.PutCode(codes[16], 5);
        w.Put(0, 2);
        w.Put(0, 32);
        cases.push_back({"repeat with nothing to repeat", w.Finish(), 1});
    }
    {
        BitWriter w; // zero runs past the 258 lengths
        w.Put(1, 1);
        w.Put(2, 2);
        w.Put(0, 5);
        w.Put(0, 5);
        w.Put(19 - 4, 4);
        for (int i = 0; i < 19; ++i)
            w.Put(5, 3);
        const std::vector<uint32_t> codes = CanonicalCodes(std::vector<int>(19, 5));
        // Symbol 18 gives 11 + 7-bit-extra zeros, so 127 gives 138. Two of them give 276, past the
        // 258 lengths that HLIT and HDIST of 0 ask for.
        w.PutCode(codes[18], 5);
        w.Put(127, 7); // 138 zeros
        w.PutCode(codes[18], 5);
        w.Put(127, 7); // 276 in all
        w.Put(0, 32);
        cases.push_back({"repeat past the end of the lengths", w.Finish(), 1});
    }
    {
        // 'a' and 'b' take codes 0 and 1. The eight zero bits decode to eight 'a's, then the input
        // ends before any end of block.
        std::vector<int> literals(257, 0); // no end-of-block code: the input runs out
        literals['a'] = 1;
        literals['b'] = 1;
        BitWriter w;
        w.Put(1, 1);
        w.Put(2, 2);
        DynamicHeader(w, literals, {1});
        w.Put(0, 8);
        cases.push_back({"no end of block", w.Finish(), 8});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Inflate(c.stream, c.size));
    }
}

TEST(Inflater, StaysCorrectAfterAFailure)
{
    const Bytes text = Text(40000);
    const Bytes stream = Deflate(text, 9);
    // The stream is cut after 100 bytes and fails. The full stream then decodes right, so nothing
    // left from the failed call spoils the next.
    EXPECT_FALSE(Inflate(Bytes(stream.begin(), stream.begin() + 100), text.size()));
    Bytes out;
    ASSERT_TRUE(Inflate(stream, text.size(), &out));
    EXPECT_TRUE(out == text);
}
