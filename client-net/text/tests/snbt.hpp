#pragma once
// A small reader of the game's stringified NBT, for building test values:
// unquoted or quoted keys, strings in single or double quotes, 5 an int,
// 5b 5s 5L, 2.5f 2.5d (2.5 alone a double), [I;..] [B;..] [L;..] arrays.
// The text is the value as the reader delivers it: a list may mix kinds, and
// the wrapping of mixed-list elements is written out where a test wants it.

#include "client-net/proxy/nbt_tree.hpp"

#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>

namespace client_net::testing {

class SnbtReader {
public:
    explicit SnbtReader(std::string_view s) : s_(s) {}

    NbtTree value() {
        skip();
        if (peek() == '{') return compound();
        if (peek() == '[') return list();
        if (peek() == '\'' || peek() == '"') return NbtTree{quoted()};
        return scalar();
    }
    void finish() {
        skip();
        if (i_ != s_.size()) throw std::runtime_error("trailing SNBT");
    }

private:
    char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    void skip() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    void expect(char c) {
        skip();
        if (peek() != c) throw std::runtime_error(std::string("SNBT: expected ") + c);
        ++i_;
    }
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
    std::string bare() {
        std::string out;
        while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) ||
                                  std::string_view("_-.+").find(s_[i_]) != std::string_view::npos))
            out.push_back(s_[i_++]);
        return out;
    }
    NbtTree compound() {
        expect('{');
        NbtCompound c;
        skip();
        if (peek() == '}') {
            ++i_;
            return NbtTree{std::move(c)};
        }
        for (;;) {
            skip();
            std::string key = (peek() == '\'' || peek() == '"') ? quoted() : bare();
            expect(':');
            c.push_back({std::move(key), value()});
            skip();
            if (peek() == ',') {
                ++i_;
                continue;
            }
            expect('}');
            return NbtTree{std::move(c)};
        }
    }
    template <class T>
    NbtTree array() {
        std::vector<T> out;
        for (;;) {
            skip();
            if (peek() == ']') {
                ++i_;
                return NbtTree{std::move(out)};
            }
            std::string n = bare();
            while (!n.empty() && std::isalpha(static_cast<unsigned char>(n.back()))) n.pop_back();
            out.push_back(static_cast<T>(std::stoll(n)));
            skip();
            if (peek() == ',') ++i_;
        }
    }
    NbtTree list() {
        expect('[');
        if (i_ + 1 < s_.size() && s_[i_ + 1] == ';') {
            const char k = s_[i_];
            i_ += 2;
            if (k == 'I') return array<std::int32_t>();
            if (k == 'B') return array<std::int8_t>();
            return array<std::int64_t>();
        }
        NbtList l;
        skip();
        if (peek() == ']') {
            ++i_;
            return NbtTree{std::move(l)};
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
        return NbtTree{std::move(l)};
    }
    NbtTree scalar() {
        std::string t = bare();
        if (t.empty()) throw std::runtime_error("SNBT: empty value");
        const char last = static_cast<char>(std::tolower(static_cast<unsigned char>(t.back())));
        const std::string num = t.substr(0, t.size() - 1);
        if (t == "true") return NbtTree{std::int8_t{1}};
        if (t == "false") return NbtTree{std::int8_t{0}};
        if (last == 'b') return NbtTree{static_cast<std::int8_t>(std::stoi(num))};
        if (last == 's') return NbtTree{static_cast<std::int16_t>(std::stoi(num))};
        if (last == 'l') return NbtTree{static_cast<std::int64_t>(std::stoll(num))};
        if (last == 'f') return NbtTree{std::stof(num)};
        if (last == 'd') return NbtTree{std::stod(num)};
        if (t.find_first_of(".eE") != std::string::npos) return NbtTree{std::stod(t)};
        return NbtTree{static_cast<std::int32_t>(std::stol(t))};
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

inline NbtTree snbt(std::string_view s) {
    SnbtReader r(s);
    NbtTree v = r.value();
    r.finish();
    return v;
}

}  // namespace client_net::testing
