// The DEFLATE decoder of the packs, held against zlib. Input: the declared output size (u32,
// little-endian, taken modulo 1 MiB + 1), then the raw stream.
//
// Wherever zlib decodes the stream to exactly the declared size, the decoder must give the same
// bytes; wherever the decoder succeeds, zlib must too, except where zlib is stricter on purpose
// about code sets the decoder accepts (incomplete sets, and literal or distance counts past those
// that can occur). The output buffer has exactly the declared size, so any write past it is seen.

#include "engine/io/Inflater.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr size_t kMaxOutput = size_t(1) << 20;

// zlib's refusals of code sets the decoder takes; it fails on their unused codes only when met.
bool StricterInZlib(const char* message)
{
    static const char* const kMessages[] = {"invalid code lengths set", "invalid literal/lengths set",
        "invalid distances set", "too many length or distance symbols"};
    if (!message)
        return false;
    for (const char* known : kMessages) {
        if (std::strcmp(message, known) == 0)
            return true;
    }
    return false;
}

[[noreturn]] void Mismatch(const char* what, const char* zlibMessage)
{
    std::fprintf(
        stderr, "inflater and zlib disagree: %s (zlib: %s)\n", what, zlibMessage ? zlibMessage : "-");
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const size_t declared
        = (uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24)
        % (kMaxOutput + 1);
    if (declared == 0)
        return 0; // refused at once, by design
    const uint8_t* stream = data + 4;
    const size_t streamSize = size - 4;

    std::unique_ptr<uint8_t[]> ours(new uint8_t[declared]);
    const bool oursOk = Inflater::Inflate(stream, streamSize, ours.get(), declared) == 1;

    // zlib gets one byte more than declared, so a stream that runs longer shows as such.
    std::unique_ptr<uint8_t[]> theirs(new uint8_t[declared + 1]);
    z_stream z;
    std::memset(&z, 0, sizeof(z));
    if (inflateInit2(&z, -15) != Z_OK)
        std::abort();
    z.next_in = const_cast<Bytef*>(stream);
    z.avail_in = uInt(streamSize);
    z.next_out = theirs.get();
    z.avail_out = uInt(declared + 1);
    const int status = inflate(&z, Z_FINISH);
    const bool zlibOk = status == Z_STREAM_END && z.total_out == declared;
    const char* message = z.msg;
    if (zlibOk && !oursOk)
        Mismatch("zlib decodes the stream, the inflater refuses it", nullptr);
    if (oursOk && !zlibOk && !StricterInZlib(message))
        Mismatch("the inflater decodes the stream, zlib refuses it", message);
    if (oursOk && zlibOk && std::memcmp(ours.get(), theirs.get(), declared) != 0)
        Mismatch("different bytes", nullptr);
    inflateEnd(&z);
    return 0;
}
