/*
 * Turns the wire errors into text and defines how a BufReadError is built, copied and compared. A
 * failing reader makes a case struct, a constructor here stores it in the case variant, and
 * display() or debug() later visits that variant to pick the wording. The cases that wrap an NBT,
 * typed NBT or JSON error forward to that error's own text methods, so its wording lives in one
 * place. The fmt formatters at the end print the display() text, so debug() has to be called by
 * name.
 */
#include "calyra-buf/error.hpp"

#include "platform/base/overloaded.hpp"
#include "platform/log/log.hpp"

#include <fmt/ranges.h>

namespace calyra_buf {
namespace {

// Outside data in a message is cut to this many bytes (or list elements).
constexpr std::size_t kShownBytes = 64;

using platform::Overloaded;

// Up to 64 bytes are listed whole, as decimal numbers; 65 bytes give the first 64 followed by "…
// (1 more)".
std::string byte_list(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() <= kShownBytes) return fmt::format("[{}]", fmt::join(bytes, ", "));
    return fmt::format("[{}, … ({} more)]",
                       fmt::join(bytes.begin(), bytes.begin() + kShownBytes, ", "),
                       bytes.size() - kShownBytes);
}

}  // namespace

// The switch has no default, so the compiler can warn when a new kind is added without a message.
std::string NbtReadError::display() const {
    switch (kind) {
        case Kind::InvalidRootType:
            return fmt::format("Invalid root type {}", tag);
        case Kind::UnknownTagId:
            return fmt::format("Unknown tag id {}", tag);
        case Kind::UnexpectedEof:
            return "Unexpected end of data";
        case Kind::MaxDepthExceeded:
            // The limit comes from the shared constant rather than from the error object, so the
            // text ends in "depth > 512".
            return fmt::format("Tried to read NBT tag with too high complexity, depth > {}",
                               max_depth);
    }
    // Reached only if kind holds a value outside its enumerators; the result is then an empty
    // string.
    return {};
}

// The tag is printed just for the two kinds that carry one. The other factories set it to 0, which
// would mean nothing here.
std::string NbtReadError::debug() const {
    switch (kind) {
        case Kind::InvalidRootType:
            return fmt::format("InvalidRootType({})", tag);
        case Kind::UnknownTagId:
            return fmt::format("UnknownTagId({})", tag);
        case Kind::UnexpectedEof:
            return "UnexpectedEof";
        case Kind::MaxDepthExceeded:
            return "MaxDepthExceeded";
    }
    return {};
}

// For a mismatch, text says what was expected and goes in bare; for an unknown field it is a name
// from the data, so it is quoted to show where it starts and ends.
std::string DeserializeError::display() const {
    switch (kind) {
        case Kind::MissingField:
            return "Missing field";
        case Kind::MismatchedFieldType:
            return fmt::format("Mismatched type for {}", text);
        case Kind::UnknownField:
            return fmt::format("Unknown field {}", quoted(text));
    }
    return {};
}

// Both kinds that use text quote it here, unlike display(). MissingField leaves text empty, so it
// prints just its name.
std::string DeserializeError::debug() const {
    switch (kind) {
        case Kind::MissingField:
            return "MissingField";
        case Kind::MismatchedFieldType:
            return fmt::format("MismatchedFieldType({})", quoted(text));
        case Kind::UnknownField:
            return fmt::format("UnknownField({})", quoted(text));
    }
    return {};
}

std::string JsonError::display() const {
    if (position)
        return fmt::format("{} at line {} column {}", message, position->first, position->second);
    return message;
}

// Each case constructor names its alternative with in_place_type, so the stored case does not
// depend on the variant's own choice by conversion. The argument comes by value and is moved in,
// which spares a second copy of its strings and byte vectors. A new case needs a constructor here
// as well as its entry in the variant.
BufReadError::BufReadError(buf_error::InvalidVarInt c)
    : value(std::in_place_type<buf_error::InvalidVarInt>, std::move(c)) {}
BufReadError::BufReadError(buf_error::InvalidVarLong c)
    : value(std::in_place_type<buf_error::InvalidVarLong>, std::move(c)) {}
BufReadError::BufReadError(buf_error::CouldNotReadBytes c)
    : value(std::in_place_type<buf_error::CouldNotReadBytes>, std::move(c)) {}
BufReadError::BufReadError(buf_error::StringLengthTooLong c)
    : value(std::in_place_type<buf_error::StringLengthTooLong>, std::move(c)) {}
BufReadError::BufReadError(buf_error::VecLengthTooLong c)
    : value(std::in_place_type<buf_error::VecLengthTooLong>, std::move(c)) {}
BufReadError::BufReadError(buf_error::Io c)
    : value(std::in_place_type<buf_error::Io>, std::move(c)) {}
