/*
 * Reads bytes from a file descriptor, a caller's memory block, or an executable resource, and
 * writes to a file. m_state and m_mode pick the path for each call. Memory and resource modes use
 * a cursor over m_memory; file and write modes use the descriptor. On top of Read sit checked
 * readers for length-prefixed blocks, pack chunks that may be compressed, whole contents, and TGA
 * images. Each refuses sizes beyond what remains before taking memory.
 */
#include "engine/io/DataStream.h"

#include "engine/io/Inflater.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// DEFLATE cannot expand by more than this: a 258-byte match costs at least two bits.
constexpr int64_t kMaxInflateRatio = 1032;

} // namespace

DataStream::DataStream()
{
    Init();
}

DataStream::~DataStream()
{
    Close();
}

// m_file of -1 marks no descriptor, which Close checks.
void DataStream::Init()
{
    m_state = StateClosed;
    m_mode = ModeNone;
    m_file = -1;
    m_memory = nullptr;
    m_cursor = 0;
    m_size = 0;
}

bool DataStream::Open(const char* name, int mode, const DataBlock* block, LPCSTR resourceType)
{
    // Every open closes the previous source first, so only one is active.
    Close();
    switch (mode) {
    case ModeMemory:
        // Memory mode keeps block->data without copying, so the block must outlive the reading; an
        // empty block with null data is accepted.
        if (!block || (!block->data && block->size != 0) || block->size < 0)
            return false;
        m_memory = block->data;
        m_size = block->size;
        m_cursor = 0;
        break;
    case ModeFile:
        if (!name)
            return false;
        // Read-only and binary, with no newline translation.
        m_file = _open(name, _O_RDONLY | _O_BINARY, _S_IREAD);
        if (m_file < 0) {
            m_file = -1;
            return false;
        }
        break;
    case ModeResource:
        // OpenResource sets state and mode itself.
        return name && OpenResource(name, resourceType);
    default:
        return false;
    }
    m_state = StateReading;
    m_mode = mode;
    return true;
}

bool DataStream::OpenResource(const char* name, LPCSTR type)
{
    Close();
    if (!name)
        return false;
    HMODULE module = GetModuleHandleA(nullptr);
    // RT_RCDATA unless a type is given; the locked data belongs to the module and Close does not
    // free it.
    HRSRC resource = FindResourceA(module, name, type ? type : RT_RCDATA);
    if (!resource)
        return false;
    const DWORD size = SizeofResource(module, resource);
    HGLOBAL loaded = LoadResource(module, resource);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    // An empty resource is refused.
    if (!data || size == 0)
        return false;
    m_memory = static_cast<const uint8_t*>(data);
    m_size = size;
    m_cursor = 0;
    m_state = StateReading;
    m_mode = ModeResource;
    return true;
}

bool DataStream::OpenForWrite(const char* path)
{
    Close();
    if (!path)
        return false;
    m_file = _open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IWRITE);
    if (m_file < 0) {
        m_file = -1;
        return false;
    }
    m_state = StateWriting;
    // With mode none, Tell and Seek use the descriptor.
    m_mode = ModeNone;
    return true;
}

int DataStream::Write(const void* data, int length)
{
    if (m_state != StateWriting || m_file < 0 || length < 0 || (!data && length))
        return -1;
    // Returns _write's count, which can be short, or -1.
    return _write(m_file, data, static_cast<unsigned int>(length));
}

void DataStream::Close()
{
    if (m_file >= 0)
        _close(m_file);
    Init();
}

int DataStream::Read(void* destination, int length)
{
    if (m_state != StateReading || length < 0 || (!destination && length))
        return -1;
    // File reads can return fewer bytes than asked, 0 at end.
    if (m_mode == ModeFile)
        return _read(m_file, destination, static_cast<unsigned int>(length));
    // Memory: the whole read must lie inside the data, whatever Seek did to the cursor.
    if (m_cursor < 0 || m_cursor > m_size || length > m_size - m_cursor)
        return -1;
    if (length)
        std::memcpy(destination, m_memory + m_cursor, static_cast<size_t>(length));
    m_cursor += length;
    return length;
}

long DataStream::Tell() const
{
    // Memory modes report the cursor; otherwise the descriptor, in write state too.
    if (m_state == StateReading && m_mode != ModeFile)
        return static_cast<long>(m_cursor);
    if (m_file >= 0)
        return _tell(m_file);
    return -1;
}

