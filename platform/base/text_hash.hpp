#pragma once
// The one hash of text keys: transparent, so a map keyed by std::string is
// searched with a view, and able to hash a text given in two pieces (an id
// that lacks its namespace, as if "minecraft:" stood in front) so that
// lookups on the drawing path build no strings on the heap. Beside it, the
// one mix for keys of several numbers.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace platform {

// The hash of a key of several parts, folded in one at a time from a seed
// (0 for the first): the order of the parts counts, and each step spreads
// the part over every bit, so that a table that takes the low bits (or a
// power-of-two slot table) sees all of it.
constexpr std::size_t hash_combine(std::size_t seed, std::uint64_t part) {
    std::uint64_t h = seed;
    h ^= part + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    return static_cast<std::size_t>(h ^ (h >> 31));
}

// An id looked up as `prefix` followed by `rest`.
struct SplitText {
    std::string_view prefix;
    std::string_view rest;
    std::size_t size() const { return prefix.size() + rest.size(); }
};

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    std::size_t operator()(const std::string& s) const { return (*this)(std::string_view(s)); }
    std::size_t operator()(const char* s) const { return (*this)(std::string_view(s)); }
    // The hash of the joined text; ids that lack their namespace are short,
    // so they are joined on the stack.
    std::size_t operator()(const SplitText& s) const {
        if (s.prefix.empty()) return (*this)(s.rest);
        std::array<char, 256> buffer;
        if (s.size() > buffer.size()) return (*this)(std::string(s.prefix) + std::string(s.rest));
        std::copy(s.prefix.begin(), s.prefix.end(), buffer.begin());
        std::copy(s.rest.begin(), s.rest.end(),
                  buffer.begin() + static_cast<std::ptrdiff_t>(s.prefix.size()));
        return (*this)(std::string_view(buffer.data(), s.size()));
    }
};

struct TextEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
    bool operator()(const SplitText& a, std::string_view b) const {
        return a.size() == b.size() && b.starts_with(a.prefix) &&
               b.substr(a.prefix.size()) == a.rest;
    }
    bool operator()(std::string_view a, const SplitText& b) const { return (*this)(b, a); }
};

// Text-keyed containers that take views (and split texts) as keys.
template <class T>
using TextMap = std::unordered_map<std::string, T, TextHash, TextEqual>;
using TextSet = std::unordered_set<std::string, TextHash, TextEqual>;

}  // namespace platform