BufReadError::BufReadError(buf_error::InvalidUtf8 c)
    : value(std::in_place_type<buf_error::InvalidUtf8>, std::move(c)) {}
BufReadError::BufReadError(buf_error::UnexpectedEnumVariant c)
    : value(std::in_place_type<buf_error::UnexpectedEnumVariant>, std::move(c)) {}
BufReadError::BufReadError(buf_error::UnexpectedStringEnumVariant c)
    : value(std::in_place_type<buf_error::UnexpectedStringEnumVariant>, std::move(c)) {}
BufReadError::BufReadError(buf_error::UnexpectedEof c)
    : value(std::in_place_type<buf_error::UnexpectedEof>, std::move(c)) {}
BufReadError::BufReadError(buf_error::Custom c)
    : value(std::in_place_type<buf_error::Custom>, std::move(c)) {}
BufReadError::BufReadError(buf_error::Deserialization c)
    : value(std::in_place_type<buf_error::Deserialization>, std::move(c)) {}
BufReadError::BufReadError(buf_error::Nbt c)
    : value(std::in_place_type<buf_error::Nbt>, std::move(c)) {}
BufReadError::BufReadError(buf_error::DeserializeNbt c)
    : value(std::in_place_type<buf_error::DeserializeNbt>, std::move(c)) {}
// Wraps the bare error in its case first, so a reader can return an NbtReadError where a
// BufReadError is expected. It holds just two small values, so copying it costs nothing worth a
// move.
BufReadError::BufReadError(NbtReadError e) : value(buf_error::Nbt{e}) {}
BufReadError::BufReadError(DeserializeError e) : value(buf_error::DeserializeNbt{std::move(e)}) {}
BufReadError::BufReadError(JsonError e) : value(buf_error::Deserialization{std::move(e)}) {}
BufReadError::BufReadError(const BufReadError& other) = default;
// After a move the source still holds the same case, but its strings and vectors are valid with
// unspecified contents.
BufReadError::BufReadError(BufReadError&& other) noexcept = default;
BufReadError& BufReadError::operator=(const BufReadError& other) = default;
BufReadError& BufReadError::operator=(BufReadError&& other) noexcept = default;
BufReadError::~BufReadError() = default;
// The variant compares which case is held before the fields, so StringLengthTooLong{200, 64} and
// VecLengthTooLong{200, 64} are unequal.
bool operator==(const BufReadError& a, const BufReadError& b) {
    return a.value == b.value;
}

// Each case has its own lambda and there is no catch-all, so adding a case to the variant without
// a message here fails to compile. The lambdas that return a literal spell out std::string because
// std::visit needs the same return type from all of them.
std::string BufReadError::display() const {
    using namespace buf_error;
    return std::visit(
        Overloaded{
            [](const InvalidVarInt&) -> std::string { return "Invalid VarInt"; },
            [](const InvalidVarLong&) -> std::string { return "Invalid VarLong"; },
            [](const CouldNotReadBytes&) -> std::string { return "Error reading bytes"; },
            [](const StringLengthTooLong& e) {
                return fmt::format(
                    "The received encoded string buffer length is longer than maximum allowed ({} "
                    "> {})",
                    e.length, e.max_length);
            },
            [](const VecLengthTooLong& e) {
                return fmt::format(
                    "The received Vec length is longer than maximum allowed ({} > {})", e.length,
                    e.max_length);
            },
            [](const Io& e) { return e.source.message; },
            [](const InvalidUtf8& e) {
                // The limit of 2 * 64 = 128 is put on the text after quoting, so what quoting adds
                // counts against it. The raw bytes are cut separately by byte_list().
                return fmt::format("Invalid UTF-8: {} (lossy: {})", byte_list(e.bytes),
                                   platform::log::bounded(quoted(e.lossy), 2 * kShownBytes));
            },
            [](const UnexpectedEnumVariant& e) {
                return fmt::format("Unexpected enum variant {}", e.id);
            },
            [](const UnexpectedStringEnumVariant& e) {
                // The id is text taken from the data, so it is bounded, here without quotes;
                // debug() quotes it first.
                return fmt::format("Unexpected enum variant {}", platform::log::bounded(e.id));
            },
            [](const UnexpectedEof& e) {
                return fmt::format("Tried to read {} bytes but there were only {}",
                                   e.attempted_read, e.actual_read);
            },
            [](const Custom& e) { return e.text; },
            [](const Deserialization& e) { return e.source.display(); },
            [](const Nbt& e) { return e.source.display(); },
            [](const DeserializeNbt& e) { return e.source.display(); },
        },
        value);
}