long DataStream::Seek(long offset, int origin)
{
    if (m_state == StateReading && m_mode != ModeFile) {
        int64_t from;
        switch (origin) {
        case 0:
            from = 0;
            break;
        case 1:
            from = m_cursor;
            break;
        case 2:
            from = m_size;
            break;
        default:
            return -1;
        }
        // Not clamped: Seek(-5, 0) sets the cursor to -5 and returns it; Read then refuses and
        // Remaining reports 0.
        m_cursor = from + offset;
        return static_cast<long>(m_cursor);
    }
    if (m_file >= 0)
        return _lseek(m_file, offset, origin);
    return -1;
}

long DataStream::GetSize()
{
    if (m_state == StateReading && m_mode != ModeFile)
        return static_cast<long>(m_size);
    if (m_file < 0)
        return 0;
    // Seeks to the end and back, so the reading position is unchanged.
    const long position = _tell(m_file);
    if (position < 0)
        return -1;
    const long end = _lseek(m_file, 0, 2);
    _lseek(m_file, position, 0);
    return end;
}

int64_t DataStream::Remaining()
{
    if (m_state != StateReading)
        return -1;
    if (m_mode != ModeFile)
        return (m_cursor < 0 || m_cursor > m_size) ? 0 : m_size - m_cursor;
    const long position = Tell();
    const long end = GetSize();
    if (position < 0 || end < 0)
        return -1;
    // Example: position 100 in a 60-byte file gives 0, not −40.
    return end > position ? end - position : 0;
}

bool DataStream::ReadExact(void* destination, int64_t length)
{
    if (length < 0 || length > INT32_MAX)
        return false;
    // True only when every byte arrived; a short file read is a failure.
    return Read(destination, static_cast<int>(length)) == length;
}

