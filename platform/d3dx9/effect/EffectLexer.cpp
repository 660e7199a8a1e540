/*
 * Turns effect text into tokens on demand: Peek scans one token ahead and caches it, and Next
 * hands back the cached token or scans a fresh one. Scan skips whitespace and comments, counting
 * newlines into m_line, then reads an identifier, a number, a quoted string or a one-character
 * symbol, and throws EffectSyntaxError carrying a line for anything else. RawBlock bypasses tokens
 * and captures a GLSL body verbatim by brace depth. Because RawBlock reads straight from m_pos,
 * which a peek has already moved past its token, no token may be pending when it is called.
 */
#include "platform/d3dx9/effect/EffectLexer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::d3dx9 {

namespace {

bool IsIdentifierStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Renders a byte for an error message: printable ASCII is shown quoted, as '#', and anything else
// as its hex value, so control and non-ASCII bytes never go into a message raw.
std::string Printable(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F)
        return std::string("'") + c + "'";
    char text[16];
    std::snprintf(text, sizeof text, "byte 0x%02X", u);
    return text;
}

} // namespace

EffectLexer::EffectLexer(const char* text, size_t length) : m_text(text), m_length(length) { }

const Token& EffectLexer::Peek()
{
    // Scans only once per peek: a second Peek returns the same cached token, and Next then hands
    // it over and clears the flag.
    if (!m_peeked) {
        m_peek = Scan();
        m_peeked = true;
    }
    return m_peek;
}

Token EffectLexer::Next()
{
    if (m_peeked) {
        m_peeked = false;
        return m_peek;
    }
    return Scan();
}

void EffectLexer::SkipSpaceAndComments()
{
    while (m_pos < m_length) {
        const char c = m_text[m_pos];
        // Only '\n' advances m_line, so CRLF text counts one line per pair and a lone '\r' counts
        // none.
        if (c == '\n') {
            ++m_line;
            ++m_pos;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++m_pos;
        } else if (c == '/' && m_pos + 1 < m_length && m_text[m_pos + 1] == '/') {
            // A // comment stops at the newline without consuming it, so the next pass of the loop
            // counts that line.
            while (m_pos < m_length && m_text[m_pos] != '\n')
                ++m_pos;
        } else if (c == '/' && m_pos + 1 < m_length && m_text[m_pos + 1] == '*') {
            const int start = m_line;
            m_pos += 2;
            while (m_pos < m_length
                && !(m_text[m_pos] == '*' && m_pos + 1 < m_length && m_text[m_pos + 1] == '/')) {
                if (m_text[m_pos] == '\n')
                    ++m_line;
                ++m_pos;
            }
            if (m_pos >= m_length)
                throw EffectSyntaxError(start, "comment not closed (\"/*\" without \"*/\")");
            m_pos += 2;
        } else {
            return;
        }
    }
}

