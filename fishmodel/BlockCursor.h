#pragma once
// Reads an animation block's little-endian bytes front to back. Every read is checked against
// the bytes left: a read past the end fails, says why, and leaves the cursor failed.

#include <cstddef>
#include <cstdint>
#include <string>

class BlockCursor {
public:
    BlockCursor(const uint8_t* data, size_t size) : m_cursor(data), m_end(data + size) { }

    bool U32(uint32_t* out, const char* what);
    // A NUL-terminated string that ends before the block does.
    bool String(std::string* out, const char* what);
    // size bytes copied to out.
    bool Bytes(void* out, size_t size, const char* what);
    // Passes over size bytes.
    bool Skip(size_t size, const char* what);
    // A count of items of at least itemBytes each: no more than the bytes left can hold.
    bool Count(uint32_t* out, size_t itemBytes, const char* what);

    size_t Remaining() const { return static_cast<size_t>(m_end - m_cursor); }
    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }

private:
    bool Fail(const std::string& text);

    const uint8_t* m_cursor;
    const uint8_t* m_end;
    std::string m_error;
};
