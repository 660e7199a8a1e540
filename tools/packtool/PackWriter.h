#pragma once
// Writing resource packs ("kmf"), for packtool and for every generator of the install folder.
//
// The layout (little-endian, no alignment): the directory as one packed chunk (present byte 1,
// u32 size = (count + 1) x 40, u32 stored size, the bytes), then the data area; entry offsets
// count from its start. Record 0 holds the header name (bytes 0-22, at most 22 characters), the
// mask byte (23) and the count (24-27); records 1..count the entry name (0-22), the packed flag
// (23) and the offset (28-31); all other bytes are zero.
//
// Rules kept here so that every pack reads back: names are flat, 1 to 22 characters and unique
// without regard to case; compressed data is raw DEFLATE (zlib, windowBits -15, level 9) and is
// used only when it is smaller than the data (a compressed chunk must never have stored size =
// size, which would read as raw); an empty entry is always a packed chunk of size 0 (an empty
// plain block reads as "no entry"). The same input always gives the same bytes.

#include "tools/packtool/LittleEndian.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace packtool {

// How an entry is stored.
enum class EntryForm {
    Plain, // a plain block: u32 length, then the bytes
    RawPacked, // a packed chunk with the bytes as they are (stored size = size)
    Deflated, // a packed chunk with the bytes deflated, or raw when that is not smaller
};

struct PackInput {
    std::string name;
    std::vector<uint8_t> data;
    EntryForm form = EntryForm::Deflated;
};

constexpr size_t kRecordSize = 40;
constexpr size_t kMaxName = 22;

// Raw DEFLATE of data at level 9.
inline bool DeflateRaw(const std::vector<uint8_t>& data, std::vector<uint8_t>* out)
{
    z_stream z;
    std::memset(&z, 0, sizeof(z));
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    out->assign(deflateBound(&z, static_cast<uLong>(data.size())) + 16, 0);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out->data();
    z.avail_out = static_cast<uInt>(out->size());
    const bool ok = deflate(&z, Z_FINISH) == Z_STREAM_END;
    out->resize(z.total_out);
    deflateEnd(&z);
    return ok;
}

// A packed chunk of data: deflated when asked for and smaller, else raw.
inline bool AppendChunk(std::vector<uint8_t>& out, const std::vector<uint8_t>& data, bool deflate)
{
    std::vector<uint8_t> packed;
    if (deflate && !data.empty() && !DeflateRaw(data, &packed))
        return false;
    const bool useDeflated = deflate && !data.empty() && packed.size() < data.size();
    const std::vector<uint8_t>& stored = useDeflated ? packed : data;
    out.push_back(1);
    PutU32(out, static_cast<uint32_t>(data.size()));
    PutU32(out, static_cast<uint32_t>(stored.size()));
    out.insert(out.end(), stored.begin(), stored.end());
    return true;
}

// The name as the pack's readers compare it: ASCII letters folded to lower case.
inline std::string FoldCase(std::string name)
{
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

// The bytes of a pack, or false with the reason in error.
inline bool BuildPack(const std::string& header, const std::vector<PackInput>& entries, bool deflateDirectory,
    std::vector<uint8_t>* pack, std::string* error)
{
    if (header.size() > kMaxName) {
        *error = "header name '" + header + "' is longer than 22 characters";
        return false;
    }
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].name;
        if (name.empty() || name.size() > kMaxName) {
            *error = "entry name '" + name + "' must have 1 to 22 characters";
            return false;
        }
        if (name.find_first_of(std::string("\\/:\0", 4)) != std::string::npos) {
            *error = "entry name '" + name + "' must not hold a folder";
            return false;
        }
        // A set of the folded names keeps the check linear: packs may hold tens of thousands of entries.
        if (!seen.insert(FoldCase(name)).second) {
            *error = "entry name '" + name + "' is there twice (names are compared without regard to case)";
            return false;
        }
    }

    std::vector<uint8_t> area;
    std::vector<uint8_t> directory((entries.size() + 1) * kRecordSize, 0);
    std::memcpy(directory.data(), header.data(), header.size());
    const uint32_t count = static_cast<uint32_t>(entries.size());
    for (int k = 0; k < 4; ++k)
        directory[24 + k] = static_cast<uint8_t>(count >> (8 * k));
    for (size_t i = 0; i < entries.size(); ++i) {
        const PackInput& entry = entries[i];
        uint8_t* record = directory.data() + (i + 1) * kRecordSize;
        std::memcpy(record, entry.name.data(), entry.name.size());
        if (area.size() > 0xFFFFFFFFu || entry.data.size() >= 0x7FFFFFFFu) {
            *error = "entry '" + entry.name + "' does not fit a pack (2 GiB per entry, 4 GiB in all)";
            return false;
        }
        const uint32_t offset = static_cast<uint32_t>(area.size());
        for (int k = 0; k < 4; ++k)
            record[28 + k] = static_cast<uint8_t>(offset >> (8 * k));
        const bool plain = entry.form == EntryForm::Plain && !entry.data.empty();
        record[23] = plain ? 0 : 1;
        if (plain) {
            PutU32(area, static_cast<uint32_t>(entry.data.size()));
            area.insert(area.end(), entry.data.begin(), entry.data.end());
        } else if (!AppendChunk(area, entry.data, entry.form == EntryForm::Deflated)) {
            *error = "cannot compress entry '" + entry.name + "'";
            return false;
        }
    }
    pack->clear();
    if (!AppendChunk(*pack, directory, deflateDirectory)) {
        *error = "cannot compress the directory";
        return false;
    }
    pack->insert(pack->end(), area.begin(), area.end());
    return true;
}

} // namespace packtool
