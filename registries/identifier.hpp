#pragma once
// The namespaced name of the game: "minecraft:stone", or "stone", which
// means the same. The text is kept as given (after dropping a leading
// colon) with the position of its first colon; namespace and path are views
// computed from it, so an identifier is one string and one word.

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nbt {
class TapeTag;
}  // namespace nbt

namespace registries {

inline constexpr std::string_view default_namespace = "minecraft";

class Identifier {
public:
    // The empty text: namespace "minecraft", empty path.
    Identifier() = default;
    // Never fails: any text is an identifier.
    explicit Identifier(std::string_view text);

    // The stored text (without a leading colon that was given).
    std::string_view text() const noexcept { return text_; }
    // Byte position of the first colon, or 0 when no namespace is stored.
    std::size_t colon_index() const noexcept { return colon_; }
    bool has_namespace() const noexcept { return colon_ != 0; }
    std::string_view ns() const noexcept {
        return colon_ != 0 ? std::string_view(text_).substr(0, colon_) : default_namespace;
    }
    std::string_view path() const noexcept {
        return colon_ != 0 ? std::string_view(text_).substr(colon_ + 1) : std::string_view(text_);
    }
    // True when the namespace, written or implied, is "minecraft".
    bool in_default_namespace() const noexcept { return ns() == default_namespace; }

    // The printed form: the text when it holds a namespace, else
    // "minecraft:" and the text.
    std::string to_string() const;
    // Byte length of the printed form.
    std::size_t printed_size() const noexcept {
        return colon_ != 0 ? text_.size() : default_namespace.size() + 1 + text_.size();
    }

    friend bool operator==(const Identifier& a, const Identifier& b) noexcept {
        return a.ns() == b.ns() && a.path() == b.path();
    }

private:
    std::string text_;
    std::size_t colon_ = 0;
};

inline bool identifier_eq(const Identifier& a, const Identifier& b) noexcept {
    return a == b;
}

// The printed form as a new string.
inline std::string identifier_display(const Identifier& id) {
    return id.to_string();
}

// SipHash-1-3 under (k0, k1) of: the namespace's bytes and 0xFF when the
// namespace is not "minecraft", then the path's bytes and 0xFF. Identifiers
// that compare equal hash equally.
std::uint64_t hash_identifier(std::uint64_t k0, std::uint64_t k1, const Identifier& id) noexcept;

// The wire form: a string of at most 32767 characters (the reader bounds
// its byte length by four times that), built with the constructor.
calyra_buf::BufResult<Identifier> read_identifier(calyra_buf::Cursor& cur);

// Writes the printed form as a length-prefixed string. A printed form of
// more than 32767 bytes has no wire form: it is refused with an error and
// nothing is appended.
[[nodiscard]] calyra_buf::WriteResult write_identifier(const Identifier& id,
                                                       calyra_buf::WriteBuf& buf);

inline constexpr std::uint32_t identifier_max_length = 32767;

// A String value as an identifier (bytes that are not modified UTF-8 give
// the empty text, "minecraft:"); any other tag gives none.
std::optional<Identifier> identifier_from_nbt(const nbt::TapeTag& tag);

// A hasher for hash containers keyed by Identifier, with its own keys.
struct IdentifierHasher {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
    // Keys drawn at random.
    static IdentifierHasher random();
    std::size_t operator()(const Identifier& id) const noexcept {
        return static_cast<std::size_t>(hash_identifier(k0, k1, id));
    }
};

namespace wire {
// The identifier as a field of a wire record.
struct Identifier {
    using value_type = registries::Identifier;
    static constexpr std::size_t min_size = 1;
    static calyra_buf::BufResult<value_type> read(calyra_buf::Cursor& c) {
        return read_identifier(c);
    }
    static calyra_buf::WriteResult write(const value_type& v, calyra_buf::WriteBuf& b) {
        return write_identifier(v, b);
    }
};
}  // namespace wire

}  // namespace registries

// Prints the full form; a width, precision or alignment has no effect.
template <>
struct fmt::formatter<registries::Identifier> {
    constexpr auto parse(format_parse_context& ctx) {
        auto it = ctx.begin();
        while (it != ctx.end() && *it != '}') ++it;
        return it;
    }
    template <class Ctx>
    auto format(const registries::Identifier& id, Ctx& ctx) const {
        auto out = ctx.out();
        if (!id.has_namespace()) {
            out = std::copy(registries::default_namespace.begin(),
                            registries::default_namespace.end(), out);
            *out++ = ':';
        }
        const auto text = id.text();
        return std::copy(text.begin(), text.end(), out);
    }
};