Token EffectLexer::Scan()
{
    SkipSpaceAndComments();
    Token token;
    token.line = m_line;
    // At the end of the text the token keeps Kind::End and carries the last line number.
    if (m_pos >= m_length)
        return token;
    const char c = m_text[m_pos];
    if (IsIdentifierStart(c)) {
        const size_t start = m_pos;
        while (m_pos < m_length && (IsIdentifierStart(m_text[m_pos]) || IsDigit(m_text[m_pos])))
            ++m_pos;
        token.kind = Token::Kind::Identifier;
        token.text.assign(m_text + start, m_pos - start);
        return token;
    }
    // A number may start with a digit, or with '.' followed by a digit, so .5 is a number, while a
    // lone '.' falls through to the unexpected-character error.
    if (IsDigit(c) || (c == '.' && m_pos + 1 < m_length && IsDigit(m_text[m_pos + 1]))) {
        const size_t start = m_pos;
        token.kind = Token::Kind::Number;
        // After 0x there must be 1 to 8 hex digits, so the value fits 32 bits: 0xFF gives 255,
        // while 0x and 0x123456789 both throw. Hex numbers always count as integers.
        if (c == '0' && m_pos + 1 < m_length && (m_text[m_pos + 1] == 'x' || m_text[m_pos + 1] == 'X')) {
            m_pos += 2;
            const size_t digits = m_pos;
            while (m_pos < m_length && IsHexDigit(m_text[m_pos]))
                ++m_pos;
            token.text.assign(m_text + start, m_pos - start);
            if (m_pos == digits || m_pos - digits > 8)
                throw EffectSyntaxError(m_line, "bad hexadecimal number \"" + token.text + "\"");
            token.integer = true;
            token.value = static_cast<double>(std::strtoul(token.text.c_str() + 2, nullptr, 16));
        } else {
            bool integer = true;
            while (m_pos < m_length && IsDigit(m_text[m_pos]))
                ++m_pos;
            if (m_pos < m_length && m_text[m_pos] == '.') {
                integer = false;
                ++m_pos;
                while (m_pos < m_length && IsDigit(m_text[m_pos]))
                    ++m_pos;
            }
            // An exponent needs at least one digit after its optional sign: 1e5 and 2.5e-3 pass,
            // while 1e and 1e+ throw.
            if (m_pos < m_length && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
                integer = false;
                ++m_pos;
                if (m_pos < m_length && (m_text[m_pos] == '+' || m_text[m_pos] == '-'))
                    ++m_pos;
                const size_t digits = m_pos;
                while (m_pos < m_length && IsDigit(m_text[m_pos]))
                    ++m_pos;
                if (m_pos == digits)
                    throw EffectSyntaxError(m_line, "bad number: exponent without digits");
            }
            token.text.assign(m_text + start, m_pos - start);
            // The value is read from the text before any f suffix, and the suffix is consumed
            // afterwards: 1.0f yields text 1.0, value 1.0 and integer false, while a bare 3 stays
            // an integer with value 3.
            token.value = std::strtod(token.text.c_str(), nullptr);
            if (m_pos < m_length && (m_text[m_pos] == 'f' || m_text[m_pos] == 'F')) {
                integer = false;
                ++m_pos;
            }
            token.integer = integer;
        }
        // A number may not run straight into letters or digits, so 12ab, 0x1G and 1.0f2 all throw
        // rather than splitting into two tokens.
        if (m_pos < m_length && (IsIdentifierStart(m_text[m_pos]) || IsDigit(m_text[m_pos])))
            throw EffectSyntaxError(m_line, "bad number \"" + token.text + m_text[m_pos] + "...\"");
        return token;
    }
    if (c == '"') {
        ++m_pos;
        token.kind = Token::Kind::String;
        while (true) {
            // A string must close on its own line; a newline or the end of the text before the
            // closing quote is reported at the line where the string began.
            if (m_pos >= m_length || m_text[m_pos] == '\n')
                throw EffectSyntaxError(token.line, "string not closed on its line");
            char s = m_text[m_pos++];
            if (s == '"')
                break;
            if (s == '\\') {
                if (m_pos >= m_length || m_text[m_pos] == '\n')
                    throw EffectSyntaxError(token.line, "string not closed on its line");
                s = m_text[m_pos++];
                if (s == 'n')
                    s = '\n';
                else if (s == 't')
                    s = '\t';
            }
            // NUL is rejected even when escaped, so a string's contents always read whole as a C
            // string, which is the form GetString hands out.
            if (s == '\0')
                throw EffectSyntaxError(token.line, "string holds a NUL byte");
            token.text += s;
        }
        return token;
    }
    // strchr also matches the terminating NUL of its set, so without the c != '\0' test a NUL byte
    // would pass as a symbol; instead it goes on to the unexpected-byte error.
    if (std::strchr("{}<>()[];:=,-+", c) && c != '\0') {
        ++m_pos;
        token.kind = Token::Kind::Symbol;
        token.text.assign(1, c);
        return token;
    }
    throw EffectSyntaxError(m_line, "unexpected " + Printable(c));
}

std::string EffectLexer::RawBlock(int* line)
{
    SkipSpaceAndComments();
    // Only whitespace and comments may come before the opening brace.
    if (m_pos >= m_length || m_text[m_pos] != '{')
        throw EffectSyntaxError(m_line, "expected \"{\" to open the GLSL block");
    const int openLine = m_line;
    ++m_pos;
    *line = m_line;
    const size_t start = m_pos;
    // depth counts braces opened inside the block, and the '}' met at depth 0 closes it. With { if
    // (a) { b; } } the inner pair takes depth to 1 and back to 0, and the last brace returns " if
    // (a) { b; } ".
    int depth = 0;
    while (m_pos < m_length) {
        const char c = m_text[m_pos];
        if (c == '\n') {
            ++m_line;
        } else if (c == '/' && m_pos + 1 < m_length && m_text[m_pos + 1] == '/') {
            // The loop stops on the last character before the newline, so the shared ++m_pos lands
            // on the '\n' and the next pass counts the line.
            while (m_pos + 1 < m_length && m_text[m_pos + 1] != '\n')
                ++m_pos;
        } else if (c == '/' && m_pos + 1 < m_length && m_text[m_pos + 1] == '*') {
            m_pos += 2;
            while (m_pos < m_length
                && !(m_text[m_pos] == '*' && m_pos + 1 < m_length && m_text[m_pos + 1] == '/')) {
                if (m_text[m_pos] == '\n')
                    ++m_line;
                ++m_pos;
            }
            if (m_pos >= m_length)
                break;
            ++m_pos; // onto the '/'
        } else if (c == '\0') {
            throw EffectSyntaxError(m_line, "GLSL block holds a NUL byte");
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (depth == 0) {
                std::string text(m_text + start, m_pos - start);
                ++m_pos;
                return text;
            }
            --depth;
        }
        // Comments stay in the returned text; they are skipped only for brace counting.
        ++m_pos;
    }
    throw EffectSyntaxError(openLine, "GLSL block not closed (no \"}\" matches its \"{\")");
}

} // namespace platform::d3dx9
