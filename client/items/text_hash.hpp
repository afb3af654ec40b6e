#pragma once
// One hash for the item-model tables' text keys, able to hash an id that
// lacks its namespace as if "minecraft:" stood in front, so that lookups on
// the drawing path build no strings.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace client::items {

// An id looked up as `prefix` followed by `rest`.
struct SplitText {
    std::string_view prefix;
    std::string_view rest;
    std::size_t size() const { return prefix.size() + rest.size(); }
};

struct TextHash {
    using is_transparent = void;
    static std::uint64_t add(std::uint64_t h, std::string_view bytes) {
        for (const char c : bytes) {
            h ^= static_cast<unsigned char>(c);
            h *= 0x100000001b3ull;
        }
        return h;
    }
    std::size_t operator()(std::string_view s) const {
        return static_cast<std::size_t>(add(0xcbf29ce484222325ull, s));
    }
    std::size_t operator()(const std::string& s) const { return (*this)(std::string_view(s)); }
    std::size_t operator()(const SplitText& s) const {
        return static_cast<std::size_t>(add(add(0xcbf29ce484222325ull, s.prefix), s.rest));
    }
};

struct TextEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
    bool operator()(const SplitText& a, std::string_view b) const {
        return a.size() == b.size() && b.starts_with(a.prefix) && b.substr(a.prefix.size()) == a.rest;
    }
    bool operator()(std::string_view a, const SplitText& b) const { return (*this)(b, a); }
};

}  // namespace client::items
