#pragma once
// The errors of the wire layer.
//
// BufReadError is what every wire reader returns, from a single VarInt up to
// a whole packet: lower layers' failures (NBT, typed NBT, JSON) are carried as
// cases of it so that a packet reader is one straight list of TRY(...) calls.
// WriteError is what the few writers with a limit return.
//
// Each error has display() (the message shown to people and written to logs)
// and debug() (the case name with its fields, for diagnostics). Both keep
// outside bytes bounded, so a hostile payload cannot flood a log line.

#include "platform/base/text.hpp"
#include "platform/base/variant_case.hpp"

#include <fmt/core.h>
#include <tl/expected.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace calyra_buf {

// The error of the NBT readers. It is defined here, below the NBT layer,
// because BufReadError carries it; the NBT layer names it nbt::NbtReadError.
struct NbtReadError {
    enum class Kind : std::uint8_t {
        InvalidRootType,
        UnknownTagId,
        UnexpectedEof,
        MaxDepthExceeded
    };
    Kind kind = Kind::UnexpectedEof;
    // The offending kind byte for InvalidRootType and UnknownTagId.
    std::uint8_t tag = 0;

    static constexpr std::size_t max_depth = 512;

    static NbtReadError invalid_root_type(std::uint8_t tag) { return {Kind::InvalidRootType, tag}; }
    static NbtReadError unknown_tag_id(std::uint8_t tag) { return {Kind::UnknownTagId, tag}; }
    static NbtReadError unexpected_eof() { return {Kind::UnexpectedEof, 0}; }
    static NbtReadError max_depth_exceeded() { return {Kind::MaxDepthExceeded, 0}; }

    std::string display() const;
    std::string debug() const;
    bool operator==(const NbtReadError&) const = default;
};

// The error of a typed read from NBT (registry entries and the like).
struct DeserializeError {
    enum class Kind : std::uint8_t { MissingField, MismatchedFieldType, UnknownField };
    Kind kind = Kind::MissingField;
    // What was expected (MismatchedFieldType) or the unknown name (UnknownField).
    std::string text;

    static DeserializeError missing_field() { return {Kind::MissingField, {}}; }
    static DeserializeError mismatched_field_type(std::string what) {
        return {Kind::MismatchedFieldType, std::move(what)};
    }
    static DeserializeError unknown_field(std::string name) {
        return {Kind::UnknownField, std::move(name)};
    }

    std::string display() const;
    std::string debug() const;
    bool operator==(const DeserializeError&) const = default;
};

// A JSON reader's failure as the wire layer carries it: the JSON layer's own
// error converts into this when a packet field holds JSON.
struct JsonError {
    std::string message;
    // Line and column (1-based) when the error has a position.
    std::optional<std::pair<std::size_t, std::size_t>> position;

    std::string display() const;
    bool operator==(const JsonError&) const = default;
};

// An I/O failure. The wire readers only ever produce the end-of-data one.
struct IoError {
    enum class Kind : std::uint8_t { UnexpectedEof, Other };
    Kind kind = Kind::UnexpectedEof;
    std::string message;

    static IoError unexpected_eof() { return {Kind::UnexpectedEof, "failed to fill whole buffer"}; }
    bool operator==(const IoError&) const = default;
};

namespace buf_error {
struct InvalidVarInt {
    bool operator==(const InvalidVarInt&) const = default;
};
struct InvalidVarLong {
    bool operator==(const InvalidVarLong&) const = default;
};
struct CouldNotReadBytes {
    bool operator==(const CouldNotReadBytes&) const = default;
};
struct StringLengthTooLong {
    std::uint32_t length;
    std::uint32_t max_length;
    bool operator==(const StringLengthTooLong&) const = default;
};
struct VecLengthTooLong {
    std::uint32_t length;
    std::uint32_t max_length;
    bool operator==(const VecLengthTooLong&) const = default;
};
struct Io {
    IoError source;
    bool operator==(const Io&) const = default;
};
struct InvalidUtf8 {
    std::vector<std::uint8_t> bytes;
    // The bytes decoded with every invalid sequence replaced by U+FFFD.
    std::string lossy;
    bool operator==(const InvalidUtf8&) const = default;
};
struct UnexpectedEnumVariant {
    std::int32_t id;
    bool operator==(const UnexpectedEnumVariant&) const = default;
};
struct UnexpectedStringEnumVariant {
    std::string id;
    bool operator==(const UnexpectedStringEnumVariant&) const = default;
};
struct UnexpectedEof {
    std::uint64_t attempted_read;
    std::uint64_t actual_read;
    bool operator==(const UnexpectedEof&) const = default;
};
struct Custom {
    std::string text;
    bool operator==(const Custom&) const = default;
};
struct Deserialization {
    JsonError source;
    bool operator==(const Deserialization&) const = default;
};
struct Nbt {
    NbtReadError source;
    bool operator==(const Nbt&) const = default;
};
struct DeserializeNbt {
    DeserializeError source;
    bool operator==(const DeserializeNbt&) const = default;
};
}  // namespace buf_error

