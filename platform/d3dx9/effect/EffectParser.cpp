// The effect-file parser (grammar in EffectFormat.md). Errors stop at the first fault with its line;
// nothing of a file that fails is kept.

#include "platform/d3dx9/effect/EffectLexer.h"
#include "platform/d3dx9/effect/EffectSource.h"
#include "platform/d3dx9/effect/StateNames.h"

#include <strings.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <set>

namespace platform::d3dx9 {

namespace {

// Turns effect text into an EffectSource with a recursive-descent Parser that reads tokens from
// EffectLexer one at a time, peeking ahead to choose between parameters, samplers, techniques and
// glsl blocks. Each rule appends what it parsed to the EffectSource it was given, and File then
// runs Check for the rules that span the whole file. Any fault throws EffectSyntaxError from Fail.
// ParseEffect catches it and formats it as "name(line): error: text". The parser writes into a
// local EffectSource that is moved out only after File returns. kMaxElements caps array sizes, and
// sixteen times it caps a flattened value list.
constexpr UINT kMaxElements = 4096;
// Check compares this against the number of sampler declarations in the whole file, counted across
// all parameters.
constexpr size_t kMaxSamplers = 16;

using Kind = Token::Kind;

// Pairs a type keyword with the ValueType it declares; array sizes are added to the copied type
// later by Parameter.
struct TypeWord {
    const char* word;
    ValueType type;
};

// Searched linearly with a case-sensitive match. texture and texture2D give the same type.
// "string" is kept for annotations, and Parameter rejects it.
const TypeWord kTypeWords[] = {
    {"bool", {BaseType::Bool, 1, 1, 0}},
    {"int", {BaseType::Int, 1, 1, 0}},
    {"float", {BaseType::Float, 1, 1, 0}},
    {"float2", {BaseType::Float, 1, 2, 0}},
    {"float3", {BaseType::Float, 1, 3, 0}},
    {"float4", {BaseType::Float, 1, 4, 0}},
    {"float4x4", {BaseType::Float, 4, 4, 0}},
    {"texture", {BaseType::Texture, 1, 1, 0}},
    {"texture2D", {BaseType::Texture, 1, 1, 0}},
    {"string", {BaseType::String, 1, 1, 0}},
};

// Returns a pointer into the static table, so it stays valid for the whole run, or nullptr for an
// unknown word; every caller tests for null before use.
const TypeWord* FindType(const std::string& word)
{
    for (const TypeWord& entry : kTypeWords) {
        if (word == entry.word)
            return &entry;
    }
    return nullptr;
}

bool IsSamplerWord(const std::string& word)
{
    // Both spellings lead to Sampler from File; the match is case-sensitive, so "Sampler" is
    // parsed as a parameter type and fails there.
    return word == "sampler" || word == "sampler2D";
}

// Builds the "found ..." part of error messages. The end token is named in words, and string
// tokens are labelled, so a quoted "x" and an identifier x read differently.
std::string Describe(const Token& token)
{
    switch (token.kind) {
    case Kind::End:
        return "the end of the file";
    case Kind::String:
        return "the string \"" + token.text + "\"";
    default:
        return "\"" + token.text + "\"";
    }
}

// Whether a number converts to a finite float. Converting one beyond the float range is undefined,
// so the range is checked on the double.
bool FitsFloat(double value)
{
    // A NaN fails too, because any comparison with NaN is false; 1e39 fails and 3.0e38 passes.
    return std::fabs(value) <= static_cast<double>(FLT_MAX);
}

// The bits of a number that FitsFloat.
uint32_t FloatBits(double value)
{
    // The memcpy copies the float's bytes into a word without breaking aliasing rules; with
    // IEEE-754 floats, 1.0 becomes 0x3F800000.
    const float f = static_cast<float>(value);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

// Whether `text` holds "void name(" with name a whole word.
bool DefinesFunction(const std::string& text, const std::string& name)
{
    // ASCII letters, digits and underscore count as identifier characters.
    auto isWord = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= '0' && c <= '9');
    };
    size_t at = 0;
    // Checks every occurrence of name in turn, resuming after each one, so text holding the name
    // several times still ends.
    while ((at = text.find(name, at)) != std::string::npos) {
        const size_t end = at + name.size();
        // The name must not be the tail of a longer identifier, so "mymain(" does not count for
        // "main".
        const bool wordStart = at == 0 || !isWord(text[at - 1]);
        size_t next = end;
        while (next < text.size()
            && (text[next] == ' ' || text[next] == '\t' || text[next] == '\n' || text[next] == '\r'))
            ++next;
        // Only spaces, tabs and line breaks may stand between the name and "(", so "main (" counts
        // but "main[" does not.
        if (wordStart && next < text.size() && text[next] == '('
            && (end >= text.size() || !isWord(text[end]))) {
            // Walks back over whitespace before the name, so "void\n  main(" still finds "void".
            size_t before = at;
            while (before > 0
                && (text[before - 1] == ' ' || text[before - 1] == '\t' || text[before - 1] == '\n'
                    || text[before - 1] == '\r'))
                --before;
            // "void" must be a whole word, so "avoid main(" and "vec4 main(" both fail.
            if (before >= 4 && text.compare(before - 4, 4, "void") == 0
                && (before == 4 || !isWord(text[before - 5])))
                return true;
        }
        at = end;
    }
    return false;
}

// Holds the lexer and a reference to the EffectSource being filled. File is its only public entry.
// All other parsing state lives in the locals of each rule.
class Parser {
public:
    Parser(const char* text, size_t length, EffectSource& effect)
        : m_lexer(text, length), m_effect(effect) { }

