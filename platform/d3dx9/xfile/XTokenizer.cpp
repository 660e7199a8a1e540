/*
 * Splits an in-memory character range into tokens on demand: Take and Peek pull from Read, which
 * skips blanks and line comments, stamps each token with its line and a pointer into the source,
 * then picks a kind from the first character, and ReadNumber and ParseGuid finish the longer
 * forms. Tokens point into the range rather than copying it, so the text must outlive them. A
 * one-token lookahead lives in m_next, and the cursor moves past a token only when it reads well.
 * Describe turns a token into the wording used in messages.
 */
#include "platform/d3dx9/xfile/XTokenizer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::d3dx9 {
namespace {

bool IsNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameChar(char c)
{
    // '-' and '.' continue a name but cannot start one, so "a-b.c" is one name, while a leading
    // '-' or '.' goes to the dots or number checks in Read.
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// -1 marks a character that is not a hex digit, and ParseGuid rejects on it.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", exactly.
bool ParseGuid(const char* text, size_t length, GUID* guid)
{
    // Hex digits per group; with the four dashes they add up to the 36 characters checked next,
    // which keeps every read below inside text.
    static const int kGroups[] = {8, 4, 4, 4, 12};
    if (length != 36)
        return false;
    uint8_t bytes[16];
    int byte = 0;
    const char* p = text;
    for (int g = 0; g < 5; ++g) {
        if (g > 0 && *p++ != '-')
            return false;
        for (int i = 0; i < kGroups[g]; i += 2) {
            const int high = HexValue(p[0]);
            const int low = HexValue(p[1]);
            if (high < 0 || low < 0)
                return false;
            // Each pair of digits becomes one byte in text order, 16 bytes in all.
            bytes[byte++] = static_cast<uint8_t>(high * 16 + low);
            p += 2;
        }
    }
    // The first three groups are read as big-endian numbers, so text "01234567-89ab-..." gives
    // Data1 0x01234567 and Data2 0x89ab; the last two groups are copied byte by byte into Data4.
    guid->Data1
        = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
    guid->Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    guid->Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    std::memcpy(guid->Data4, bytes + 8, 8);
    return true;
}

} // namespace

// firstLine is the number given to the range's first line; each newline read adds one.
XTokenizer::XTokenizer(const char* begin, const char* end, int firstLine)
    : m_cursor(begin), m_end(end), m_line(firstLine)
{
}

// Reads at most once per token: the result stays in m_next until Take clears m_peeked.
const XToken& XTokenizer::Peek()
{
    if (!m_peeked) {
        Read(&m_next);
        m_peeked = true;
    }
    return m_next;
}

XToken XTokenizer::Take()
{
    Peek();
    // An error stays: every later token is the same error.
    if (m_next.kind != XToken::Kind::Error)
        m_peeked = false;
    return m_next;
}

void XTokenizer::Read(XToken* token)
{
    *token = XToken();
    // Blanks and comments may alternate, so the loop repeats until neither is at the cursor; a
    // comment stops before its newline, which the next pass counts in m_line.
    for (;;) {
        while (m_cursor < m_end
            && (*m_cursor == ' ' || *m_cursor == '\t' || *m_cursor == '\r' || *m_cursor == '\n')) {
            if (*m_cursor == '\n')
                ++m_line;
            ++m_cursor;
        }
        if (m_cursor < m_end
            && (*m_cursor == '#' || (*m_cursor == '/' && m_cursor + 1 < m_end && m_cursor[1] == '/'))) {
            while (m_cursor < m_end && *m_cursor != '\n')
                ++m_cursor;
            continue;
        }
        break;
    }
    // Line and text are set after skipping, so they point at the token's first character; an End
    // token's text is m_end with length zero, and another Read at the end gives End again.
    token->line = m_line;
    token->text = m_cursor;
    if (m_cursor >= m_end) {
        token->kind = XToken::Kind::End;
        return;
    }
    const char c = *m_cursor;
    auto single = [&](XToken::Kind kind) {
        token->kind = kind;
        token->length = 1;
        ++m_cursor;
    };
    switch (c) {
    case '{':
        return single(XToken::Kind::OpenBrace);
    case '}':
        return single(XToken::Kind::CloseBrace);
    case '[':
        return single(XToken::Kind::OpenBracket);
    case ']':
        return single(XToken::Kind::CloseBracket);
    case ',':
        return single(XToken::Kind::Comma);
    case ';':
        return single(XToken::Kind::Semicolon);
    default:
        break;
    }
    if (c == '<') {
        // The search for '>' runs to the end of the input, not the line; ParseGuid's exact-length
        // check then rejects anything but 36 characters between the brackets.
        const char* close
            = static_cast<const char*>(std::memchr(m_cursor, '>', static_cast<size_t>(m_end - m_cursor)));
        const char* begin = m_cursor + 1;
        if (!close || !ParseGuid(begin, static_cast<size_t>(close - begin), &token->guid)) {
            // On any error the cursor stays on the offending character, so reading again would
            // meet the same error.
            token->kind = XToken::Kind::Error;
            m_error = "malformed GUID (expected <XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX>)";
            return;
        }
        token->kind = XToken::Kind::Guid;
        token->text = begin;
        token->length = static_cast<size_t>(close - begin);
        m_cursor = close + 1;
        return;
    }
    if (c == '"') {
        const char* begin = m_cursor + 1;
        const char* p = begin;
        // No escapes: the string ends at the first quote, and a newline or the end of input before
        // it is an error; for "ab" text points at a and length is 2.
        while (p < m_end && *p != '"' && *p != '\n')
            ++p;
        if (p >= m_end || *p != '"') {
            token->kind = XToken::Kind::Error;
            m_error = "string not closed on its line";
            return;
        }
        token->kind = XToken::Kind::String;
        token->text = begin;
        token->length = static_cast<size_t>(p - begin);
        m_cursor = p + 1;
        return;
    }
    // Tested before numbers, which also accept a '.' followed by '.': "..." becomes Dots, while
    // ".." goes to ReadNumber and fails as a malformed number.
    if (c == '.' && m_end - m_cursor >= 3 && m_cursor[1] == '.' && m_cursor[2] == '.') {
        token->kind = XToken::Kind::Dots;
        token->length = 3;
        m_cursor += 3;
        return;
    }
    // A sign or '.' starts a number only with a digit or '.' after it, so "-.5" is read as -0.5,
    // while a '-' before a letter falls through to the unexpected-character error.
    if (IsDigit(c)
        || ((c == '-' || c == '+' || c == '.') && m_cursor + 1 < m_end
            && (IsDigit(m_cursor[1]) || m_cursor[1] == '.'))) {
        if (ReadNumber(token))
            return;
        token->kind = XToken::Kind::Error;
        m_error = "malformed number";
        return;
    }
    if (IsNameStart(c)) {
        const char* p = m_cursor;
        while (p < m_end && IsNameChar(*p))
            ++p;
        token->kind = XToken::Kind::Name;
        token->length = static_cast<size_t>(p - m_cursor);
        m_cursor = p;
        return;
    }
    token->kind = XToken::Kind::Error;
    m_error = std::string("unexpected character '") + c + "'";
}

bool XTokenizer::ReadNumber(XToken* token)
{
    // Works on the text at the cursor and moves m_cursor only on success, so after a failure it
    // still points at the number's first character.
    const char* p = m_cursor;
    bool isFloat = false;
    if (*p == '-' || *p == '+')
        ++p;
    const char* digits = p;
    while (p < m_end && IsDigit(*p))
        ++p;
    // At least one digit is needed on one side of the point: "5." and ".5" read as floats, "."
    // alone fails.
    bool any = p > digits;
    if (p < m_end && *p == '.') {
        isFloat = true;
        ++p;
        const char* fraction = p;
        while (p < m_end && IsDigit(*p))
            ++p;
        any = any || p > fraction;
    }
    if (!any)
        return false;
    // An exponent needs digits after its optional sign: "1e5" is a float, "1e" and "1e+" fail;
    // after the number, a name character such as the second '.' of "1.2.3" or the '-' of "1-2"
    // makes the whole number fail.
    if (p < m_end && (*p == 'e' || *p == 'E')) {
        isFloat = true;
        ++p;
        if (p < m_end && (*p == '-' || *p == '+'))
            ++p;
        const char* exponent = p;
        while (p < m_end && IsDigit(*p))
            ++p;
        if (p == exponent)
            return false;
    }
    // A number runs into no name ("12ab").
    if (p < m_end && IsNameChar(*p))
        return false;
    // Numbers are short; a copy gives strtod and strtoll their terminator.
    const size_t length = static_cast<size_t>(p - m_cursor);
    // 64 characters plus the terminator fill the buffer; longer text fails as malformed.
    if (length > 64)
        return false;
    char buffer[65];
    std::memcpy(buffer, m_cursor, length);
    buffer[length] = '\0';
    // Cleared first so that only this conversion's overflow is seen below.
    errno = 0;
    if (isFloat) {
        token->kind = XToken::Kind::Float;
        token->number = std::strtod(buffer, nullptr);
    } else {
        token->kind = XToken::Kind::Integer;
        // Only integers check range: "9223372036854775808" sets ERANGE and fails; number gets the
        // value too, so it holds the value for both numeric kinds.
        token->integer = std::strtoll(buffer, nullptr, 10);
        if (errno == ERANGE)
            return false;
        token->number = static_cast<double>(token->integer);
    }
    token->length = length;
    m_cursor = p;
    return true;
}

// Punctuation falls to default and is quoted from its text, as "'{'"; Error gives a fixed phrase,
// since Read's message is kept in the tokenizer.
std::string Describe(const XToken& token)
{
    switch (token.kind) {
    case XToken::Kind::End:
        return "end of file";
    case XToken::Kind::Name:
        return "name '" + token.Text() + "'";
    case XToken::Kind::Integer:
    case XToken::Kind::Float:
        return "number " + token.Text();
    case XToken::Kind::String:
        return "string \"" + token.Text() + "\"";
    case XToken::Kind::Guid:
        return "GUID <" + token.Text() + ">";
    case XToken::Kind::Dots:
        return "'...'";
    case XToken::Kind::Error:
        return "unreadable text";
    default:
        return "'" + token.Text() + "'";
    }
}

} // namespace platform::d3dx9
