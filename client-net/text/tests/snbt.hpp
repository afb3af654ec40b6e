/*
 * Parses SNBT text by recursive descent into NBT values for tests. snbt runs a reader over the
 * text: value looks at the next character and hands over to the compound, list, string or scalar
 * reader, and the first two call value again for their contents. finish must come last, to reject
 * anything left over. The methods share one position in the text, which moves forward only. Syntax
 * errors throw, either from here or from the standard number conversions.
 */
#pragma once
// A small reader of the game's stringified NBT, for building test values:
// unquoted or quoted keys, strings in single or double quotes, 5 an int,
// 5b 5s 5L, 2.5f 2.5d (2.5 alone a double), [I;..] [B;..] [L;..] arrays.
// A list that mixes kinds is built as the wire carries it, a list of
// compounds: each element that is not a compound is wrapped in one under the
// empty name.

#include "client-net/text/nbt_ref.hpp"
#include "nbt/value.hpp"

#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>

namespace client_net::testing {

// Holds a view of the text, not a copy, so the text must outlive the reader.
class SnbtReader {
public:
    explicit SnbtReader(std::string_view s) : s_(s) {}

    // Strings are converted to modified UTF-8, the encoding NBT uses for its strings.
    nbt::NbtValue value() {
        skip();
        if (peek() == '{') return compound();
        if (peek() == '[') return list();
        if (peek() == '\'' || peek() == '"') return nbt::to_mutf8_owned(quoted());
        return scalar();
    }
    void finish() {
        skip();
        if (i_ != s_.size()) throw std::runtime_error("trailing SNBT");
    }

private:
    // At the end of the text this gives NUL, which matches none of the characters tested for, so
    // truncated structures run into the ordinary errors.
    char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    void skip() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    void expect(char c) {
        skip();
        if (peek() != c) throw std::runtime_error(std::string("SNBT: expected ") + c);
        ++i_;
    }
    // Starts on the opening quote and ends at the same kind, so 'a"b' needs no escape. A backslash
    // is dropped and the next character taken as it is: \' gives a quote and \n gives the letter
    // n.
    std::string quoted() {
        const char q = s_[i_++];
        std::string out;
        while (i_ < s_.size() && s_[i_] != q) {
            if (s_[i_] == '\\') ++i_;
            out.push_back(s_[i_++]);
        }
        ++i_;
        return out;
    }
    // May return an empty string, which callers have to handle. A colon ends the run, so a key
    // such as minecraft:item_model must be quoted.
    std::string bare() {
        std::string out;
        while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) ||
                                  std::string_view("_-.+").find(s_[i_]) != std::string_view::npos))
            out.push_back(s_[i_++]);
        return out;
    }
    nbt::NbtValue compound() {
        expect('{');
        nbt::NbtCompound c;
        skip();
        // Handled before the loop, which expects a key at once. For the same reason a trailing
        // comma fails, at the missing colon.
        if (peek() == '}') {
            ++i_;
            return nbt::NbtValue{std::move(c)};
        }
        for (;;) {
            skip();
            std::string key = (peek() == '\'' || peek() == '"') ? quoted() : bare();
            expect(':');
            // Repeated keys are appended too, not rejected, so a test can build a compound with
            // duplicates.
            c.append(key, value());
            skip();
            if (peek() == ',') {
                ++i_;
                continue;
            }
            expect('}');
            return nbt::NbtValue{std::move(c)};
        }
    }
    // Entered after the [I; prefix has been consumed, and reads up to the closing bracket.
    template <class T>
    nbt::NbtValue array() {
        std::vector<T> out;
        for (;;) {
            skip();
            if (peek() == ']') {
                ++i_;
                return nbt::NbtValue{std::move(out)};
            }
            std::string n = bare();
            while (!n.empty() && std::isalpha(static_cast<unsigned char>(n.back()))) n.pop_back();
            // Suffix letters are already off, so 5L reads as 5. The cast wraps negative bytes: -1
            // in a [B;..] array is stored as 255.
            out.push_back(static_cast<T>(std::stoll(n)));
            skip();
            if (peek() == ',') ++i_;
        }
    }
    nbt::NbtValue list() {
        expect('[');
        // A semicolon in second place marks a typed array. No white space is skipped first, so the
        // letter must follow the bracket directly.
        if (i_ + 1 < s_.size() && s_[i_ + 1] == ';') {
            const char k = s_[i_];
            i_ += 2;
            if (k == 'I') return array<std::int32_t>();
            if (k == 'B') return array<std::uint8_t>();
            return array<std::int64_t>();
        }
        std::vector<nbt::NbtValue> l;
        skip();
        if (peek() == ']') {
            ++i_;
            return mixed_or_plain(std::move(l));
        }
        for (;;) {
            l.push_back(value());
            skip();
            if (peek() == ',') {
                ++i_;
                continue;
            }
            expect(']');
            break;
        }
        return mixed_or_plain(std::move(l));
    }
    nbt::NbtValue scalar() {
        std::string t = bare();
        if (t.empty()) throw std::runtime_error("SNBT: empty value");
        // The suffix is matched without regard to case: 5b and 5B are both a byte.
        const char last = static_cast<char>(std::tolower(static_cast<unsigned char>(t.back())));
        const std::string num = t.substr(0, t.size() - 1);
        // true and false are tested first because they end in e and would otherwise reach the
        // floating-point branch, where std::stod throws.
        if (t == "true") return nbt::NbtValue{std::int8_t{1}};
        if (t == "false") return nbt::NbtValue{std::int8_t{0}};
        if (last == 'b') return nbt::NbtValue{static_cast<std::int8_t>(std::stoi(num))};
        if (last == 's') return nbt::NbtValue{static_cast<std::int16_t>(std::stoi(num))};
        if (last == 'l') return nbt::NbtValue{static_cast<std::int64_t>(std::stoll(num))};
        if (last == 'f') return nbt::NbtValue{std::stof(num)};
        if (last == 'd') return nbt::NbtValue{std::stod(num)};
        if (t.find_first_of(".eE") != std::string::npos) return nbt::NbtValue{std::stod(t)};
        // What remains must be an integer: a bare word makes std::stol throw, so strings need
        // quotes.
        return nbt::NbtValue{static_cast<std::int32_t>(std::stol(t))};
    }

    // Compares every kind with the first. [1, 2] stays a list of ints, while [{a:1}, 'x'] becomes
    // two compounds, the first unchanged and the second holding 'x' under the empty name. An empty
    // list never reaches front().
    static nbt::NbtValue mixed_or_plain(std::vector<nbt::NbtValue> l) {
        bool mixed = false;
        for (const auto& v : l) mixed = mixed || v.kind() != l.front().kind();
        if (!mixed) return nbt::NbtValue{nbt::nbt_list_from_tags(std::move(l))};
        std::vector<nbt::NbtCompound> wrapped;
        for (auto& v : l) {
            if (auto* c = v.get_if<nbt::TagKind::Compound>()) {
                wrapped.push_back(std::move(*c));
            } else {
                nbt::NbtCompound one;
                one.append("", std::move(v));
                wrapped.push_back(std::move(one));
            }
        }
        return nbt::NbtValue{nbt::NbtList::of<nbt::TagKind::Compound>(std::move(wrapped))};
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

// The text must be exactly one value: {a:1} x throws in finish.
inline nbt::NbtValue snbt(std::string_view s) {
    SnbtReader r(s);
    nbt::NbtValue v = r.value();
    r.finish();
    return v;
}

}  // namespace client_net::testing
