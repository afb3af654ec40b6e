/*
 * Gives one stage's GLSL explicit sets, bindings and locations by editing a list of tokens and
 * joining it again. Tokens outside braces are grouped into statements, and each is rewritten by
 * its shape: uniform, function or in/out declaration. That pass also records the global samplers
 * and each function's sampler parameters, which a second pass over the bodies needs to split
 * sampler uses into a texture and a sampler. Edits replace a token's text in place without adding
 * or removing tokens, so stored indices stay valid. The varying list belongs to the caller and
 * carries locations from one stage to the other.
 */
#include "client/pack_shaders/rewrite.hpp"

#include "client/pack_shaders/pipeline_table.hpp"
#include "client/pack_shaders/preprocess.hpp"
#include "client/pack_shaders/texts.hpp"
#include "platform/base/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace client::shaders {

namespace {

enum class Kind : std::uint8_t { Space, Comment, Directive, Identifier, Number, Punct };

struct Token {
    std::string text;
    Kind kind;
};

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_word(char c) {
    return is_ascii_letter(c) || is_digit(c) || c == '_';
}

// The length of the character at the front (the text is UTF-8).
std::size_t char_length(std::string_view text) {
    return platform::text::decode_utf8(text).length;
}

// Joining the token texts in order gives back the input exactly, since spaces and comments are
// tokens too; what the rewrite does not touch therefore comes out unchanged. An unclosed block
// comment runs to the end of the text.
std::vector<Token> tokenise(std::string_view text) {
    std::vector<Token> tokens;
    bool line_start = true;
    std::size_t i = 0;
    const auto rest = [&] { return text.substr(i); };
    while (i < text.size()) {
        const std::size_t start = i;
        const char c = text[i];
        Kind kind;
        const auto d = platform::text::decode_utf8(rest());
        if (d.valid && is_unicode_space(d.code_point)) {
            kind = Kind::Space;
            bool newline = false;
            while (i < text.size()) {
                const auto s = platform::text::decode_utf8(rest());
                if (!s.valid || !is_unicode_space(s.code_point)) break;
                newline |= s.code_point == '\n';
                i += s.length;
            }
            // A run of space counts as a line start when it holds a newline anywhere, so an
            // indented '#' after a line break still opens a directive.
            line_start = newline;
            tokens.push_back({std::string(text.substr(start, i - start)), kind});
            continue;
        }
        if (c == '#' && line_start) {
            kind = Kind::Directive;
            while (i < text.size()) {
                // A backslash right before the newline continues the directive, so a macro over
                // several lines stays one token and its brackets are not counted by later passes.
                if (text[i] == '\n' && !(i > start && text[i - 1] == '\\')) break;
                ++i;
            }
        } else if (c == '/' && text.substr(i).starts_with("/*")) {
            kind = Kind::Comment;
            const std::size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 2;
        } else if (c == '/' && text.substr(i).starts_with("//")) {
            kind = Kind::Comment;
            const std::size_t end = text.find('\n', i);
            i = end == std::string_view::npos ? text.size() : end;
        } else if (is_ascii_letter(c) || c == '_') {
            kind = Kind::Identifier;
            while (i < text.size() && is_word(text[i])) ++i;
        } else if (is_digit(c) || (c == '.' && i + 1 < text.size() && is_digit(text[i + 1]))) {
            kind = Kind::Number;
            ++i;
            while (i < text.size()) {
                const char n = text[i];
                // A sign belongs to the number only right after an e, so 1e-5 is one token while
                // 1-5 is three.
                if (is_word(n) || n == '.' ||
                    ((n == '+' || n == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E')))
                    ++i;
                else
                    break;
            }
        } else {
            kind = Kind::Punct;
            i += char_length(rest());
        }
        if (kind != Kind::Comment) line_start = false;
        tokens.push_back({std::string(text.substr(start, i - start)), kind});
    }
    return tokens;
}

// Tokens emptied by rewrite_uniform drop out here, so the second pass does not meet the old words
// of a sampler declaration that has been replaced.
bool significant(const Token& t) {
    return (t.kind == Kind::Identifier || t.kind == Kind::Number || t.kind == Kind::Punct) &&
           !t.text.empty();
}

struct Statement {
    std::vector<std::size_t> tokens;
    bool block_header = false;
    std::size_t end = 0;  // the index of the ending ';' or '{'
};

constexpr std::array<std::string_view, 5> uniform_blocks{"DynamicTransforms", "Projection",
                                                         "Globals", "Fog", "Lighting"};

// Calls that take a combined sampler; any other callee given a sampler is treated as a function of
// the shader, whose sampler parameters were split in two.
constexpr std::array<std::string_view, 20> texture_builtins{
    "texture",           "textureLod",           "textureOffset",
    "textureLodOffset",  "textureProj",          "textureProjOffset",
    "textureProjLod",    "textureProjLodOffset", "textureGrad",
    "textureGradOffset", "textureProjGrad",      "textureProjGradOffset",
    "texelFetch",        "texelFetchOffset",     "textureSize",
    "textureQueryLod",   "textureQueryLevels",   "textureSamples",
    "textureGather",     "textureGatherOffset"};

class Rewriter {
public:
    Rewriter(std::string_view text, ShaderStage stage, VaryingList& varyings)
        : tokens_(tokenise(text)), stage_(stage), varyings_(varyings) {}

    // Statements go first because they fill samplers_ and parameters_, which rewrite_uses reads.
    // The tokens are changed for good, so a Rewriter serves for one run.
    tl::expected<std::string, RewriteError> run() {
        for (Token& t : tokens_) {
            if (t.kind != Kind::Identifier) continue;
            if (t.text == "gl_VertexID") t.text = "gl_VertexIndex";
            if (t.text == "gl_InstanceID") t.text = "gl_InstanceIndex";
        }
        for (Token& t : tokens_) {
            if (t.kind == Kind::Directive && parse_version_directive(t.text)) {
                t.text = "#version 450";
                // The first directive that parses as a version is replaced; a text without one
                // gets none added.
                break;
            }
        }
        std::vector<Statement> statements;
        if (!split(statements))
            return tl::unexpected(RewriteError{RewriteError::Kind::BracketsTooDeep, {}});
        for (const Statement& s : statements)
            if (auto failed = rewrite(s)) return tl::unexpected(std::move(*failed));
        if (auto failed = rewrite_uses()) return tl::unexpected(std::move(*failed));
        std::string out;
        for (const Token& t : tokens_) out += t.text;
        return out;
    }

private:
    const std::string& text(std::size_t i) const { return tokens_[i].text; }
    bool is_identifier(std::size_t i, std::string_view word) const {
        return tokens_[i].kind == Kind::Identifier && tokens_[i].text == word;
    }

    // Collects the statements at brace depth 0, where a ';' or '{' outside parentheses ends one;
    // bodies are skipped but still counted for depth. Braces and parentheses are counted
    // separately, so 128 of each may be open and the 129th of either kind makes this return false.
    bool split(std::vector<Statement>& out) const {
        long braces = 0, parens = 0;
        Statement current;
        for (std::size_t i = 0; i < tokens_.size(); ++i) {
            if (!significant(tokens_[i])) continue;
            const std::string& t = text(i);
            if (braces == 0) {
                if (t == "{" && parens == 0) {
                    // For `uniform Fog { ... };` this yields the header `uniform Fog`, then the
                    // body is passed over and the last ';' gives an empty statement, which
                    // rewrite() ignores.
                    current.block_header = true;
                    current.end = i;
                    out.push_back(std::move(current));
                    current = {};
                    ++braces;
                    continue;
                }
                if (t == ";" && parens == 0) {
                    current.end = i;
                    out.push_back(std::move(current));
                    current = {};
                    continue;
                }
                current.tokens.push_back(i);
            }
            if (t == "{") ++braces;
            if (t == "}") --braces;
            if (t == "(") ++parens;
            if (t == ")") --parens;
            if (braces > static_cast<long>(max_bracket_depth) ||
                parens > static_cast<long>(max_bracket_depth))
                return false;
        }
        return true;
    }

    bool holds_identifier(const Statement& s, std::string_view word) const {
        return std::any_of(s.tokens.begin(), s.tokens.end(),
                           [&](std::size_t i) { return is_identifier(i, word); });
    }

    std::string joined(const Statement& s) const {
        std::string out;
        for (std::size_t i : s.tokens) {
            if (!out.empty()) out += ' ';
            out += text(i);
        }
        return out;
    }

    // Empty when the statement was rewritten or left alone, else the failure.
    std::optional<RewriteError> rewrite(const Statement& s) {
        if (s.tokens.empty()) return {};
        if (holds_identifier(s, "uniform")) return rewrite_uniform(s);
        // Global constants such as `const vec2 a = vec2(1.0);` come here too and pass unchanged
        // for lack of a sampler2D, as does an in or out that already has a layout(...).
        if (std::any_of(s.tokens.begin(), s.tokens.end(),
                        [&](std::size_t i) { return text(i) == "("; })) {
            rewrite_function(s);
            return {};
        }
        return rewrite_in_out(s);
    }

    std::optional<RewriteError> rewrite_uniform(const Statement& s) {
        const auto& ts = s.tokens;
        const auto uniform = std::find_if(
            ts.begin(), ts.end(), [&](std::size_t i) { return is_identifier(i, "uniform"); });
        if (s.block_header) {
            const std::string name = uniform + 1 != ts.end() ? text(*(uniform + 1)) : std::string();
            const std::optional<std::uint32_t> binding = uniform_block_binding(name);
            if (!binding) return RewriteError{RewriteError::Kind::UnknownUniformBlock, name};
            const std::string qualifier = fmt::format("set = 0, binding = {}", *binding);
            if (is_identifier(ts.front(), "layout")) {
                const auto close = std::find_if(ts.begin(), ts.end(),
                                                [&](std::size_t i) { return text(i) == ")"; });
                if (close == ts.end()) return RewriteError{RewriteError::Kind::UnclosedLayout, {}};
                // `layout(std140) uniform Fog {` becomes `layout(std140, set = 0, binding = 3)
                // uniform Fog {`; qualifiers already written are kept.
                tokens_[*close].text = fmt::format(", {})", qualifier);
            } else {
                Token& first = tokens_[ts.front()];
                first.text = fmt::format("layout(std140, {}) {}", qualifier, first.text);
            }
            return {};
        }
        const auto sampler = std::find_if(
            ts.begin(), ts.end(), [&](std::size_t i) { return is_identifier(i, "sampler2D"); });
        if (sampler == ts.end())
            return RewriteError{RewriteError::Kind::UnsupportedUniform, joined(s)};
        // The name is copied because the loop below clears the token it comes from.
        const std::string name = sampler + 1 != ts.end() ? text(*(sampler + 1)) : std::string();
        const std::optional<std::uint32_t> slot = sampler_slot_for_name(name);
        if (!slot) return RewriteError{RewriteError::Kind::UnknownSampler, name};
        // Everything from the second token to the last is emptied, spaces and comments between
        // included, and the first token takes both new declarations. The ';' lies beyond ts.back()
        // and ends the second one. For `uniform sampler2D Sampler2;` the result is texture2D
        // Sampler2 at set 1, binding 4 and sampler Sampler2_mcs at binding 5.
        for (std::size_t i = ts.front() + 1; i <= ts.back(); ++i) tokens_[i].text.clear();
        tokens_[ts.front()].text = fmt::format(
            "layout(set = {0}, binding = {1}) uniform texture2D {2}; layout(set = {0}, binding = "
            "{3}) uniform sampler {2}{4}",
            1, 2 * *slot, name, 2 * *slot + 1, "_mcs");
        samplers_.insert(name);
        return {};
    }

    // Splits each sampler2D parameter: `vec4 blur(sampler2D tex, vec2 uv)` becomes `vec4
    // blur(texture2D tex, sampler tex_mcs, vec2 uv)`. A prototype is changed the same way, so it
    // goes on matching its definition.
    void rewrite_function(const Statement& s) {
        std::vector<std::string> names;
        for (std::size_t k = 0; k + 1 < s.tokens.size(); ++k) {
            if (!is_identifier(s.tokens[k], "sampler2D")) continue;
            Token& next = tokens_[s.tokens[k + 1]];
            tokens_[s.tokens[k]].text = "texture2D";
            names.push_back(next.text);
            next.text = fmt::format("{0}, sampler {0}{1}", names.back(), "_mcs");
        }
        // Only a definition has a body in which the names can be used; the index of its '{' is the
        // key under which rewrite_uses finds them.
        if (s.block_header && !names.empty()) parameters_[s.end] = std::move(names);
    }

    std::optional<RewriteError> rewrite_in_out(const Statement& s) {
        const auto& ts = s.tokens;
        if (holds_identifier(s, "layout") && holds_identifier(s, "location")) return {};
        const auto in_out = std::find_if(ts.begin(), ts.end(), [&](std::size_t i) {
            return is_identifier(i, "in") || is_identifier(i, "out");
        });
        if (in_out == ts.end()) return {};
        const bool input = text(*in_out) == "in";
        const auto name = std::find_if(ts.rbegin(), ts.rend(), [&](std::size_t i) {
            return std::all_of(text(i).begin(), text(i).end(), is_word);
        });
        if (name == ts.rend()) return {};
        const std::string& variable = text(*name);
        std::uint32_t location;
        if (stage_ == ShaderStage::Vertex && input) {
            const std::optional<std::uint32_t> l = vertex_attribute_location(variable);
            if (!l) return RewriteError{RewriteError::Kind::UnknownVertexInput, variable};
            location = *l;
        } else if (stage_ == ShaderStage::Fragment && !input) {
            location = outputs_++;
        } else {
            // If the vertex stage left uv and color in the list and the fragment stage declares
            // color first, color still gets location 1. A name not in the list is appended, so
            // earlier locations keep their numbers.
            auto at = std::find(varyings_.begin(), varyings_.end(), variable);
            if (at == varyings_.end()) at = varyings_.insert(varyings_.end(), variable);
            location = static_cast<std::uint32_t>(at - varyings_.begin());
        }
        Token& first = tokens_[ts.front()];
        first.text = fmt::format("layout(location = {}) {}", location, first.text);
        return {};
    }

    // One open parenthesis. The name is empty for plain grouping, as in `a * (b + c)`, and
    // otherwise the identifier before the bracket, which can be a keyword such as if.
    struct Call {
        std::optional<std::string> name;
        bool lod = false;  // a vertex-stage texture() turned into textureLod()
    };

    std::optional<std::size_t> previous_significant(std::size_t i) const {
        while (i-- > 0)
            if (significant(tokens_[i])) return i;
        return std::nullopt;
    }
    std::optional<std::size_t> next_significant(std::size_t i) const {
        for (++i; i < tokens_.size(); ++i)
            if (significant(tokens_[i])) return i;
        return std::nullopt;
    }

    // Walks the bodies with a stack of open parentheses, so that a sampler name can be tied to the
    // innermost call around it. A parameter name counts only inside the function that declares it.
    std::optional<RewriteError> rewrite_uses() {
        long depth = 0;
        const std::vector<std::string>* current = nullptr;
        std::vector<Call> calls;
        for (std::size_t i = 0; i < tokens_.size(); ++i) {
            if (!significant(tokens_[i])) continue;
            Token& t = tokens_[i];
            if (t.text == "{") {
                if (depth == 0) {
                    auto stored = parameters_.find(i);
                    if (stored != parameters_.end()) current = &stored->second;
                }
                ++depth;
            } else if (t.text == "}") {
                --depth;
                if (depth <= 0) current = nullptr;
            } else if (t.text == "(") {
                Call call;
                const auto before = previous_significant(i);
                if (before && tokens_[*before].kind == Kind::Identifier) {
                    call.name = tokens_[*before].text;
                    // The vertex stage has no screen-space derivatives to pick a mip level from,
                    // so texture() becomes textureLod() with level 0. The flag travels with the
                    // bracket so that the matching ')' receives the extra argument, even when
                    // other calls lie between.
                    if (stage_ == ShaderStage::Vertex && depth >= 1 && *call.name == "texture") {
                        tokens_[*before].text = "textureLod";
                        call.lod = true;
                    }
                }
                calls.push_back(std::move(call));
            } else if (t.text == ")") {
                if (calls.empty()) continue;
                const bool lod = calls.back().lod;
                calls.pop_back();
                if (lod) t.text = ", 0.0)";
            } else if (t.kind == Kind::Identifier && depth >= 1 &&
                       (samplers_.contains(t.text) ||
                        (current &&
                         std::find(current->begin(), current->end(), t.text) != current->end()))) {
                const auto before = previous_significant(i);
                const auto after = next_significant(i);
                // A sampler must stand alone as one argument of a named call, since a texture and
                // a sampler cannot take the place of one operand inside a larger expression.
                const bool argument = before && (text(*before) == "(" || text(*before) == ",") &&
                                      after && (text(*after) == "," || text(*after) == ")") &&
                                      !calls.empty() && calls.back().name;
                if (!argument) return RewriteError{RewriteError::Kind::SamplerMisused, t.text};
                const bool builtin = std::find(texture_builtins.begin(), texture_builtins.end(),
                                               *calls.back().name) != texture_builtins.end();
                // `texture(Sampler0, uv)` becomes `texture(sampler2D(Sampler0, Sampler0_mcs),
                // uv)`, while `blur(Sampler0, uv)` becomes `blur(Sampler0, Sampler0_mcs, uv)` to
                // match the split parameters.
                t.text = builtin ? fmt::format("sampler2D({0}, {0}{1})", t.text, "_mcs")
                                 : fmt::format("{0}, {0}{1}", t.text, "_mcs");
            }
        }
        return {};
    }

    std::vector<Token> tokens_;
    ShaderStage stage_;
    // Held by reference, so the list must outlive the Rewriter; names added before a failure stay
    // in it.
    VaryingList& varyings_;
    std::set<std::string, std::less<>> samplers_;
    std::map<std::size_t, std::vector<std::string>> parameters_;
    std::uint32_t outputs_ = 0;
};

}  // namespace

std::optional<std::uint32_t> sampler_slot_for_name(std::string_view name) {
    if (name == "DissolveMaskSampler") return 3;
    if (name == "InSampler") return 4;
    if (!name.starts_with("Sampler")) return std::nullopt;
    const std::string_view digits = name.substr(7);
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        if (!is_digit(c)) return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Checked after each digit, so value is at most 7 before it is multiplied and cannot
        // overflow: Sampler12 is refused at 12. With slots 0 to 7 the highest binding is 2 * 7 + 1
        // = 15.
        if (value >= 8) return std::nullopt;
    }
    return value;
}

std::optional<std::uint32_t> uniform_block_binding(std::string_view name) {
    for (std::size_t i = 0; i < uniform_blocks.size(); ++i)
        if (uniform_blocks[i] == name) return static_cast<std::uint32_t>(i);
    return std::nullopt;
}

tl::expected<std::string, RewriteError> rewrite_to_explicit_bindings(std::string_view text,
                                                                     ShaderStage stage,
                                                                     VaryingList& varyings) {
    return Rewriter(text, stage, varyings).run();
}

}  // namespace client::shaders