    // Empty ";" between declarations are skipped. Any identifier other than technique, glsl or a
    // sampler word goes to Parameter, which reports unknown words, so a typo in "technique" shows
    // up as a bad parameter type.
    void File()
    {
        while (true) {
            const Token& token = m_lexer.Peek();
            if (token.kind == Kind::End)
                break;
            if (IsSymbol(token, ";")) {
                m_lexer.Next();
                continue;
            }
            if (token.kind != Kind::Identifier)
                Fail(token,
                    "expected a parameter, sampler, technique or glsl block, found " + Describe(token));
            if (token.text == "technique")
                Technique();
            else if (token.text == "glsl")
                Glsl();
            else if (IsSamplerWord(token.text))
                Sampler();
            else
                Parameter();
        }
        // Runs only after the end token, so names may be used before they are declared.
        Check();
    }

private:
    // Both overloads throw, and [[noreturn]] lets callers go on after an unbraced "if (...) Fail"
    // and lets Scalar's default case end without a return.
    [[noreturn]] void Fail(int line, const std::string& what) { throw EffectSyntaxError(line, what); }
    [[noreturn]] void Fail(const Token& token, const std::string& what) { Fail(token.line, what); }

    static bool IsSymbol(const Token& token, const char* symbol)
    {
        return token.kind == Kind::Symbol && token.text == symbol;
    }

    // Consumes the next token whatever it is and returns it on a match so callers can use its
    // line.
    Token Expect(const char* symbol, const char* where)
    {
        Token token = m_lexer.Next();
        if (!IsSymbol(token, symbol))
            Fail(token, std::string("expected \"") + symbol + "\" " + where + ", found " + Describe(token));
        return token;
    }

    // Used for every declared name, so no parameter, sampler, annotation, technique, pass or
    // texture reference may start with gl_ or tm_. Semantics and GLSL function names are read
    // without it. A name shorter than three characters compares unequal and passes.
    Token Name(const char* what)
    {
        Token token = m_lexer.Next();
        if (token.kind != Kind::Identifier)
            Fail(token, std::string("expected ") + what + ", found " + Describe(token));
        if (token.text.compare(0, 3, "gl_") == 0 || token.text.compare(0, 3, "tm_") == 0)
            Fail(token, "the name \"" + token.text + "\" is reserved (names starting with gl_ or tm_)");
        return token;
    }

    // Consumes the token only when it matches, so the caller can try another form.
    bool Accept(const char* symbol)
    {
        if (IsSymbol(m_lexer.Peek(), symbol)) {
            m_lexer.Next();
            return true;
        }
        return false;
    }

    // A number with an optional sign.
    Token SignedNumber(const char* what)
    {
        // A single "-" or "+" token is allowed in front; "- -3" fails because the second "-" is
        // not a number.
        bool negative = false;
        if (Accept("-"))
            negative = true;
        else
            Accept("+");
        Token token = m_lexer.Next();
        if (token.kind != Kind::Number)
            Fail(token, std::string("expected ") + what + ", found " + Describe(token));
        // The sign is put on both value and text so error messages show the number as written,
        // e.g. "-5"; a "+" is dropped from the text.
        if (negative) {
            token.value = -token.value;
            token.text = "-" + token.text;
        }
        return token;
    }

