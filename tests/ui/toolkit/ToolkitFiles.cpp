/*
 * Builds BMP and TGA files in memory from Picture rows, and reads pixels back from a GDI drawing
 * target. Multi-byte fields are written least significant byte first. BmpFile writes a zeroed
 * 14-byte file header, info header, colour table and gap, then fills in header fields, appends
 * padded scan lines and patches the file size last. TgaFile writes an 18-byte header and the
 * pixels bottom row first. Canvas maps top-down coordinates onto the bottom-up DIB memory.
 */
#include "tests/ui/toolkit/ToolkitFiles.h"

namespace toolkittest {

// Only the low 16 bits of value are stored.
void PutU16(std::string& bytes, size_t at, uint32_t value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

void PutU32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

std::string U32(uint32_t value)
{
    std::string out(4, '\0');
    PutU32(out, 0, value);
    return out;
}

namespace {

// Takes the low bits / 8 bytes of argb, least significant first: 24 bits gives blue, green, red,
// and 32 bits adds alpha.
std::string PixelBytes(uint32_t argb, int bits)
{
    std::string out;
    const int count = bits / 8;
    for (int i = 0; i < count; ++i)
        out += char((argb >> (8 * i)) & 0xFF);
    return out;
}

} // namespace

std::string BmpFile(const Picture& picture, const BmpForm& form)
{
    // The picture needs at least one row, because the width is taken from the first row.
    const int height = int(picture.size()), width = int(picture[0].size());
    // Each scan line is rounded up to whole DWORDs. For example, 3 pixels at 24 bits give (72 +
    // 31) / 32 * 4 = 12 bytes.
    const size_t stride = (size_t(width) * size_t(form.bits) + 31) / 32 * 4;
    const size_t tableBytes = form.palette.size() * 4;
    const size_t pixelStart = 14 + form.infoSize + tableBytes + form.gap;
    std::string file(pixelStart, '\0');
    file[0] = 'B';
    file[1] = 'M';
    PutU32(file, 10, uint32_t(pixelStart));
    PutU32(file, 14, form.infoSize);
    PutU32(file, 18, uint32_t(width));
    // A negative height marks rows stored top first.
    PutU32(file, 22, uint32_t(form.topDown ? -height : height));
    PutU16(file, 26, 1);
    PutU16(file, 28, uint32_t(form.bits));
    // Offset 46 is biClrUsed in the 40-byte info header.
    PutU32(file, 46, uint32_t(form.palette.size()));
    for (size_t i = 0; i < form.palette.size(); ++i)
        PutU32(file, 14 + form.infoSize + i * 4, form.palette[i]);
    for (int scan = 0; scan < height; ++scan) {
        // A bottom-up file stores the picture's last row first.
        const auto& row = picture[size_t(form.topDown ? scan : height - 1 - scan)];
        std::string bytes;
        for (uint32_t pixel : row)
            bytes += form.bits == 8 ? std::string(1, char(pixel)) : PixelBytes(pixel, form.bits);
        bytes.resize(stride, '\0');
        file += bytes;
    }
    // The file size is known only after all rows are appended.
    PutU32(file, 2, uint32_t(file.size()));
    return file;
}

std::string TgaFile(const Picture& picture, int bits, int type, const std::string& extra)
{
    const int height = int(picture.size()), width = int(picture[0].size());
    std::string file(18, '\0');
    file[2] = char(type);
    PutU16(file, 12, uint32_t(width));
    PutU16(file, 14, uint32_t(height));
    file[16] = char(bits);
    // The descriptor declares 8 alpha bits only for 32-bit pixels. Its origin bits stay 0, which
    // matches the bottom-first rows written below.
    file[17] = char(bits == 32 ? 8 : 0);
    for (int y = height - 1; y >= 0; --y)
        for (uint32_t pixel : picture[size_t(y)])
            file += PixelBytes(pixel, bits);
    return file + extra;
}

Canvas::Canvas(int width, int height, uint32_t fill) : m_width(width), m_height(height)
{
    m_pixels = static_cast<uint32_t*>(m_bitmap.CreateDibSection(width, height, 32));
    for (int i = 0; i < width * height; ++i)
        m_pixels[i] = fill;
}

uint32_t Canvas::Argb(int x, int y) const
{
    // The DIB is bottom-up, so row y of the picture is memory row m_height - 1 - y.
    return m_pixels[size_t(m_height - 1 - y) * size_t(m_width) + size_t(x)];
}

uint32_t Canvas::At(int x, int y) const
{
    return Argb(x, y) & 0x00FFFFFFu;
}

Picture Canvas::Rgb() const
{
    Picture out(static_cast<size_t>(m_height), std::vector<uint32_t>(static_cast<size_t>(m_width)));
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            out[size_t(y)][size_t(x)] = At(x, y);
    return out;
}

} // namespace toolkittest
