#include "calyra-buf/error.hpp"

#include "calyra-buf/utf8.hpp"
#include "platform/log/log.hpp"

#include <fmt/ranges.h>

namespace calyra_buf {
namespace {

// Outside data in a message is cut to this many bytes (or list elements).
constexpr std::size_t kShownBytes = 64;

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

std::string byte_list(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() <= kShownBytes) return fmt::format("[{}]", fmt::join(bytes, ", "));
    return fmt::format("[{}, … ({} more)]",
                       fmt::join(bytes.begin(), bytes.begin() + kShownBytes, ", "),
                       bytes.size() - kShownBytes);
}

void append_escaped(std::string& out, std::uint32_t cp) {
    switch (cp) {
        case '\0':
            out += "\\0";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        default:
            break;
    }
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0xAD || (cp >= 0x200B && cp <= 0x200F) ||
        (cp >= 0x2028 && cp <= 0x202E) || cp == 0xFEFF) {
        fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", cp);
        return;
    }
    // Encode cp back to UTF-8.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string quoted(std::string_view text) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t n = text.size();
    std::string out;
    out.reserve(n + 2);
    out += '"';
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b = p[i];
        std::uint32_t cp;
        std::size_t len;
        if (b < 0x80) {
            cp = b;
            len = 1;
        } else if (b >= 0xC2 && b <= 0xDF && i + 1 < n && is_valid_utf8(p + i, 2)) {
            cp = ((b & 0x1Fu) << 6) | (p[i + 1] & 0x3Fu);
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF && i + 2 < n && is_valid_utf8(p + i, 3)) {
            cp = ((b & 0x0Fu) << 12) | ((p[i + 1] & 0x3Fu) << 6) | (p[i + 2] & 0x3Fu);
            len = 3;
        } else if (b >= 0xF0 && b <= 0xF4 && i + 3 < n && is_valid_utf8(p + i, 4)) {
            cp = ((b & 0x07u) << 18) | ((p[i + 1] & 0x3Fu) << 12) | ((p[i + 2] & 0x3Fu) << 6) |
                 (p[i + 3] & 0x3Fu);
            len = 4;
        } else {
            fmt::format_to(std::back_inserter(out), "\\x{:02x}", b);
            ++i;
            continue;
        }
        append_escaped(out, cp);
        i += len;
    }
    out += '"';
    return out;
}

std::string NbtReadError::display() const {
    switch (kind) {
        case Kind::InvalidRootType:
            return fmt::format("Invalid root type {}", tag);
        case Kind::UnknownTagId:
            return fmt::format("Unknown tag id {}", tag);
        case Kind::UnexpectedEof:
            return "Unexpected end of data";
        case Kind::MaxDepthExceeded:
            return fmt::format("Tried to read NBT tag with too high complexity, depth > {}",
                               max_depth);
    }
    return {};
}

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
                return fmt::format("Invalid UTF-8: {} (lossy: {})", byte_list(e.bytes),
                                   platform::log::bounded(quoted(e.lossy), 2 * kShownBytes));
            },
            [](const UnexpectedEnumVariant& e) {
                return fmt::format("Unexpected enum variant {}", e.id);
            },
            [](const UnexpectedStringEnumVariant& e) {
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
                return fmt::format("Deserialization {{ source: {} }}", quoted(e.source.display()));
            },
            [](const Nbt& e) { return fmt::format("Nbt {{ source: {} }}", e.source.debug()); },
            [](const DeserializeNbt& e) {
                return fmt::format("DeserializeNbt {{ source: {} }}", e.source.debug());
            },
        },
        value);
}

BufReadError io_eof() {
    return buf_error::Io{IoError::unexpected_eof()};
}

BufReadError unexpected_eof(std::uint64_t attempted, std::uint64_t actual) {
    return buf_error::UnexpectedEof{attempted, actual};
}

BufReadError custom_error(std::string text) {
    return buf_error::Custom{std::move(text)};
}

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
