// The narrow encoding is UTF-8 whatever code page is named; wide text is UTF-16.

#include <errhandlingapi.h>
#include <winbase.h>

#include <cstring>
#include <string>

namespace {

// Substituted for every byte or UTF-16 unit that cannot be decoded.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[i]; malformed or overlong input, surrogates and values above
// U+10FFFF give U+FFFD and consume one byte.
char32_t DecodeUtf8(const unsigned char* text, size_t length, size_t& i)
{
    const unsigned char lead = text[i];
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t extra;
    char32_t value;
    char32_t minimum;
    // The lead byte sets the sequence length and its payload bits; minimum rejects overlong forms,
    // e.g. C0 80 decodes to 0, below 0x80, so it gives U+FFFD.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // Needs bytes i to i+extra inside the text: with length 3, i 1 and extra 2, 3 >= 3, so the
    // sequence is rejected.
    if (i + extra >= length) { // cut short by the end of the text
        ++i;
        return kReplacement;
    }
    for (size_t k = 1; k <= extra; ++k) {
        const unsigned char c = text[i + k];
        // Each continuation byte must be 10xxxxxx; on failure only the lead byte is consumed, so
        // the next byte is decoded afresh.
        if ((c & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        value = (value << 6) | (c & 0x3F);
    }
    // E2 82 AC builds 0x2, then 0x82, then 0x20AC; that is at least 0x800, so it is accepted and i
    // advances by 3.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return value;
}

// Values of 0x10000 or more become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving D83D
// then DE00.
void AppendUtf16(std::u16string& out, char32_t value)
{
    if (value >= 0x10000) {
        value -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (value >> 10));
        out += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
    } else {
        out += static_cast<char16_t>(value);
    }
}

// Picks 1 to 4 bytes by range, e.g. U+00E9 gives C3 A9.
void AppendUtf8(std::string& out, char32_t value)
{
    if (value < 0x80) {
        out += static_cast<char>(value);
    } else if (value < 0x800) {
        out += static_cast<char>(0xC0 | (value >> 6));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        out += static_cast<char>(0xE0 | (value >> 12));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (value >> 18));
        out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    }
}

// An outputLength of 0 asks only for the unit count; otherwise the buffer must hold everything, or
// nothing is written and 0 is returned.
template <typename Char>
int Deliver(const std::basic_string<Char>& converted, Char* output, int outputLength)
{
    const int needed = static_cast<int>(converted.size());
    if (outputLength == 0)
        return needed;
    if (!output || outputLength < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(output, converted.data(), converted.size() * sizeof(Char));
    return needed;
}

} // namespace

int MultiByteToWideChar(UINT, DWORD, LPCSTR text, int textLength, LPWSTR output, int outputLength)
{
    if (!text || textLength == 0 || textLength < -1 || outputLength < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the terminating NUL is converted too, so the count returned includes it.
    const size_t length = textLength == -1 ? std::strlen(text) + 1 : static_cast<size_t>(textLength);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::u16string converted;
    // Each step consumes at least one byte, so the loop ends.
    for (size_t i = 0; i < length;)
        AppendUtf16(converted, DecodeUtf8(bytes, length, i));
    return Deliver(converted, output, outputLength);
}

int WideCharToMultiByte(
    UINT, DWORD, LPCWSTR text, int textLength, LPSTR output, int outputLength, LPCSTR, LPBOOL usedDefaultChar)
{
    if (!text || textLength == 0 || textLength < -1 || outputLength < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t length = 0;
    // Counts units up to the NUL, plus one so the NUL is converted as well.
    if (textLength == -1) {
        while (text[length])
            ++length;
        ++length;
    } else {
        length = static_cast<size_t>(textLength);
    }
    std::string converted;
    for (size_t i = 0; i < length; ++i) {
        char32_t value = text[i];
        // A high surrogate followed by a low one joins into one value: D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600.
        if (value >= 0xD800 && value <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            value = 0x10000 + ((value - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (value >= 0xD800 && value <= 0xDFFF) {
            value = kReplacement; // a lone surrogate
        }
        AppendUtf8(converted, value);
    }
    if (usedDefaultChar)
        *usedDefaultChar = FALSE;
    return Deliver(converted, output, outputLength);
}