    // One component of a value of the base type, as its 4-byte word.
    uint32_t Scalar(BaseType base, const std::string& owner)
    {
        const Token& peek = m_lexer.Peek();
        // true and false are accepted only for bool owners; a bool may also take a whole number.
        if (peek.kind == Kind::Identifier && (peek.text == "true" || peek.text == "false")) {
            const Token token = m_lexer.Next();
            if (base != BaseType::Bool)
                Fail(token, "\"" + token.text + "\" given for " + owner + ", which is not a bool");
            return token.text == "true" ? 1u : 0u;
        }
        const Token token = SignedNumber(("a value for " + owner).c_str());
        switch (base) {
        case BaseType::Float:
            // The float check runs on the double, so 1e39 is reported here instead of becoming
            // infinity.
            if (!FitsFloat(token.value))
                Fail(token, "the value " + token.text + " of " + owner + " is out of the float range");
            return FloatBits(token.value);
        case BaseType::Int:
            // integer is the lexer's flag for a whole number. The range is that of int32_t, and
            // the cast stores it as two's complement, so -1 gives 0xFFFFFFFF.
            if (!token.integer || token.value < -2147483648.0 || token.value > 2147483647.0)
                Fail(token, "the value " + token.text + " of " + owner + " is not a 32-bit integer");
            return static_cast<uint32_t>(static_cast<int32_t>(token.value));
        case BaseType::Bool:
            if (!token.integer)
                Fail(token, "the value " + token.text + " of " + owner + " is not true, false, 0 or 1");
            // Any nonzero whole number gives 1, e.g. 2 becomes true; 0.5 fails the integer test
            // above.
            return token.value != 0 ? 1u : 0u;
        // String, texture and sampler owners reach here; Fail throws, so no value is returned.
        default:
            Fail(token, owner + " takes no numeric value");
        }
    }

    // A value: a scalar, or components in braces (nested braces flatten), exactly type.Words().
    std::vector<uint32_t> Value(const ValueType& type, const std::string& owner)
    {
        std::vector<uint32_t> words;
        // The line is taken before the value is read so the count error points at where the value
        // starts, even for a list spread over several lines.
        const int line = m_lexer.Peek().line;
        if (IsSymbol(m_lexer.Peek(), "{"))
            List(type.base, owner, &words, 0);
        else
            words.push_back(Scalar(type.base, owner));
        // A lone scalar gives one word, so it only passes when type.Words() is 1. A list gives the
        // count of all its flattened numbers; for instance {{1,2},{3,4}} gives 4.
        if (words.size() != type.Words())
            Fail(line,
                owner + " (" + TypeName(type) + ") needs " + std::to_string(type.Words())
                    + " values, the file gives " + std::to_string(words.size()));
        return words;
    }

    void List(BaseType base, const std::string& owner, std::vector<uint32_t>* words, int depth)
    {
        // The outermost list has depth 0, so nine levels of braces are accepted and the tenth
        // fails.
        const Token open = Expect("{", "to open a value list");
        if (depth > 8)
            Fail(open, "value list of " + owner + " nested too deeply");
        // An empty list, including a nested "{}", adds no words.
        if (Accept("}"))
            return;
        while (true) {
            // Checked before each element, nested lists included, so a huge list fails once it
            // passes 65536 words instead of growing until the count check.
            if (words->size() > kMaxElements * 16)
                Fail(open, "value list of " + owner + " is too long");
            if (IsSymbol(m_lexer.Peek(), "{"))
                List(base, owner, words, depth + 1);
            else
                words->push_back(Scalar(base, owner));
            if (Accept("}"))
                return;
            Expect(",", "between values (or \"}\" to close the list)");
            // One comma before "}" is allowed, as in {1, 2,}; "{,}" still fails because Scalar
            // meets the comma.
            if (Accept("}")) // a trailing comma
                return;
        }
    }

