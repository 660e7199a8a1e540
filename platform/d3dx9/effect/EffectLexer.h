#pragma once
// Tokens of effect text: identifiers, numbers, strings and single-character symbols, with // and
// /* */ comments skipped; and the raw text of GLSL blocks, taken as it stands up to the brace
// that closes the block.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace platform::d3dx9 {

// A syntax error at a line of the effect text.
class EffectSyntaxError : public std::runtime_error {
public:
    EffectSyntaxError(int line, const std::string& what) : std::runtime_error(what), m_line(line) { }
    int Line() const { return m_line; }

private:
    int m_line;
};

struct Token {
    enum class Kind { End, Identifier, Number, String, Symbol };
    Kind kind = Kind::End;
    std::string text; // identifier, string contents, symbol or the number as written
    int line = 1;
    bool integer = false; // a number written without '.', exponent or suffix
    double value = 0; // numbers
};

class EffectLexer {
public:
    EffectLexer(const char* text, size_t length);

    // The next token (Kind::End at the end of the text). Throws EffectSyntaxError.
    Token Next();
    const Token& Peek();
    // The text of a GLSL block: expects "{" next and returns everything up to its matching "}"
    // (braces in GLSL comments do not count), which is consumed. *line is the line the text
    // starts on. Must not be called with a token peeked.
    std::string RawBlock(int* line);

private:
    void SkipSpaceAndComments();
    Token Scan();

    const char* m_text;
    size_t m_length;
    size_t m_pos = 0;
    int m_line = 1;
    bool m_peeked = false;
    Token m_peek;
};

} // namespace platform::d3dx9