bool DataStream::ReadU32(uint32_t* value)
{
    uint8_t bytes[4];
    if (!ReadExact(bytes, 4))
        return false;
    *value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

DataBlockPtr DataStream::ReadPlainBlock(uint32_t maxSize)
{
    uint32_t length = 0;
    // A zero length is refused as well.
    if (!ReadU32(&length) || length == 0 || length > maxSize)
        return nullptr;
    const int64_t remaining = Remaining();
    // Checked before allocating, so a huge declared length costs no memory.
    if (remaining < 0 || length > remaining)
        return nullptr; // the file ends inside the block
    DataBlockPtr block = DataBlock::Allocate(length);
    if (!block || !ReadExact(block->data, length))
        return nullptr;
    return block;
}

DataBlockPtr DataStream::ReadPackChunk(uint32_t maxSize)
{
    uint8_t present = 0;
    // A flag byte of 0 means no chunk.
    if (!ReadExact(&present, 1) || present == 0)
        return nullptr;
    uint32_t size = 0;
    uint32_t storedSize = 0;
    if (!ReadU32(&size) || !ReadU32(&storedSize) || size > maxSize)
        return nullptr;
    const int64_t remaining = Remaining();
    if (remaining < 0 || storedSize > remaining)
        return nullptr; // the file ends inside the chunk

    // Equal sizes mean the bytes are stored raw.
    if (storedSize == size) {
        DataBlockPtr block = DataBlock::Allocate(size);
        if (!block || !ReadExact(block->data, size))
            return nullptr;
        return block;
    }

    // Compressed: a declared size the stored bytes could never decode to is refused before any
    // memory is taken for it.
    if (static_cast<int64_t>(size) > kMaxInflateRatio * storedSize)
        return nullptr;
    // At least one byte, so malloc is never asked for zero.
    uint8_t* stored = static_cast<uint8_t*>(std::malloc(storedSize ? storedSize : 1));
    if (!stored)
        return nullptr;
    DataBlockPtr block;
    if (ReadExact(stored, storedSize)) {
        block = DataBlock::Allocate(size);
        // A failed inflate drops the block; the stored buffer is freed on every path.
        if (block && !Inflater::Inflate(stored, storedSize, block->data, size))
            block.reset();
    }
    std::free(stored);
    return block;
}

bool DataStream::ReadAllInto(DataBlock& block)
{
    // Seek must report offset 0, from lseek or the memory cursor.
    if (Seek(0, 0) != 0)
        return false;
    const long size = GetSize();
    // A GetSize of -1 makes Allocate fail.
    DataBlockPtr fresh = DataBlock::Allocate(size);
    if (!fresh || !ReadExact(fresh->data, size))
        return false;
    // Swapping moves the old contents into fresh, which frees them when it goes.
    std::swap(block.size, fresh->size);
    std::swap(block.data, fresh->data);
    return true;
}

DataBlockPtr DataStream::ReadAll(int64_t maxSize)
{
    // An empty block (size 0, null data) is the result for read failures and oversized streams;
    // nullptr only when memory fails.
    DataBlockPtr empty(new (std::nothrow) DataBlock());
    if (!empty)
        return nullptr;
    if (Seek(0, 0) != 0)
        return empty;
    const long size = GetSize();
    if (size < 0 || size >= INT32_MAX || size > maxSize)
        return empty;
    DataBlockPtr block = DataBlock::Allocate(size);
    if (!block)
        return nullptr;
    if (!ReadExact(block->data, size))
        return empty;
    return block;
}

std::unique_ptr<TgaImage> DataStream::ReadTga()
{
    uint8_t header[18];
    if (!ReadExact(header, sizeof(header)))
        return nullptr;
    std::unique_ptr<TgaImage> image(new (std::nothrow) TgaImage());
    if (!image)
        return nullptr;
    // Little-endian 16-bit field at the given header offset.
    auto u16 = [&](int at) { return static_cast<uint16_t>(header[at] | (header[at + 1] << 8)); };
    image->idLength = header[0];
    image->colourMapType = header[1];
    image->imageType = header[2];
    image->colourMapFirst = u16(3);
    image->colourMapLength = u16(5);
    image->colourMapEntrySize = header[7];
    image->xOrigin = u16(8);
    image->yOrigin = u16(10);
    image->width = u16(12);
    image->height = u16(14);
    image->pixelDepth = header[16];
    image->descriptor = header[17];

    const int type = image->imageType;
    // TGA types 2 and 3 (uncompressed) and 10 and 11 (run-length) without a colour map; 1 and 9
    // with one.
    const bool accepted = (image->colourMapType == 0 && (type == 2 || type == 3 || type == 10 || type == 11))
        || (image->colourMapType == 1 && (type == 1 || type == 9));
    if (!accepted)
        return nullptr;

    const int64_t remainingAfterHeader = Remaining();
    // A Remaining of -1 is below any idLength, so an unknown length also fails; the image ID is
    // skipped with a relative seek.
    if (remainingAfterHeader < image->idLength || Seek(image->idLength, 1) < 0)
        return nullptr;
    try {
        if (image->colourMapType == 1) {
            // Counted in full: a map that does not fit in 16 bits is still read whole, so the
            // pixels start where they really are.
            const int64_t mapBytes
                = ((image->colourMapEntrySize + 7) / 8) * static_cast<int64_t>(image->colourMapLength);
            const int64_t remaining = Remaining();
            if (remaining < 0 || mapBytes > remaining)
                return nullptr;
            image->colourMap.resize(static_cast<size_t>(mapBytes));
            if (!ReadExact(image->colourMap.data(), mapBytes))
                return nullptr;
            image->colourMapByteCount = static_cast<int32_t>(mapBytes);
        }
        // Bytes that come after the pixels (a footer, or gigabytes of anything) are not read:
        // each pixel takes its bytes, and in a run-length image one more at the very most.
        const int64_t bytesPerPixel = (image->pixelDepth + 7) / 8 + (type >= 9 ? 1 : 0);
        // Example: 2 x 2 pixels at 32 bits, run-length, give 5 bytes each, 20 at most.
        const int64_t most = int64_t(image->width) * image->height * bytesPerPixel;
        const int64_t remaining = Remaining();
        if (remaining < 0)
            return nullptr;
        // When less remains than the most, only what is there is read.
        const int64_t pixelBytes = std::min(remaining, most);
        if (pixelBytes >= INT32_MAX)
            return nullptr;
        image->pixels.resize(static_cast<size_t>(pixelBytes));
        if (!ReadExact(image->pixels.data(), pixelBytes))
            return nullptr;
        image->pixelByteCount = static_cast<int32_t>(pixelBytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return image;
}
