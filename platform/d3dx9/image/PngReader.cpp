/*
 * Decodes PNG data held in memory through libpng, reading from a cursor over the caller's buffer.
 * PngDecoder owns libpng's read and info structures and the PngSource that ReadData and OnError
 * reach through libpng's io and error pointers. Start checks the signature, reads the header and
 * checks the size; ReadPngInfo stops there, while ReadPng points one row pointer per row into a
 * single level buffer and reads the rows. A libpng error stores its message in the source and
 * jumps back to the setjmp in ReadHeader or ReadRows, which return false so the caller reports
 * Message().
 */
#include "platform/d3dx9/image/PngReader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

const char kWhat[] = "PNG";

// libpng reports errors by longjmp back to the last setjmp. Only the small functions below that
// call setjmp are ever jumped into; they hold no object with a destructor, and everything that
// owns memory lives in their callers, which a jump never skips.
struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t position;
    // Holds the last error text; snprintf truncates longer libpng messages to fit.
    char message[160];
};

// Compares against the remaining byte count rather than position + length, so a huge length cannot
// wrap the sum; position never passes size, so the subtraction cannot wrap either. png_error does
// not come back: it goes through OnError.
void ReadData(png_structp png, png_bytep out, size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->position)
        png_error(png, "data cut short");
    std::memcpy(out, source->data + source->position, length);
    source->position += length;
}

// Must not return to libpng: it records the text, substituting a fixed one for a null message, and
// jumps to the active setjmp.
void OnError(png_structp png, png_const_charp message)
{
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", message ? message : "unreadable data");
    png_longjmp(png, 1);
}

// Warnings are dropped; only errors stop decoding.
void OnWarning(png_structp, png_const_charp) { }

class PngDecoder {
public:
    PngDecoder(const uint8_t* data, size_t size)
    {
        m_source.data = data;
        m_source.size = size;
        m_source.position = 0;
        // Preset so that a decoder whose structures could not be created still reports a reason
        // through Message().
        std::snprintf(m_source.message, sizeof m_source.message, "%s", "cannot start the decoder");
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &m_source, OnError, OnWarning);
        if (png)
            info = png_create_info_struct(png);
        // The read callback is installed only when both structures exist; Ready() guards every
        // later use.
        if (png && info)
            png_set_read_fn(png, &m_source, ReadData);
    }
    // Passes the info pointer only when it was created.
    ~PngDecoder() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    bool Ready() const { return png && info; }
    const char* Message() const { return m_source.message; }

    png_structp png = nullptr;
    png_infop info = nullptr;

private:
    // Its address is handed to libpng as both the io and the error pointer, so the decoder must
    // stay in place; copying is deleted for this reason.
    PngSource m_source;
};

struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool alpha = false;
    size_t rowBytes = 0;
};

// Reads the chunks before the image data; with transform set, also asks libpng for B, G, R, A
// rows of 8-bit channels.
bool ReadHeader(PngDecoder& decoder, PngHeader* header, bool transform)
{
    png_structp png = decoder.png;
    png_infop info = decoder.info;
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Makes libpng itself refuse sides above kMaxImageSide while reading the header.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
    header->width = width;
    header->height = height;
    // Alpha comes from an alpha colour type or from a tRNS chunk.
    header->alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (!transform)
        return true;
    // Palettes, grey and sub-8-bit samples expand to 8 bits and tRNS becomes alpha; 16-bit
    // channels drop to 8; grey becomes RGB; the order becomes B, G, R; opaque images get a 0xFF
    // filler after each pixel. Every pixel should then take 4 bytes.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!header->alpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Lets png_read_image deinterlace Adam7 images into the final rows.
    png_set_interlace_handling(png);
    // Updates the info so that rowBytes describes the transformed rows, e.g. 400 for a width of
    // 100.
    png_read_update_info(png, info);
    header->rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool ReadRows(PngDecoder& decoder, png_bytepp rows)
{
    png_structp png = decoder.png;
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    // Also reads the chunks after the image data, so an error there fails the load as well.
    png_read_end(png, nullptr);
    return true;
}

bool Start(PngDecoder& decoder, const uint8_t* data, size_t size, PngHeader* header, bool transform,
    std::string* error)
{
    // Checked here so that short or foreign data never reaches libpng.
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return ImageError(error, kWhat, "missing PNG signature");
    // A decoder that is not Ready still has its preset message; otherwise this is libpng's
    // message.
    if (!decoder.Ready() || !ReadHeader(decoder, header, transform))
        return ImageError(error, kWhat, decoder.Message());
    std::string reason;
    if (!CheckImageSize(header->width, header->height, &reason))
        return ImageError(error, kWhat, reason);
    return true;
}

} // namespace

// Runs without transforms, so only the header chunks are consumed and the format follows the alpha
// flag.
bool ReadPngInfo(const uint8_t* data, size_t size, ImageInfo* info, std::string* error)
{
    PngDecoder decoder(data, size);
    PngHeader header;
    if (!Start(decoder, data, size, &header, false, error))
        return false;
    if (info) {
        info->width = header.width;
        info->height = header.height;
        info->format = header.alpha ? PixelFormat::A8R8G8B8 : PixelFormat::X8R8G8B8;
        info->mipLevels = 1;
        info->fileType = ImageFileType::Png;
    }
    return true;
}

bool ReadPng(const uint8_t* data, size_t size, Image* image, std::string* error)
{
    PngDecoder decoder(data, size);
    PngHeader header;
    if (!Start(decoder, data, size, &header, true, error))
        return false;
    // The buffer below is sized at 4 bytes a pixel; a width of 100 must give rowBytes of 400, or
    // rows would overrun it.
    if (header.rowBytes != size_t(header.width) * 4)
        return ImageError(error, kWhat, "unexpected row layout");

    ImageLevel level;
    level.width = header.width;
    level.height = header.height;
    level.pixels.resize(size_t(header.width) * header.height * 4);
    // Each pointer addresses its row inside the one contiguous level buffer.
    std::vector<png_bytep> rows(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y)
        rows[y] = level.pixels.data() + size_t(y) * header.rowBytes;
    if (!ReadRows(decoder, rows.data()))
        return ImageError(error, kWhat, decoder.Message());

    Image result;
    result.format = header.alpha ? PixelFormat::A8R8G8B8 : PixelFormat::X8R8G8B8;
    result.fileType = ImageFileType::Png;
    result.levels.push_back(std::move(level));
    // The caller's image is written only after a full decode, and only when one is given.
    if (image)
        *image = std::move(result);
    return true;
}

} // namespace platform