    // Annotations are optional; "<>" gives an empty vector. Each entry has the form "type name =
    // value;". Names must be unique within one owner only.
    std::vector<Annotation> Annotations(const std::string& owner)
    {
        std::vector<Annotation> annotations;
        if (!Accept("<"))
            return annotations;
        std::set<std::string> names;
        while (!Accept(">")) {
            const Token typeToken = m_lexer.Next();
            const TypeWord* type = typeToken.kind == Kind::Identifier ? FindType(typeToken.text) : nullptr;
            // Textures, texture2D included, and the float4x4 matrix are refused; so are words that
            // are not identifiers.
            if (!type || type->type.base == BaseType::Texture || type->type.IsMatrix())
                Fail(typeToken,
                    "expected an annotation type (bool, int, float, float2, float3, float4 or string) or "
                    "\">\" "
                    "in the annotations of "
                        + owner + ", found " + Describe(typeToken));
            Annotation annotation;
            annotation.type = type->type;
            const Token name = Name("an annotation name");
            annotation.name = name.text;
            if (!names.insert(annotation.name).second)
                Fail(name, "annotation \"" + annotation.name + "\" given twice on " + owner);
            Expect("=", "after the annotation name");
            const std::string what = "annotation \"" + annotation.name + "\"";
            // String annotations take exactly one quoted string token; all other types go through
            // Value, so float3 needs three numbers in braces.
            if (annotation.type.base == BaseType::String) {
                const Token text = m_lexer.Next();
                if (text.kind != Kind::String)
                    Fail(text, "expected a string in quotes for " + what + ", found " + Describe(text));
                annotation.text = text.text;
            } else {
                annotation.words = Value(annotation.type, what);
            }
            Expect(";", "after an annotation");
            annotations.push_back(std::move(annotation));
        }
        return annotations;
    }

    // Reads, in this fixed order: optional "shared", type, name, optional [size], optional ":
    // semantic", optional annotations, optional "= value", then ";". Duplicate names are found
    // later by Check.
    void Parameter()
    {
        ParameterSource parameter;
        Token first = m_lexer.Next();
        // "shared" is only recognised as the first word. The recorded line is that of the type
        // word after it.
        if (first.text == "shared") {
            parameter.shared = true;
            first = m_lexer.Next();
            if (first.kind == Kind::Identifier && IsSamplerWord(first.text))
                Fail(first, "samplers cannot be shared (share the texture they read instead)");
        }
        const TypeWord* type = first.kind == Kind::Identifier ? FindType(first.text) : nullptr;
        if (!type || type->type.base == BaseType::String)
            Fail(first,
                "expected a parameter type (bool, int, float, float2, float3, float4, float4x4, texture), "
                "\"sampler\", \"technique\" or \"glsl\", found "
                    + Describe(first));
        parameter.type = type->type;
        parameter.line = first.line;
        const Token name = Name("a parameter name");
        parameter.name = name.text;
        const std::string what = "parameter \"" + parameter.name + "\"";
        if (Accept("[")) {
            const Token count = m_lexer.Next();
            // The size must be a whole number from 1 to 4096; "[0]", "[2.5]" and "[x]" all fail.
            if (count.kind != Kind::Number || !count.integer || count.value < 1 || count.value > kMaxElements)
                Fail(count,
                    "the array size of " + what + " must be a whole number from 1 to "
                        + std::to_string(kMaxElements));
            if (parameter.type.base == BaseType::Texture)
                Fail(count, "texture arrays are not supported (" + what + ")");
            parameter.type.elements = static_cast<UINT>(count.value);
            Expect("]", "after the array size");
        }
        if (Accept(":")) {
            // Any identifier is taken as the semantic; it is not checked against a list.
            const Token semantic = m_lexer.Next();
            if (semantic.kind != Kind::Identifier)
                Fail(semantic, "expected a semantic after \":\", found " + Describe(semantic));
            parameter.semantic = semantic.text;
        }
        parameter.annotations = Annotations(what);
        if (Accept("=")) {
            if (parameter.type.base == BaseType::Texture)
                Fail(m_lexer.Peek(), "texture parameters take no default (" + what + ")");
            parameter.defaults = Value(parameter.type, what);
        } else {
            // With no "=", the defaults are zero words, as many as type.Words(), so a float4
            // starts as four 0 words. Zero words are also what an uninitialised texture parameter
            // gets.
            parameter.defaults.assign(parameter.type.Words(), 0u);
        }
        Expect(";", ("after " + what).c_str());
        m_effect.parameters.push_back(std::move(parameter));
    }

