#pragma once
// The tokens of the text X format: names, numbers, strings, GUIDs in <...>, braces, brackets,
// "," and ";" and "...". // and # comments run to the end of the line.

#include <unknwn.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::d3dx9 {

struct XToken {
    enum class Kind {
        End,
        Name,
        Integer,
        Float,
        String,
        Guid,
        OpenBrace,
        CloseBrace,
        OpenBracket,
        CloseBracket,
        Comma,
        Semicolon,
        Dots,
        Error
    };

    Kind kind = Kind::End;
    int line = 1;
    const char* text = nullptr; // the token's characters (a string's without its quotes)
    size_t length = 0;
    GUID guid {};
    int64_t integer = 0; // for Integer
    double number = 0; // for Integer and Float

    std::string Text() const { return std::string(text, length); }
    bool Is(Kind k) const { return kind == k; }
};

class XTokenizer {
public:
    XTokenizer(const char* begin, const char* end, int firstLine = 1);

    // The next token (Error with a message when the text cannot be read); End at the end.
    const XToken& Peek();
    XToken Take();
    // Bytes not yet read: every further value needs at least one of them.
    size_t Remaining() const { return static_cast<size_t>(m_end - m_cursor); }
    const std::string& Error() const { return m_error; }

private:
    void Read(XToken* token);
    bool ReadNumber(XToken* token);

    const char* m_cursor;
    const char* m_end;
    int m_line;
    bool m_peeked = false;
    XToken m_next;
    std::string m_error;
};

// A readable description of a token for messages ("'{'", "end of file", "name 'Frame'").
std::string Describe(const XToken& token);

} // namespace platform::d3dx9