// Doubled braces in the format strings print as single ones, so a read of 5 bytes with 3 present
// gives "UnexpectedEof { attempted_read: 5, actual_read: 3 }". As in display(), a case without a
// lambda does not compile.
std::string BufReadError::debug() const {
    using namespace buf_error;
    return std::visit(
        Overloaded{
            [](const InvalidVarInt&) -> std::string { return "InvalidVarInt"; },
            [](const InvalidVarLong&) -> std::string { return "InvalidVarLong"; },
            [](const CouldNotReadBytes&) -> std::string { return "CouldNotReadBytes"; },
            [](const StringLengthTooLong& e) {
                return fmt::format("StringLengthTooLong {{ length: {}, max_length: {} }}", e.length,
                                   e.max_length);
            },
            [](const VecLengthTooLong& e) {
                return fmt::format("VecLengthTooLong {{ length: {}, max_length: {} }}", e.length,
                                   e.max_length);
            },
            [](const Io& e) {
                // Any kind other than UnexpectedEof prints as "Other", so a kind added to IoError
                // needs its name added here.
                const char* kind =
                    e.source.kind == IoError::Kind::UnexpectedEof ? "UnexpectedEof" : "Other";
                return fmt::format("Io {{ source: Error {{ kind: {}, message: {} }} }}", kind,
                                   quoted(e.source.message));
            },
            [](const InvalidUtf8& e) {
                return fmt::format("InvalidUtf8 {{ bytes: {}, lossy: {} }}", byte_list(e.bytes),
                                   platform::log::bounded(quoted(e.lossy), 2 * kShownBytes));
            },
            [](const UnexpectedEnumVariant& e) {
                return fmt::format("UnexpectedEnumVariant {{ id: {} }}", e.id);
            },
            [](const UnexpectedStringEnumVariant& e) {
                return fmt::format("UnexpectedStringEnumVariant {{ id: {} }}",
                                   platform::log::bounded(quoted(e.id)));
            },
            [](const UnexpectedEof& e) {
                return fmt::format("UnexpectedEof {{ attempted_read: {}, actual_read: {} }}",
                                   e.attempted_read, e.actual_read);
            },
            [](const Custom& e) { return fmt::format("Custom({})", quoted(e.text)); },
            [](const Deserialization& e) {
                // JsonError has no debug(), so its display text is quoted instead; the two NBT
                // cases nest the debug() text of their source.
                return fmt::format("Deserialization {{ source: {} }}", quoted(e.source.display()));
            },
            [](const Nbt& e) { return fmt::format("Nbt {{ source: {} }}", e.source.debug()); },
            [](const DeserializeNbt& e) {
                return fmt::format("DeserializeNbt {{ source: {} }}", e.source.debug());
            },
        },
        value);
}

// This end-of-data error is the Io case and carries no byte counts. It differs from the
// UnexpectedEof case below, so a caller that looks for a short read has to test for both.
BufReadError io_eof() {
    return buf_error::Io{IoError::unexpected_eof()};
}

// The order of the arguments matters: first the bytes wanted, then the bytes present. Both are
// plain integers, so swapping them compiles and gives a wrong message.
BufReadError unexpected_eof(std::uint64_t attempted, std::uint64_t actual) {
    return buf_error::UnexpectedEof{attempted, actual};
}

// display() returns this text unchanged, so it should read as a whole message by itself; debug()
// wraps it as Custom("...").
BufReadError custom_error(std::string text) {
    return buf_error::Custom{std::move(text)};
}

// The unit follows the kind: list_too_long(300, 256) gives "List too long (was 300 elements, max
// 256)", while strings are counted in encoded bytes.
std::string WriteError::display() const {
    switch (kind) {
        case Kind::StringTooBig:
            return fmt::format("String too big (was {} bytes encoded, max {})", length, max);
        case Kind::ListTooLong:
            return fmt::format("List too long (was {} elements, max {})", length, max);
    }
    return {};
}

}  // namespace calyra_buf

// Parsing is inherited from the string_view formatter, so width and alignment such as "{:>40}"
// apply to the whole message. The temporary string lives until format() returns, which is long
// enough because the text is written out during the call.
fmt::format_context::iterator fmt::formatter<calyra_buf::BufReadError>::format(
    const calyra_buf::BufReadError& e, format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(e.display(), ctx);
}
fmt::format_context::iterator fmt::formatter<calyra_buf::WriteError>::format(
    const calyra_buf::WriteError& e, format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(e.display(), ctx);
}
// Prints the same words that the error has inside a BufReadError, because the Nbt case forwards to
// this display().
fmt::format_context::iterator fmt::formatter<calyra_buf::NbtReadError>::format(
    const calyra_buf::NbtReadError& e, format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(e.display(), ctx);
}