    DWORD StateValue(const StateName& state)
    {
        // An identifier is looked up as a named value for this kind of state. Otherwise a number
        // is read, so float states may also take a name if NamedStateValue knows one.
        const Token& peek = m_lexer.Peek();
        if (peek.kind == Kind::Identifier) {
            const Token token = m_lexer.Next();
            DWORD value = 0;
            if (!NamedStateValue(state.kind, token.text, &value))
                Fail(token, "\"" + token.text + "\" is not a value of " + state.name);
            return value;
        }
        const Token token = SignedNumber((std::string("a value for ") + state.name).c_str());
        if (state.kind == StateValueKind::Float) {
            if (!FitsFloat(token.value))
                Fail(token,
                    "the value " + token.text + " of " + std::string(state.name)
                        + " is out of the float range");
            return FloatBits(token.value);
        }
        // Non-float states take whole numbers from 0 to 4294967295; -1 or 1.5 fail.
        if (!token.integer || token.value < 0 || token.value > 4294967295.0)
            Fail(token,
                std::string("the value of ") + state.name + " must be a whole number from 0 to 0xFFFFFFFF");
        return static_cast<DWORD>(token.value);
    }

    void Sampler()
    {
        ParameterSource sampler;
        // Consumes "sampler" or "sampler2D". Samplers take no array size or semantic, and their
        // only default is a sampler_state block.
        const Token word = m_lexer.Next();
        sampler.type = ValueType {BaseType::Sampler, 1, 1, 0};
        sampler.line = word.line;
        const Token name = Name("a sampler name");
        sampler.name = name.text;
        const std::string what = "sampler \"" + sampler.name + "\"";
        sampler.annotations = Annotations(what);
        if (Accept("=")) {
            const Token keyword = m_lexer.Next();
            if (keyword.kind != Kind::Identifier || keyword.text != "sampler_state")
                Fail(keyword,
                    "expected \"sampler_state\" after \"=\" of " + what + ", found " + Describe(keyword));
            Expect("{", "to open the sampler states");
            std::set<DWORD> seen;
            bool haveTexture = false;
            while (!Accept("}")) {
                const Token stateName = m_lexer.Next();
                if (stateName.kind != Kind::Identifier)
                    Fail(stateName,
                        "expected a sampler state or \"}\" in " + what + ", found " + Describe(stateName));
                Expect("=", "after the sampler state name");
                // The Texture state is matched without regard to case and may be written bare, in
                // angle brackets or in parentheses. Only the name is kept, and Check tests later
                // that it names a texture parameter.
                if (strcasecmp(stateName.text.c_str(), "Texture") == 0) {
                    if (haveTexture)
                        Fail(stateName, "Texture given twice in " + what);
                    haveTexture = true;
                    const char* close = nullptr;
                    if (Accept("<"))
                        close = ">";
                    else if (Accept("("))
                        close = ")";
                    sampler.texture = Name("the name of a texture parameter").text;
                    if (close)
                        Expect(close, "after the texture name");
                } else {
                    const StateName* state = FindSamplerState(stateName.text);
                    if (!state)
                        Fail(stateName,
                            "unknown sampler state \"" + stateName.text + "\" in " + what
                                + " (known: Texture, " + std::string(SamplerStateList()) + ")");
                    // Duplicates are found by the resolved state id, so two spellings that
                    // FindSamplerState maps to the same state still collide.
                    if (!seen.insert(state->state).second)
                        Fail(stateName, std::string(state->name) + " given twice in " + what);
                    // States are kept in the order written; the value is parsed here, after the
                    // "=" that Expect consumed above.
                    sampler.samplerStates.push_back(
                        {static_cast<D3DSAMPLERSTATETYPE>(state->state), StateValue(*state)});
                }
                Expect(";", "after a sampler state");
            }
        }
        Expect(";", ("after " + what).c_str());
        m_effect.parameters.push_back(std::move(sampler));
    }

    void Technique()
    {
        TechniqueSource technique;
        // The line of the "technique" keyword is kept for later errors about the whole technique.
        technique.line = m_lexer.Next().line;
        technique.name = Name("a technique name").text;
        const std::string what = "technique \"" + technique.name + "\"";
        technique.annotations = Annotations(what);
        Expect("{", ("to open " + what).c_str());
        // Only "pass" entries may appear in the body.
        while (!Accept("}")) {
            const Token word = m_lexer.Next();
            if (word.kind != Kind::Identifier || word.text != "pass")
                Fail(word, "expected \"pass\" or \"}\" in " + what + ", found " + Describe(word));
            Pass(technique, word.line);
        }
        // A ";" after the closing brace is optional.
        Accept(";");
        // An empty technique is reported at its own line, after its body was read.
        if (technique.passes.empty())
            Fail(technique.line, what + " has no pass");
        m_effect.techniques.push_back(std::move(technique));
    }

