/*
 * Parses the text form of X files (a 16-byte header such as "xof 0303txt 0032", then templates and
 * data objects) into an XTextTree. ParseXText checks the header and hands the whole text to a
 * Parser, which pulls Tokens one at a time from a Lexer and builds the tree recursively. Template
 * bodies are skipped and kept only as name and GUID, and data objects become XNodes. XNode and
 * XTextTree give lookups by type over the parsed result. Any syntax error is thrown as an
 * exception and turned into a false return with the message.
 */
#include "tests/tools/XTextTree.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace tmtest {

namespace {

struct Token {
    enum Kind { Word, String, Guid, Open, Close, Separator, End } kind = End;
    std::string text;
    int line = 0;
};

// The lexer keeps only a reference to the text, so the string must outlive it, which holds in
// ParseXText, where the Parser is a temporary.
class Lexer {
public:
    explicit Lexer(const std::string& text) : m_text(text) { }

    Token Next()
    {
        for (;;) {
            // Newlines are counted here, and the count is stamped on each token as its line.
            while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at]))) {
                if (m_text[m_at] == '\n')
                    ++m_line;
                ++m_at;
            }
            // A '#' or "//" comment runs to the end of its line and is skipped. The loop then
            // looks for whitespace again.
            if (m_at < m_text.size() && (m_text[m_at] == '#' || m_text.compare(m_at, 2, "//") == 0)) {
                while (m_at < m_text.size() && m_text[m_at] != '\n')
                    ++m_at;
                continue;
            }
            break;
        }
        Token t;
        t.line = m_line;
        if (m_at >= m_text.size())
            return t;
        const char c = m_text[m_at];
        if (c == '{' || c == '}') {
            t.kind = c == '{' ? Token::Open : Token::Close;
            ++m_at;
        } else if (c == ';' || c == ',') {
            t.kind = Token::Separator;
            t.text = c;
            ++m_at;
        } else if (c == '"') {
            const size_t end = m_text.find('"', m_at + 1);
            if (end == std::string::npos)
                throw std::runtime_error("unterminated string");
            t.kind = Token::String;
            t.text = m_text.substr(m_at + 1, end - m_at - 1);
            m_at = end + 1;
        } else if (c == '<') {
            const size_t end = m_text.find('>', m_at);
            if (end == std::string::npos)
                throw std::runtime_error("unterminated GUID");
            t.kind = Token::Guid;
            t.text = m_text.substr(m_at + 1, end - m_at - 1);
            m_at = end + 1;
        } else {
            // A word is any run up to whitespace or one of these delimiters. Numbers like "1.5",
            // names like "Frame01" and tokens like "template" are all Words, which the parser
            // tells apart.
            const size_t start = m_at;
            while (m_at < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[m_at]))
                && std::string("{};,\"<").find(m_text[m_at]) == std::string::npos)
                ++m_at;
            t.kind = Token::Word;
            t.text = m_text.substr(start, m_at - start);
        }
        return t;
    }

private:
    const std::string& m_text;
    // Starts past the 16-byte header, which ParseXText has already checked is there.
    size_t m_at = 16;
    int m_line = 1;
};

// Counts as a number only if strtod consumes the whole word, so "1e3" is a number but "1.5f" or
// "12a" is not.
bool IsNumber(const std::string& word)
{
    if (word.empty())
        return false;
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size();
}

class Parser {
public:
    explicit Parser(const std::string& text) : m_lexer(text) { Advance(); }

    void File(XTextTree* tree)
    {
        while (m_token.kind != Token::End) {
            if (m_token.kind == Token::Word && m_token.text == "template") {
                Advance();
                XTemplate t;
                t.name = Expect(Token::Word).text;
                Expect(Token::Open);
                t.guid = Expect(Token::Guid).text;
                // The name and GUID have been read, so depth is 1. Nested braces raise it and each
                // '}' lowers it, so the whole template body is skipped.
                int depth = 1;
                while (depth > 0) {
                    if (m_token.kind == Token::End)
                        throw std::runtime_error("template " + t.name + " is not closed");
                    if (m_token.kind == Token::Open)
                        ++depth;
                    if (m_token.kind == Token::Close)
                        --depth;
                    Advance();
                }
                tree->templates.push_back(t);
            } else {
                // Anything that is not a template at the top level must be an object, and Object
                // throws if it is not.
                tree->objects.push_back(Object());
            }
        }
    }

private:
    void Advance() { m_token = m_lexer.Next(); }