// The error of every wire reader. Construct it from one of its cases:
//   return tl::unexpected(BufReadError{buf_error::Custom{"bad flags"}});
// and inspect it with is<Case>() / get_if<Case>().
struct BufReadError {
    using Case =
        std::variant<buf_error::InvalidVarInt, buf_error::InvalidVarLong,
                     buf_error::CouldNotReadBytes, buf_error::StringLengthTooLong,
                     buf_error::VecLengthTooLong, buf_error::Io, buf_error::InvalidUtf8,
                     buf_error::UnexpectedEnumVariant, buf_error::UnexpectedStringEnumVariant,
                     buf_error::UnexpectedEof, buf_error::Custom, buf_error::Deserialization,
                     buf_error::Nbt, buf_error::DeserializeNbt>;
    Case value;

    // From one of the cases. Defined in error.cpp: building the case
    // variant is compiled there once, not in every reader that fails.
    BufReadError(buf_error::InvalidVarInt c);
    BufReadError(buf_error::InvalidVarLong c);
    BufReadError(buf_error::CouldNotReadBytes c);
    BufReadError(buf_error::StringLengthTooLong c);
    BufReadError(buf_error::VecLengthTooLong c);
    BufReadError(buf_error::Io c);
    BufReadError(buf_error::InvalidUtf8 c);
    BufReadError(buf_error::UnexpectedEnumVariant c);
    BufReadError(buf_error::UnexpectedStringEnumVariant c);
    BufReadError(buf_error::UnexpectedEof c);
    BufReadError(buf_error::Custom c);
    BufReadError(buf_error::Deserialization c);
    BufReadError(buf_error::Nbt c);
    BufReadError(buf_error::DeserializeNbt c);
    // From a whole case variant (or a case of another value category). The
    // test looks at the alternatives' types only, so overload resolution
    // never weighs the variant's converting constructor.
    template <platform::VariantCase<Case> C>
    BufReadError(C&& c) : value(case_of(std::forward<C>(c))) {}
    // Lower layers' errors convert into their case (out of line, like the
    // copies below: each builds the case variant).
    BufReadError(NbtReadError e);
    BufReadError(DeserializeError e);
    BufReadError(JsonError e);
    // Copying, moving and destroying visit the case variant; defined once in
    // error.cpp so that the thousands of results holding this error do not
    // instantiate those visits in every file.
    BufReadError(const BufReadError& other);
    BufReadError(BufReadError&& other) noexcept;
    BufReadError& operator=(const BufReadError& other);
    BufReadError& operator=(BufReadError&& other) noexcept;
    ~BufReadError();

    template <class C>
    bool is() const {
        return std::holds_alternative<C>(value);
    }
    template <class C>
    const C* get_if() const {
        return std::get_if<C>(&value);
    }

    // The message of the case, e.g. "Tried to read 5 bytes but there were only 3".
    std::string display() const;
    // The case name with its fields, e.g. "StringLengthTooLong { length: 200, max_length: 64 }".
    std::string debug() const;

    friend bool operator==(const BufReadError& a, const BufReadError& b);

private:
    template <class C>
    static Case case_of(C&& c) {
        using T = std::remove_cvref_t<C>;
        if constexpr (std::is_same_v<T, Case>)
            return std::forward<C>(c);
        else
            return Case(std::in_place_type<T>, std::forward<C>(c));
    }
};

// Shorthands for the errors the readers produce most; out of line and cold so
// that the readers' fast paths stay small.
[[gnu::cold]] BufReadError io_eof();
[[gnu::cold]] BufReadError unexpected_eof(std::uint64_t attempted, std::uint64_t actual);
[[gnu::cold]] BufReadError custom_error(std::string text);

template <class T>
using BufResult = tl::expected<T, BufReadError>;

// The error of a writer that has a limit: the value has no wire form, and
// nothing of it was appended.
struct WriteError {
    enum class Kind : std::uint8_t { StringTooBig, ListTooLong };
    Kind kind = Kind::StringTooBig;
    std::uint64_t length = 0;  // bytes for strings, elements for lists
    std::uint64_t max = 0;

    static WriteError string_too_big(std::uint64_t length, std::uint64_t max) {
        return {Kind::StringTooBig, length, max};
    }
    static WriteError list_too_long(std::uint64_t length, std::uint64_t max) {
        return {Kind::ListTooLong, length, max};
    }

    // "String too big (was 17 bytes encoded, max 16)".
    std::string display() const;
    bool operator==(const WriteError&) const = default;
};

using WriteResult = tl::expected<void, WriteError>;

// Debug quoting comes from the text toolkit; the wire errors use it.
using platform::text::quoted;

}  // namespace calyra_buf

// The errors print their display text. Defined in error.cpp: declaring them
// needs only fmt's core, so the wire layer does not put fmt's formatting
// header into every file that reads or writes a packet.
template <>
struct fmt::formatter<calyra_buf::BufReadError> : fmt::formatter<std::string_view> {
    format_context::iterator format(const calyra_buf::BufReadError& e, format_context& ctx) const;
};
template <>
struct fmt::formatter<calyra_buf::WriteError> : fmt::formatter<std::string_view> {
    format_context::iterator format(const calyra_buf::WriteError& e, format_context& ctx) const;
};
template <>
struct fmt::formatter<calyra_buf::NbtReadError> : fmt::formatter<std::string_view> {
    format_context::iterator format(const calyra_buf::NbtReadError& e, format_context& ctx) const;
};