    void Pass(TechniqueSource& technique, int line)
    {
        PassSource pass;
        pass.line = line;
        // A pass name is taken only if an identifier comes right after "pass"; otherwise "{" or
        // "<" must follow.
        if (m_lexer.Peek().kind == Kind::Identifier)
            pass.name = Name("a pass name").text;
        // Unnamed passes are named by their index in messages, so the third unnamed pass of T
        // reads "pass 2 of technique "T"".
        const std::string what = "pass "
            + (pass.name.empty() ? std::to_string(technique.passes.size()) : "\"" + pass.name + "\"")
            + " of technique \"" + technique.name + "\"";
        pass.annotations = Annotations(what);
        Expect("{", ("to open " + what).c_str());
        std::set<DWORD> seen;
        while (!Accept("}")) {
            const Token stateName = m_lexer.Next();
            if (stateName.kind != Kind::Identifier)
                Fail(stateName,
                    "expected a pass state or \"}\" in " + what + ", found " + Describe(stateName));
            Expect("=", "after the pass state name");
            // VertexShader and PixelShader match without regard to case and take only a function
            // name. Whether that GLSL function exists is tested in Check.
            const bool vertex = strcasecmp(stateName.text.c_str(), "VertexShader") == 0;
            const bool pixel = strcasecmp(stateName.text.c_str(), "PixelShader") == 0;
            if (vertex || pixel) {
                std::string& function = vertex ? pass.vertexFunction : pass.pixelFunction;
                // A second VertexShader or PixelShader is caught because its function string is
                // already filled.
                if (!function.empty())
                    Fail(stateName, stateName.text + " given twice in " + what);
                const Token name = m_lexer.Next();
                if (name.kind != Kind::Identifier)
                    Fail(name,
                        "expected the name of a GLSL function after " + stateName.text + ", found "
                            + Describe(name));
                function = name.text;
            } else {
                const StateName* state = FindRenderState(stateName.text);
                if (!state)
                    Fail(stateName,
                        "unknown pass state \"" + stateName.text + "\" in " + what
                            + " (known: VertexShader, PixelShader, " + std::string(RenderStateList()) + ")");
                // Render states are deduplicated by the state id FindRenderState resolves, as in
                // Sampler.
                if (!seen.insert(state->state).second)
                    Fail(stateName, std::string(state->name) + " given twice in " + what);
                pass.states.push_back({static_cast<D3DRENDERSTATETYPE>(state->state), StateValue(*state)});
            }
            Expect(";", "after a pass state");
        }
        Accept(";");
        // Both shaders or neither: a pass with neither is kept as a fixed-function pass with
        // render states only.
        if (pass.vertexFunction.empty() != pass.pixelFunction.empty())
            Fail(line,
                what
                    + " names only one of VertexShader and PixelShader (give both, or neither for a "
                      "fixed-function pass)");
        technique.passes.push_back(std::move(pass));
    }

    void Glsl()
    {
        // Skips the "glsl" keyword already seen by File.
        m_lexer.Next();
        const Token stage = m_lexer.Next();
        GlslBlock block;
        if (stage.kind == Kind::Identifier && stage.text == "common")
            block.stage = GlslStage::Common;
        else if (stage.kind == Kind::Identifier && stage.text == "vertex")
            block.stage = GlslStage::Vertex;
        else if (stage.kind == Kind::Identifier && stage.text == "fragment")
            block.stage = GlslStage::Fragment;
        else
            Fail(stage,
                "expected \"common\", \"vertex\" or \"fragment\" after \"glsl\", found " + Describe(stage));
        // RawBlock returns the block text unparsed and reports the line it starts on. Blocks are
        // kept in file order, which Check relies on when it joins them.
        block.text = m_lexer.RawBlock(&block.line);
        m_effect.blocks.push_back(std::move(block));
    }