    Token Expect(Token::Kind kind)
    {
        if (m_token.kind != kind)
            throw std::runtime_error("unexpected '" + m_token.text + "'");
        Token t = m_token;
        Advance();
        return t;
    }

    XNode Object()
    {
        XNode node;
        node.line = m_token.line;
        node.type = Expect(Token::Word).text;
        // Only reached for top-level tokens and for words that are not numbers, so a bare value
        // outside any object is refused here.
        if (IsNumber(node.type))
            throw std::runtime_error("a value where an object was expected");
        // A second word before '{' is the object's name. "Frame Root {" gives type Frame and name
        // Root.
        if (m_token.kind == Token::Word)
            node.name = Expect(Token::Word).text;
        Expect(Token::Open);
        // Inside the braces: separators are dropped, strings and number words become values, "{
        // Name }" becomes a reference, and any other word starts a nested object.
        while (m_token.kind != Token::Close) {
            switch (m_token.kind) {
            case Token::End:
                throw std::runtime_error("object " + node.type + " is not closed");
            case Token::Separator:
                Advance();
                break;
            case Token::String:
                node.values.push_back(m_token.text);
                Advance();
                break;
            case Token::Open: {
                Advance();
                node.references.push_back(Expect(Token::Word).text);
                Expect(Token::Close);
                break;
            }
            case Token::Word:
                if (IsNumber(m_token.text)) {
                    node.values.push_back(m_token.text);
                    Advance();
                } else {
                    node.children.push_back(Object());
                }
                break;
            // Close ends the loop and every other kind has its own case, so only a GUID in an
            // object body reaches here.
            default:
                throw std::runtime_error("unexpected '" + m_token.text + "'");
            }
        }
        // Consumes the closing '}' so that the caller resumes after this object.
        Advance();
        return node;
    }

    Lexer m_lexer;
    Token m_token;
};

} // namespace

double XNode::Number(size_t i) const
{
    if (i >= values.size())
        throw std::out_of_range(type + " has no value " + std::to_string(i));
    // The index is checked but the text is not: a value strtod cannot read gives 0.
    return std::strtod(values[i].c_str(), nullptr);
}

unsigned long XNode::Count(size_t i) const
{
    if (i >= values.size())
        throw std::out_of_range(type + " has no value " + std::to_string(i));
    // Reads decimal digits only, so a value "3.7" gives 3.
    return std::strtoul(values[i].c_str(), nullptr, 10);
}

// Returns the first child of that type. The pointer stays valid only while the node's children are
// unchanged.
const XNode* XNode::Child(const std::string& childType) const
{
    for (const XNode& c : children) {
        if (c.type == childType)
            return &c;
    }
    return nullptr;
}

std::vector<const XNode*> XNode::ChildrenOf(const std::string& childType) const
{
    std::vector<const XNode*> out;
    for (const XNode& c : children) {
        if (c.type == childType)
            out.push_back(&c);
    }
    return out;
}

const XTemplate* XTextTree::Template(const std::string& name) const
{
    for (const XTemplate& t : templates) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

std::vector<const XNode*> XTextTree::ObjectsOf(const std::string& type) const
{
    std::vector<const XNode*> out;
    for (const XNode& o : objects) {
        if (o.type == type)
            out.push_back(&o);
    }
    return out;
}

bool ParseXText(const std::string& text, XTextTree* tree, std::string* error)
{
    *tree = XTextTree();
    // Bytes 0-3 must be "xof " and bytes 8-10 "txt", so binary or compressed X files are refused.
    if (text.size() < 16 || text.compare(0, 4, "xof ") != 0 || text.compare(8, 3, "txt") != 0) {
        *error = "not a text X file";
        return false;
    }
    tree->header = text.substr(0, 16);
    // The tree was reset at the start but is not cleared on failure, so templates and objects
    // parsed before the error stay in it.
    try {
        Parser(text).File(tree);
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
    return true;
}

} // namespace tmtest
