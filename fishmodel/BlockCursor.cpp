/*
 * Reads the block front to back through one pointer bounded by m_end. Every read checks Remaining
 * first, and the first failure is kept in m_error. Because Failed reads m_error, every later call
 * fails at once, so a caller can chain reads and check once at the end.
 */
#include "fishmodel/BlockCursor.h"

#include <cstring>

bool BlockCursor::Fail(const std::string& text)
{
    // Only the first message is kept, so Error names where reading first went wrong, not a later
    // read that failed because of it.
    if (m_error.empty())
        m_error = text;
    return false;
}

bool BlockCursor::U32(uint32_t* out, const char* what)
{
    // The word is built byte by byte, low byte first, whatever the host's byte order: bytes 01 02
    // 00 00 give 0x0201, which is 513.
    if (Failed() || Remaining() < 4)
        return Fail(std::string("the block ends before ") + what);
    *out = uint32_t(m_cursor[0]) | (uint32_t(m_cursor[1]) << 8) | (uint32_t(m_cursor[2]) << 16)
        | (uint32_t(m_cursor[3]) << 24);
    m_cursor += 4;
    return true;
}

bool BlockCursor::String(std::string* out, const char* what)
{
    if (Failed())
        return false;
    // The search is bounded by Remaining, so a string without a NUL fails instead of reading past
    // the block.
    const void* nul = std::memchr(m_cursor, 0, Remaining());
    if (!nul)
        return Fail(std::string("the block ends inside ") + what);
    const auto* end = static_cast<const uint8_t*>(nul);
    out->assign(reinterpret_cast<const char*>(m_cursor), static_cast<size_t>(end - m_cursor));
    // The cursor moves past the NUL, so the next read starts after the string.
    m_cursor = end + 1;
    return true;
}

bool BlockCursor::Bytes(void* out, size_t size, const char* what)
{
    if (Failed() || Remaining() < size)
        return Fail(std::string("the block ends inside ") + what);
    if (size > 0)
        std::memcpy(out, m_cursor, size);
    m_cursor += size;
    return true;
}

bool BlockCursor::Skip(size_t size, const char* what)
{
    if (Failed() || Remaining() < size)
        return Fail(std::string("the block ends inside ") + what);
    m_cursor += size;
    return true;
}

bool BlockCursor::Count(uint32_t* out, size_t itemBytes, const char* what)
{
    if (!U32(out, what))
        return false;
    // The product is formed in 64 bits: with 32-bit arithmetic a count such as 0x40000000 items of
    // 5 bytes would wrap and pass the check.
    if (static_cast<uint64_t>(*out) * itemBytes > Remaining())
        return Fail(std::string(what) + " " + std::to_string(*out) + " is more than the block holds");
    return true;
}