    // What the whole file must satisfy.
    void Check()
    {
        // Parameters and samplers share one namespace; a repeat is reported at the line of the
        // second declaration.
        std::set<std::string> names;
        size_t samplers = 0;
        for (const ParameterSource& parameter : m_effect.parameters) {
            if (!names.insert(parameter.name).second)
                Fail(parameter.line, "\"" + parameter.name + "\" is declared twice");
            if (parameter.type.base == BaseType::Sampler)
                ++samplers;
        }
        if (samplers > kMaxSamplers)
            Fail(1, "the effect declares " + std::to_string(samplers) + " samplers; at most 16 are possible");
        for (const ParameterSource& parameter : m_effect.parameters) {
            // Samplers without a Texture state are skipped. For the rest, a texture parameter of
            // that name must exist anywhere in the file; naming a float parameter fails.
            if (parameter.type.base != BaseType::Sampler || parameter.texture.empty())
                continue;
            bool found = false;
            for (const ParameterSource& texture : m_effect.parameters)
                found
                    = found || (texture.name == parameter.texture && texture.type.base == BaseType::Texture);
            if (!found)
                Fail(parameter.line,
                    "sampler \"" + parameter.name + "\" reads \"" + parameter.texture
                        + "\", which is no texture parameter");
        }
        std::set<std::string> techniques;
        std::string vertexText;
        std::string fragmentText;
        // Common blocks go into both texts, vertex blocks only into the vertex text and fragment
        // blocks only into the fragment text. A newline follows each block so the end of one
        // cannot join the start of the next.
        for (const GlslBlock& block : m_effect.blocks) {
            if (block.stage != GlslStage::Fragment)
                vertexText += block.text + "\n";
            if (block.stage != GlslStage::Vertex)
                fragmentText += block.text + "\n";
        }
        for (const TechniqueSource& technique : m_effect.techniques) {
            // Technique names are checked apart from parameter names, so a technique may share a
            // parameter's name; pass names are not checked for repeats.
            if (!techniques.insert(technique.name).second)
                Fail(technique.line, "technique \"" + technique.name + "\" is declared twice");
            for (const PassSource& pass : technique.passes) {
                // Fixed-function passes have empty function names and skip both tests. Otherwise,
                // for example, "void vs()" written only in a fragment block does not satisfy
                // VertexShader = vs.
                if (!pass.vertexFunction.empty() && !DefinesFunction(vertexText, pass.vertexFunction))
                    Fail(pass.line,
                        "the vertex function \"" + pass.vertexFunction + "\" of technique \"" + technique.name
                            + "\" is not defined (as \"void " + pass.vertexFunction
                            + "()\") in a glsl common or vertex block");
                if (!pass.pixelFunction.empty() && !DefinesFunction(fragmentText, pass.pixelFunction))
                    Fail(pass.line,
                        "the fragment function \"" + pass.pixelFunction + "\" of technique \""
                            + technique.name + "\" is not defined (as \"void " + pass.pixelFunction
                            + "()\") in a glsl common or fragment block");
            }
        }
    }

    // Owns the read position in the text; every rule advances it.
    EffectLexer m_lexer;
    // Refers to the local EffectSource in ParseEffect, never to the caller's.
    EffectSource& m_effect;
};

} // namespace

// Gives the declared spelling of a type for messages. Floats are named float4x4 when IsMatrix
// holds, otherwise by their column count. An array appends its size, e.g. "float3[8]".
std::string TypeName(const ValueType& type)
{
    std::string name;
    switch (type.base) {
    case BaseType::Bool:
        name = "bool";
        break;
    case BaseType::Int:
        name = "int";
        break;
    case BaseType::Float:
        name = type.IsMatrix()  ? "float4x4"
            : type.columns == 1 ? "float"
                                : "float" + std::to_string(type.columns);
        break;
    case BaseType::String:
        name = "string";
        break;
    case BaseType::Texture:
        name = "texture";
        break;
    case BaseType::Sampler:
        name = "sampler";
        break;
    }
    if (type.elements)
        name += "[" + std::to_string(type.elements) + "]";
    return name;
}

// On success returns true and replaces *effect. On a syntax error returns false, leaves *effect as
// it was and sets *error to "sourceName(line): error: message". Exceptions of other types are not
// caught here.
bool ParseEffect(
    const char* text, size_t length, const std::string& sourceName, EffectSource* effect, std::string* error)
{
    EffectSource parsed;
    try {
        Parser parser(text, length, parsed);
        parser.File();
    } catch (const EffectSyntaxError& e) {
        *error = sourceName + "(" + std::to_string(e.Line()) + "): error: " + e.what();
        return false;
    }
    *effect = std::move(parsed);
    return true;
}

} // namespace platform::d3dx9
