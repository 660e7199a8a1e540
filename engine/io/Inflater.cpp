#include "engine/io/Inflater.h"

#include <cstring>
#include <memory>
#include <new>

// The decoder writes straight into the caller's buffer, which holds the whole output and so
// serves as the window: distances are checked against what has been written, and nothing is
// flushed. Codes are looked up in two-level tables: a primary table indexed by the next root bits
// of input, and subtables for the longer codes.

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the fast loop loads input words little-endian");

namespace {

enum Status {
    StatusOk = 0,
    StatusBadDistance = 1,
    StatusNoMemory = 4,
    StatusBadData = 12,
    StatusBadBlockType = 13,
};

// One table slot. op: 0 a literal (or a code-length symbol), 0x10 | n a base value with n extra
// bits, 0x20 the end of the block, 0x40 a code that is not in the set, 1..15 a link to a subtable
// of op index bits starting at value. bits: the whole code length (for links: unused).
struct Entry {
    uint16_t value;
    uint8_t op;
    uint8_t bits;
};

constexpr uint8_t kOpLiteral = 0x00;
constexpr uint8_t kOpBase = 0x10;
constexpr uint8_t kOpEnd = 0x20;
constexpr uint8_t kOpInvalid = 0x40;
constexpr Entry kInvalid = {0, kOpInvalid, 1};

constexpr unsigned kLiteralRoot = 10;
constexpr unsigned kDistanceRoot = 8;
constexpr unsigned kCodeLengthRoot = 7;
constexpr unsigned kMaxBits = 15;

// Room for the worst case, incomplete code sets included: the primary table and one subtable of
// the longest code per symbol.
constexpr size_t kLiteralCapacity = (1u << kLiteralRoot) + 288 * (1u << (kMaxBits - kLiteralRoot));
constexpr size_t kDistanceCapacity = (1u << kDistanceRoot) + 32 * (1u << (kMaxBits - kDistanceRoot));
constexpr size_t kCodeLengthCapacity = 1u << kCodeLengthRoot;

const uint16_t kLengthBase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67,
    83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLengthExtra[29]
    = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistanceBase[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513,
    769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistanceExtra[30]
    = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
const uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

Entry LiteralSymbol(unsigned symbol)
{
    if (symbol < 256)
        return {static_cast<uint16_t>(symbol), kOpLiteral, 0};
    if (symbol == 256)
        return {0, kOpEnd, 0};
    if (symbol < 286) {
        const unsigned i = symbol - 257;
        return {kLengthBase[i], static_cast<uint8_t>(kOpBase | kLengthExtra[i]), 0};
    }
    return kInvalid; // 286 and 287 take part in the code but never occur
}

Entry DistanceSymbol(unsigned symbol)
{
    if (symbol < 30)
        return {kDistanceBase[symbol], static_cast<uint8_t>(kOpBase | kDistanceExtra[symbol]), 0};
    return kInvalid; // 30 and 31
}

Entry CodeLengthSymbol(unsigned symbol)
{
    return {static_cast<uint16_t>(symbol), kOpLiteral, 0};
}

unsigned Reverse(unsigned code, unsigned length)
{
    unsigned result = 0;
    for (unsigned i = 0; i < length; ++i) {
        result = (result << 1) | (code & 1);
        code >>= 1;
    }
    return result;
}

// Builds the canonical code of lengths[0..count) into table. False for an over-subscribed set (or,
// which cannot happen with the capacities above, a table that would not fit).
bool BuildTable(const uint8_t* lengths, unsigned count, unsigned root, Entry (*symbolEntry)(unsigned),
    Entry* table, size_t capacity)
{
    unsigned perLength[kMaxBits + 1] = {};
    for (unsigned i = 0; i < count; ++i)
        ++perLength[lengths[i]];
    perLength[0] = 0;
    int left = 1;
    for (unsigned length = 1; length <= kMaxBits; ++length) {
        left = left * 2 - static_cast<int>(perLength[length]);
        if (left < 0)
            return false; // over-subscribed
    }

    unsigned nextCode[kMaxBits + 1] = {};
    unsigned offset[kMaxBits + 2] = {};
    for (unsigned length = 1, code = 0; length <= kMaxBits; ++length) {
        code = (code + perLength[length - 1]) << 1;
        nextCode[length] = code;
        offset[length + 1] = offset[length] + perLength[length];
    }
    uint16_t sorted[288];
    for (unsigned symbol = 0; symbol < count; ++symbol) {
        if (lengths[symbol])
            sorted[offset[lengths[symbol]]++] = static_cast<uint16_t>(symbol);
    }
    const unsigned primarySize = 1u << root;
    for (unsigned i = 0; i < primarySize; ++i)
        table[i] = kInvalid;

    // Subtable sizes: the longest code below each primary prefix.
    uint8_t longest[1u << kLiteralRoot] = {};
    uint16_t subtable[1u << kLiteralRoot] = {};
    unsigned symbolsWithLength = 0;
    for (unsigned length = 1; length <= kMaxBits; ++length)
        symbolsWithLength += perLength[length];
    {
        unsigned code[kMaxBits + 1];
        std::memcpy(code, nextCode, sizeof(code));
        for (unsigned i = 0; i < symbolsWithLength; ++i) {
            const unsigned length = lengths[sorted[i]];
            const unsigned c = code[length]++;
            if (length > root) {
                const unsigned prefix = c >> (length - root);
                if (longest[prefix] < length)
                    longest[prefix] = static_cast<uint8_t>(length);
            }
        }
    }

    size_t size = primarySize;
    for (unsigned i = 0; i < symbolsWithLength; ++i) {
        const unsigned symbol = sorted[i];
        const unsigned length = lengths[symbol];
        const unsigned code = nextCode[length]++;
        Entry entry = symbolEntry(symbol);
        entry.bits = static_cast<uint8_t>(length);
        if (length <= root) {
            for (unsigned slot = Reverse(code, length); slot < primarySize; slot += 1u << length)
                table[slot] = entry;
            continue;
        }
        const unsigned prefix = code >> (length - root);
        const unsigned subBits = longest[prefix] - root;
        if (!subtable[prefix]) {
            if (size + (size_t(1) << subBits) > capacity)
                return false;
            subtable[prefix] = static_cast<uint16_t>(size);
            for (size_t k = 0; k < (size_t(1) << subBits); ++k)
                table[size + k] = kInvalid;
            table[Reverse(prefix, root)] = {static_cast<uint16_t>(size), static_cast<uint8_t>(subBits), 0};
            size += size_t(1) << subBits;
        }
        const unsigned rest = length - root;
        for (unsigned slot = Reverse(code & ((1u << rest) - 1), rest); slot < (1u << subBits);
             slot += 1u << rest)
            table[subtable[prefix] + slot] = entry;
    }
    return true;
}

struct Tables {
    Entry literal[kLiteralCapacity];
    Entry distance[kDistanceCapacity];
    Entry codeLength[kCodeLengthCapacity];
};

// The fixed code of block type 1, built once.
struct FixedTables {
    Entry literal[1u << kLiteralRoot];
    Entry distance[1u << kDistanceRoot];
    FixedTables()
    {
        uint8_t lengths[288];
        for (unsigned i = 0; i < 288; ++i)
            lengths[i] = i < 144 ? 8 : (i < 256 ? 9 : (i < 280 ? 7 : 8));
        BuildTable(lengths, 288, kLiteralRoot, LiteralSymbol, literal, sizeof(literal) / sizeof(Entry));
        uint8_t distances[30];
        std::memset(distances, 5, sizeof(distances));
        BuildTable(distances, 30, kDistanceRoot, DistanceSymbol, distance, sizeof(distance) / sizeof(Entry));
    }
};

const FixedTables& Fixed()
{
    static const FixedTables tables;
    return tables;
}

class Decoder {
public:
    Decoder(const uint8_t* source, size_t sourceLength, uint8_t* destination, size_t destinationLength,
        Tables* tables)
        : m_in(source), m_inEnd(source + sourceLength), m_outStart(destination), m_out(destination),
          m_outEnd(destination + destinationLength), m_tables(tables)
    {
    }

    Status Run()
    {
        bool final = false;
        do {
            unsigned header;
            if (!Bits(3, &header))
                return StatusBadData;
            final = header & 1;
            Status status;
            switch (header >> 1) {
            case 0:
                status = DecodeStored();
                break;
            case 1:
                status = DecodeCodes(Fixed().literal, Fixed().distance);
                break;
            case 2:
                status = DecodeDynamic();
                break;
            default:
                return StatusBadBlockType;
            }
            if (status != StatusOk)
                return status;
        } while (!final);
        return m_out == m_outEnd ? StatusOk : StatusBadData; // the stream ended short of the size
    }

private:
    // Tops the bit buffer up to at least 57 bits, or to the end of the input.
    void Refill()
    {
        while (m_count <= 56 && m_in < m_inEnd) {
            m_bits |= static_cast<uint64_t>(*m_in++) << m_count;
            m_count += 8;
        }
    }

    bool Bits(unsigned n, unsigned* value)
    {
        Refill();
        if (m_count < n)
            return false;
        *value = static_cast<unsigned>(m_bits & ((uint64_t(1) << n) - 1));
        m_bits >>= n;
        m_count -= n;
        return true;
    }

    // The entry of the next code; false when the input ends inside it.
    bool Decode(const Entry* table, unsigned root, Entry* entry)
    {
        Refill();
        Entry e = table[m_bits & ((1u << root) - 1)];
        if (static_cast<unsigned>(e.op - 1) < 15u)
            e = table[e.value + ((m_bits >> root) & ((1u << e.op) - 1))];
        if (e.bits > m_count)
            return false;
        m_bits >>= e.bits;
        m_count -= e.bits;
        *entry = e;
        return true;
    }

    Status DecodeStored()
    {
        // To the byte boundary, then LEN and NLEN; the bytes left in the bit buffer go back to the
        // input, which the block is copied from directly.
        m_bits >>= m_count & 7;
        m_count &= ~7u;
        unsigned length, complement;
        if (!Bits(16, &length) || !Bits(16, &complement))
            return StatusBadData;
        if ((length ^ 0xFFFFu) != complement)
            return StatusBadData;
        m_in -= m_count / 8;
        m_bits = 0;
        m_count = 0;
        if (static_cast<size_t>(m_inEnd - m_in) < length || static_cast<size_t>(m_outEnd - m_out) < length)
            return StatusBadData;
        std::memcpy(m_out, m_in, length);
        m_in += length;
        m_out += length;
        return StatusOk;
    }

    Status DecodeDynamic()
    {
        unsigned literals, distances, codeLengths;
        if (!Bits(5, &literals) || !Bits(5, &distances) || !Bits(4, &codeLengths))
            return StatusBadData;
        literals += 257;
        distances += 1;
        codeLengths += 4;
        if (literals > 288)
            return StatusBadData;

        uint8_t lengths[288 + 32] = {};
        for (unsigned i = 0; i < codeLengths; ++i) {
            unsigned length;
            if (!Bits(3, &length))
                return StatusBadData;
            lengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(length);
        }
        if (!BuildTable(
                lengths, 19, kCodeLengthRoot, CodeLengthSymbol, m_tables->codeLength, kCodeLengthCapacity))
            return StatusBadData;

        const unsigned total = literals + distances;
        std::memset(lengths, 0, sizeof(lengths));
        for (unsigned i = 0; i < total;) {
            Entry entry;
            if (!Decode(m_tables->codeLength, kCodeLengthRoot, &entry) || entry.op != kOpLiteral)
                return StatusBadData;
            const unsigned symbol = entry.value;
            if (symbol < 16) {
                lengths[i++] = static_cast<uint8_t>(symbol);
                continue;
            }
            unsigned repeat;
            uint8_t value = 0;
            if (symbol == 16) {
                if (i == 0 || !Bits(2, &repeat))
                    return StatusBadData; // nothing to repeat
                value = lengths[i - 1];
                repeat += 3;
            } else if (symbol == 17) {
                if (!Bits(3, &repeat))
                    return StatusBadData;
                repeat += 3;
            } else {
                if (!Bits(7, &repeat))
                    return StatusBadData;
                repeat += 11;
            }
            if (i + repeat > total)
                return StatusBadData;
            while (repeat--)
                lengths[i++] = value;
        }
        if (!BuildTable(lengths, literals, kLiteralRoot, LiteralSymbol, m_tables->literal, kLiteralCapacity)
            || !BuildTable(lengths + literals, distances, kDistanceRoot, DistanceSymbol, m_tables->distance,
                kDistanceCapacity))
            return StatusBadData;
        return DecodeCodes(m_tables->literal, m_tables->distance);
    }

    static void CopyMatch(uint8_t* out, size_t distance, unsigned length)
    {
        const uint8_t* from = out - distance;
        if (distance >= 8) {
            // Eight bytes at a time; the caller leaves room for the overshoot.
            for (unsigned done = 0; done < length; done += 8)
                std::memcpy(out + done, from + done, 8);
        } else if (distance == 1) {
            std::memset(out, *from, length);
        } else {
            for (unsigned i = 0; i < length; ++i)
                out[i] = from[i];
        }
    }

    Status DecodeCodes(const Entry* literalTable, const Entry* distanceTable)
    {
        constexpr unsigned kLiteralMask = (1u << kLiteralRoot) - 1;
        constexpr unsigned kDistanceMask = (1u << kDistanceRoot) - 1;
        // The fast loop: enough input for a whole symbol without checks (a refill gives at least
        // 56 bits; a length with its distance takes at most 48) and enough output for the longest
        // match plus the copy's overshoot.
        while (m_inEnd - m_in >= 8 && m_outEnd - m_out >= 258 + 8) {
            if (m_count < 56) {
                // Whole bytes up to 56..63 bits. The bits loaded above m_count are those of the
                // next input bytes, so loading them again later changes nothing.
                uint64_t word;
                std::memcpy(&word, m_in, 8);
                m_bits |= word << m_count;
                m_in += (63 - m_count) >> 3;
                m_count |= 56;
            }

            Entry e = literalTable[m_bits & kLiteralMask];
            if (static_cast<unsigned>(e.op - 1) < 15u)
                e = literalTable[e.value + ((m_bits >> kLiteralRoot) & ((1u << e.op) - 1))];
            m_bits >>= e.bits;
            m_count -= e.bits;
            if (e.op == kOpLiteral) {
                *m_out++ = static_cast<uint8_t>(e.value);
                continue;
            }
            if (e.op == kOpEnd)
                return StatusOk;
            if (!(e.op & kOpBase))
                return StatusBadData;
            unsigned extra = e.op & 15;
            const unsigned length = e.value + static_cast<unsigned>(m_bits & ((1u << extra) - 1));
            m_bits >>= extra;
            m_count -= extra;

            Entry d = distanceTable[m_bits & kDistanceMask];
            if (static_cast<unsigned>(d.op - 1) < 15u)
                d = distanceTable[d.value + ((m_bits >> kDistanceRoot) & ((1u << d.op) - 1))];
            m_bits >>= d.bits;
            m_count -= d.bits;
            if (!(d.op & kOpBase))
                return StatusBadDistance;
            extra = d.op & 15;
            const size_t distance = d.value + static_cast<size_t>(m_bits & ((1u << extra) - 1));
            m_bits >>= extra;
            m_count -= extra;
            if (distance > static_cast<size_t>(m_out - m_outStart))
                return StatusBadDistance; // before the start of the output
            CopyMatch(m_out, distance, length);
            m_out += length;
        }
        // The careful loop for the last bytes of input or output. The fast loop may have left
        // bits above m_count that belong to bytes not yet taken from the input: clear them.
        m_bits &= m_count ? (~uint64_t(0) >> (64 - m_count)) : 0;
        for (;;) {
            Entry e;
            if (!Decode(literalTable, kLiteralRoot, &e))
                return StatusBadData;
            if (e.op == kOpLiteral) {
                if (m_out == m_outEnd)
                    return StatusBadData; // more output than declared
                *m_out++ = static_cast<uint8_t>(e.value);
                continue;
            }
            if (e.op == kOpEnd)
                return StatusOk;
            if (!(e.op & kOpBase))
                return StatusBadData;
            unsigned extraValue;
            if (!Bits(e.op & 15, &extraValue))
                return StatusBadData;
            const unsigned length = e.value + extraValue;
            Entry d;
            if (!Decode(distanceTable, kDistanceRoot, &d))
                return StatusBadData;
            if (!(d.op & kOpBase))
                return StatusBadDistance;
            if (!Bits(d.op & 15, &extraValue))
                return StatusBadData;
            const size_t distance = d.value + static_cast<size_t>(extraValue);
            if (distance > static_cast<size_t>(m_out - m_outStart))
                return StatusBadDistance;
            if (length > static_cast<size_t>(m_outEnd - m_out))
                return StatusBadData;
            // Byte by byte from a pointer of its own: the copy may overlap what it writes, and an
            // index (i - distance) would wrap below zero.
            const uint8_t* from = m_out - distance;
            for (unsigned i = 0; i < length; ++i)
                m_out[i] = from[i];
            m_out += length;
        }
    }

    const uint8_t* m_in;
    const uint8_t* m_inEnd;
    uint8_t* const m_outStart;
    uint8_t* m_out;
    uint8_t* const m_outEnd;
    Tables* m_tables;
    uint64_t m_bits = 0;
    unsigned m_count = 0;
};

} // namespace

int Inflater::Inflate(
    const uint8_t* source, size_t sourceLength, uint8_t* destination, size_t destinationLength)
{
    if (!source || !destination || sourceLength == 0 || destinationLength == 0)
        return 0;
    // The dynamic tables of this thread, made on first use and kept for the next call.
    thread_local std::unique_ptr<Tables> tables;
    if (!tables) {
        tables.reset(new (std::nothrow) Tables());
        if (!tables)
            return 0; // StatusNoMemory
    }
    Decoder decoder(source, sourceLength, destination, destinationLength, tables.get());
    return decoder.Run() == StatusOk ? 1 : 0;
}
